// SPDX-License-Identifier: MIT
// The program in the page as the browser tests drive it from outside: the same start-up, and
// eapproxReading() on the module, which gives "count bits shown" (the count, the value's 16
// hexadecimal digits of bits, the value panel's text) for the tests to check against the
// correctly rounded value; eapproxFocus() names the control that has the window's focus;
// eapproxSetCount(n) puts the count near its end, where the box says it can go no further;
// eapproxArmFault(control, member) makes that member's next call fail, as a run-time error.
#include "app/Form1.h"
#include "app/Program.h"
#include "core/BitCast.h"
#include "forms/PictureBox.h"
#include "testing/ApproxStateTesting.h"
#include "testing/FaultInjection.h"

#include <QApplication>
#include <QtPlugin>

#include <emscripten/bind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

Q_IMPORT_PLUGIN(WebSoundOutputFactory)

namespace {
std::string reading()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = dynamic_cast<Form1*>(widget)) {
            char bits[17];
            std::snprintf(bits, sizeof bits, "%016llx",
                          static_cast<unsigned long long>(
                              bitCast<std::uint64_t>(form->state().eApprox())));
            return std::to_string(form->state().n()) + ' ' + bits + ' ' +
                   form->Picture1().text().trimmed().toStdString();
        }
    }
    return {};
}

void setCount(int n)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<Form1*>(widget))
            ApproxStateTesting::setCount(form->state(), n);
}

void armFault(const std::string& control, const std::string& member)
{
    FaultInjection::arm(QString::fromStdString(control), QString::fromStdString(member));
}

std::string focus()
{
    const QWidget* widget = QApplication::focusWidget();
    return widget ? widget->objectName().toStdString() : std::string();
}
} // namespace

EMSCRIPTEN_BINDINGS(eapprox_driven)
{
    emscripten::function("eapproxReading", &reading);
    emscripten::function("eapproxFocus", &focus);
    emscripten::function("eapproxSetCount", &setCount);
    emscripten::function("eapproxArmFault", &armFault);
}

int main(int argc, char* argv[])
{
    if (!Program::prepare("eapprox"))
        return EXIT_FAILURE;
    static int count = argc;
    auto* app = new QApplication(count, argv);
    return Program::run(*app);
}
