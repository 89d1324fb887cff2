// SPDX-License-Identifier: MIT
// The end of the program on the desktop systems (linux, windows): ProcessEnd::leaveSystem. The
// event loop returns, and the process ends with the status.
#include "forms/runtime/ProcessEnd.h"

#include <QCoreApplication>

void ProcessEnd::leaveSystem(int exitStatus) { QCoreApplication::exit(exitStatus); }
