// SPDX-License-Identifier: MIT
// What every system's sound thread shares; its making, ending and calls are the system's (the
// list in CMakeLists.txt).
#include "media/SoundThread.h"

bool SoundThread::isRunning() const { return player_ != nullptr; }

QString SoundThread::startProblem() const { return startProblem_; }
