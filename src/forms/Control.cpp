// SPDX-License-Identifier: MIT
#include "forms/Control.h"

#include "core/RuntimeError.h"

namespace {
Control::StatusHook statusHook = nullptr;
}

void Control::setStatusHook(StatusHook hook) { statusHook = hook; }

void Control::check(const char* member) const
{
    // Called on every operation, a thousand ticks a second: nothing to build while no one asks.
    if (!statusHook)
        return;
    const Status status = statusHook(name(), member);
    if (status < 0) {
        const QString code =
            QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(status), 8, 16, QLatin1Char('0'));
        const QString what = name() + u'.' + QLatin1String(member);
        throw RuntimeErrors::controlFailure(what.toStdString(), code.toStdString());
    }
}
