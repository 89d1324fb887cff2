// SPDX-License-Identifier: MIT
#pragma once

#include "app/Form1.h"
#include "forms/CommandButton.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/Timer.h"

#include <QTest>

#include <array>

// The five flags that make up the run-control state, in a form a test can compare.
struct Flags {
    bool start, stop, exit, initialize, timer;
    bool operator==(const Flags&) const = default;
};

inline Flags flagsOf(const Form1& form)
{
    return {form.Command1().isEnabled(), form.Command2().isEnabled(), form.Command3().isEnabled(),
            form.Command4().isEnabled(), isVBTrue(form.Timer1().Enabled())};
}

Q_DECLARE_METATYPE(Flags)

inline QString flagsText(const Flags& f)
{
    return QStringLiteral("start=%1 stop=%2 exit=%3 init=%4 timer=%5")
        .arg(f.start)
        .arg(f.stop)
        .arg(f.exit)
        .arg(f.initialize)
        .arg(f.timer);
}

inline char* toString(const Flags& f) { return QTest::toString(flagsText(f)); }

inline constexpr Flags kIdle{true, false, true, false, false};
inline constexpr Flags kRunning{false, true, false, false, true};
inline constexpr Flags kPaused{true, false, true, true, false};

// A click as a user makes it: at the button's centre, through the window system's events.
inline void click(QAbstractButton& button)
{
    const QPoint at = qobject_cast<QRadioButton*>(&button) ? QPoint(8, button.height() / 2)
                                                           : button.rect().center();
    QTest::mouseClick(&button, Qt::LeftButton, {}, at);
}

// One tick of the timer, delivered the way the timer delivers it.
inline void tick(Form1& form) { emit form.Timer1().timer(); }

inline OptionButton& option(Form1& form, int number)
{
    const std::array<OptionButton*, 4> all{&form.Option1(), &form.Option2(), &form.Option3(),
                                           &form.Option4()};
    return *all.at(number - 1);
}
