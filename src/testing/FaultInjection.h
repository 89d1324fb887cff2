// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"

#include <QString>

// Lets a test make one operation of one control return a failure status: Control::check then
// raises the control's run-time error and the operation is not carried out.
namespace FaultInjection {
// The next call of member on the control named controlName fails with status.
void arm(const QString& controlName, const QString& member, Status status = -1);
void disarm();
// The status of the operation about to run; disarms after a failure has been handed out.
Status statusFor(const QString& controlName, const char* member);
} // namespace FaultInjection
