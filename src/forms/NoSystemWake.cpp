// SPDX-License-Identifier: MIT
// The timers where the system has no wake of its own for them (windows, web):
// Timer::makeSystemWake. Qt's precise timer paces them.
#include "forms/Timer.h"

std::unique_ptr<Timer::SystemWake> Timer::makeSystemWake(QObject*, std::function<void()>)
{
    return nullptr;
}
