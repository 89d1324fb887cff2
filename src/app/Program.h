// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <memory>

class QApplication;

// The program's start-up, shared by main() and the start-up benchmark so that both measure and
// run the same thing.
namespace Program {
// What the choice of the windowing system depends on.
struct Session {
    QByteArray platform;       // QT_QPA_PLATFORM: the user's own choice
    QByteArray display;        // DISPLAY: an X server, XWayland on a Wayland session
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
};
Session currentSession();

// The platform plugin to start, or empty to leave Qt's own choice. On a Wayland session the
// window goes through XWayland whenever there is one: only an X11 window keeps its place and
// its fixed size there. Natively on Wayland only without XWayland; never over the user's choice.
QByteArray choosePlatform(const Session& session);

// Without a display Qt would abort with a trace: says plainly what is missing instead, in one
// line on stderr, and returns true.
bool reportMissingDisplay(const char* programName);

// Everything before the QApplication is built: the platform chosen, a missing display
// reported (returns false: the program ends with status 1), and a display that cannot be
// reached or a platform plugin that cannot start turned into one line and status 1 instead of
// Qt's abort.
bool prepare(const char* programName);

// main()'s opening, the same for every program that shows the window: prepare(), then the
// application, which keeps a reference to argc; null when the program cannot start (status 1).
std::unique_ptr<QApplication> start(int& argc, char* argv[]);

// Everything between the QApplication and the window: the application's names, the forms
// layer, the message boxes' title, the multimedia control's kind. The tick benchmark builds its
// window after this too.
void setUp(QApplication& app);

// Sets up the application, builds the window and runs it until the program ends.
int run(QApplication& app);
} // namespace Program
