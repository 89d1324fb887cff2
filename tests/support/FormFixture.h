// SPDX-License-Identifier: MIT
#pragma once

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "forms/FaultInjection.h"
#include "forms/Platform.h"
#include "forms/PlatformTesting.h"
#include "media/MMControl.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// The program's window as it stands after start-up, with the end of the program caught so
// that a test can see it instead of losing its process.
class FormFixture {
public:
    static void initializePlatform()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        Platform::initialize(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        Platform::setTitle(QString::fromUtf16(kProgramTitle));
        MMControl::registerKind();
    }

    explicit FormFixture(bool show = true, const std::function<void()>& beforeLoad = {})
    {
        initializePlatform();
        PlatformTesting::reset();
        FaultInjection::disarm();
        PlatformTesting::setEndHook([this](int status) { endStatus = status; });
        form = std::make_unique<Form1>();
        if (beforeLoad)
            beforeLoad();
        form->raiseLoad();
        if (show && !Platform::hasEnded()) {
            form->show();
            form->focusFirstTabStop();
            QApplication::setActiveWindow(form.get());
            if (!QTest::qWaitForWindowExposed(form.get()))
                qWarning("window not exposed");
        }
    }
    ~FormFixture()
    {
        PlatformTesting::setEndHook({});
        PlatformTesting::reset();
        FaultInjection::disarm();
    }
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    Form1* operator->() const { return form.get(); }
    Form1& operator*() const { return *form; }

    std::unique_ptr<Form1> form;
    std::optional<int> endStatus;
};
