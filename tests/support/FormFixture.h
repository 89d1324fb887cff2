// SPDX-License-Identifier: MIT
#pragma once

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "testing/FaultInjection.h"
#include "forms/Forms.h"
#include "forms/runtime/Platform.h"
#include "testing/TimerOptions.h"
#include "media/MMControl.h"

#include <QApplication>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The program's window as it stands after start-up, with the end of the program caught so
// that a test can see it instead of losing its process.
class FormFixture {
public:
    // The clock of the window's timer stands still by default, so that ticks come only where a
    // test makes them: tick(), or the clock moved on, then input or Timer::runDueTicks().
    static inline std::int64_t clockNs = 0;
    static TimerOptions stillClock()
    {
        return {.portableWake = false, .clockNs = [] { return clockNs; }};
    }
    // A test of the real timer chooses it here, for the fixtures built while this lives.
    struct RealTimer {
        explicit RealTimer(bool portableWake = false)
        {
            options() = {.portableWake = portableWake, .clockNs = {}};
        }
        ~RealTimer() { options() = stillClock(); }
        RealTimer(const RealTimer&) = delete;
        RealTimer& operator=(const RealTimer&) = delete;
    };

    static void initializePlatform()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        Forms::initialize(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        Platform::setTitle(QString::fromUtf16(kProgramTitle));
        MMControl::registerKind();
    }

    explicit FormFixture(bool show = true, const std::function<void()>& beforeLoad = {})
    {
        initializePlatform();
        Platform::startOver();
        FaultInjection::disarm();
        Platform::setEndHandler([this](int status) { endStatus = status; });
        clockNs = 0;
        setTimerOptions(options());
        form = std::make_unique<Form1>();
        setTimerOptions({});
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
        Platform::setEndHandler({});
        Platform::startOver();
        FaultInjection::disarm();
    }
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    Form1* operator->() const { return form.get(); }
    Form1& operator*() const { return *form; }

    std::unique_ptr<Form1> form;
    std::optional<int> endStatus;

private:
    static TimerOptions& options()
    {
        static TimerOptions chosen = stillClock();
        return chosen;
    }
};
