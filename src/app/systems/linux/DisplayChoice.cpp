// SPDX-License-Identifier: MIT
// Linux's start-up before the application: SystemStart::prepare.
#include "app/Program.h"
#include "app/SystemStart.h"

namespace {
// The sound server's client library writes its own failures straight to stderr, where no
// handler of ours can fold them into the one line that says why a chime stays silent (under an
// address-space limit it writes two lines every few seconds, as Qt retries). They go to the
// system log instead, unless the user asked for that library's log in some way.
void soundServerLogToSystemLog()
{
    for (const char* asked : {"PULSE_LOG", "PULSE_LOG_SYSLOG", "PULSE_LOG_JOURNAL"}) {
        if (qEnvironmentVariableIsSet(asked))
            return;
    }
    qputenv("PULSE_LOG_SYSLOG", "1");
}
} // namespace

// X11 and Wayland: the platform chosen for the session, and a missing display said plainly.
bool SystemStart::prepare(const char* programName)
{
    soundServerLogToSystemLog();
    const QByteArray platform = Program::choosePlatform(Program::currentSession());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // The panels repaint every frame: a small image over the X socket beats waiting on MIT-SHM.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return !Program::reportMissingDisplay(programName);
}
