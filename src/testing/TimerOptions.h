// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

// How the timers built from now on keep time. The program leaves the defaults; tests and the
// benchmark pick the portable wake or stand in for the clock through this one place.
struct TimerOptions {
    // The QTimer wake even where a timerfd is available.
    bool portableWake = false;
    // Monotonic nanoseconds; empty for the system's steady clock.
    std::function<std::int64_t()> clockNs;
};

void setTimerOptions(TimerOptions options);
