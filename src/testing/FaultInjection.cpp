// SPDX-License-Identifier: MIT
#include "testing/FaultInjection.h"

#include <optional>

namespace {
struct ArmedFault {
    QString control;
    QString member;
    Status status;
};
// At most one fault is armed: arming again replaces the one before.
std::optional<ArmedFault> armed;
} // namespace

void FaultInjection::arm(const QString& controlName, const QString& member, Status status)
{
    armed = ArmedFault{controlName, member, status};
    Control::setStatusHook(&FaultInjection::statusFor);
}

void FaultInjection::disarm()
{
    armed.reset();
    Control::setStatusHook(nullptr);
}

Status FaultInjection::statusFor(const QString& controlName, const char* member)
{
    // Zero lets the operation go on, and a call that does not match leaves the fault armed.
    if (!armed || armed->control != controlName || armed->member != QLatin1String(member))
        return 0;
    // Copied first, because disarm() destroys the stored fault.
    const Status status = armed->status;
    disarm();
    return status;
}
