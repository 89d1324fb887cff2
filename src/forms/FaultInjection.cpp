// SPDX-License-Identifier: MIT
#include "forms/FaultInjection.h"

#include <optional>

namespace {
// Holds at most one pending status: arm stores it, replacing one still waiting, and statusFor
// hands it to the first call whose control and member both match.
struct ArmedFault {
    QString control;
    QString member;
    Status status;
};
std::optional<ArmedFault> armed;
} // namespace

void FaultInjection::arm(const QString& controlName, const QString& member, Status status)
{
    armed = ArmedFault{controlName, member, status};
}

void FaultInjection::disarm() { armed.reset(); }

Status FaultInjection::statusFor(const QString& controlName, const char* member)
{
    if (!armed || armed->control != controlName || armed->member != QLatin1String(member))
        return 0;
    const Status status = armed->status;
    // Cleared before returning, so a second identical call gets 0.
    armed.reset();
    return status;
}

bool FaultInjection::isArmed() { return armed.has_value(); }
