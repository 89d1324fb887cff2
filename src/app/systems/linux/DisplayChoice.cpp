// SPDX-License-Identifier: MIT
#include "app/Program.h"
#include "app/SystemStart.h"

// X11 and Wayland: the platform chosen for the session, and a missing display said plainly.
bool SystemStart::chooseDisplay(const char* programName)
{
    const QByteArray platform = Program::choosePlatform(Program::currentSession());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    return !Program::reportMissingDisplay(programName);
}
