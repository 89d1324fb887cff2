// SPDX-License-Identifier: MIT
#include "testing/TimerOptions.h"

#include "forms/Timer.h"

#include <utility>

// Affects only timers built later; passing a default TimerOptions restores the program's own
// timekeeping.
void setTimerOptions(TimerOptions options)
{
    Timer::setPortableWakeForNewTimers(options.portableWake);
    Timer::setClockForNewTimers(std::move(options.clockNs));
}
