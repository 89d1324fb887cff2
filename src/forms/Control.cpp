// SPDX-License-Identifier: MIT
#include "forms/Control.h"

#include "approx/RuntimeError.h"
#include "forms/FaultInjection.h"

void Control::check(const char* member) const
{
    // Called on every operation, a thousand ticks a second: nothing to build when no fault waits.
    if (!FaultInjection::isArmed())
        return;
    const Status status = FaultInjection::statusFor(name(), member);
    if (status < 0) {
        const QString text = QStringLiteral("%1.%2 が失敗しました (0x%3)。")
                                 .arg(name(), QLatin1String(member))
                                 .arg(static_cast<std::uint32_t>(status), 8, 16, QLatin1Char('0'));
        throw RuntimeError(RuntimeErrors::ControlFailure, text.toStdString());
    }
}
