// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include "app/Form1Description.h"
#include "app/SystemStart.h"
#include "forms/Forms.h"
#include "forms/ScreenDrawing.h"
#include "forms/runtime/HeldMessages.h"
#include "forms/runtime/MessageOutput.h"
#include "forms/runtime/Platform.h"
#include "media/MMControl.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

namespace {
const char* guardedProgram = nullptr;
HeldMessages* startUpMessages = nullptr;

// An allocation that failed where nothing handles it (a paint, a box being built) leaves the
// program unable to go on; it ends with a line and status 1 rather than an abort and a core.
[[noreturn]] void endOnUnhandledException()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            MessageOutput::writeLine("eapprox: out of memory");
            std::_Exit(EXIT_FAILURE);
        } catch (...) {
        }
    }
    std::abort();
}

// Which display could not be opened, as the user would name it.
QByteArray displayName()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray name;
    if (platform.startsWith("wayland"))
        name = qgetenv("WAYLAND_DISPLAY");
    else if (platform.isEmpty() || platform.startsWith("xcb"))
        name = qgetenv("DISPLAY");
    if (!platform.isEmpty())
        name += QByteArray(name.isEmpty() ? "" : " ") + "(platform " + platform + ")";
    return name;
}

const char* programName() { return guardedProgram ? guardedProgram : "eapprox"; }

// While the platform plugin starts, its complaints are held back: when it cannot start at all,
// Qt ends in a fatal message and an abort, and the user gets one line and status 1 instead.
[[noreturn]] void cannotStart()
{
    const QByteArray name = displayName();
    MessageOutput::writeLine(std::string(programName()) + ": cannot open the display " +
                             name.toStdString());
    // Straight out: Qt is half started, and its abort would follow on return.
    std::_Exit(EXIT_FAILURE);
}

// A display on which the window cannot be drawn ends the program as one that cannot be opened.
[[noreturn]] void cannotDraw(int depth)
{
    const QByteArray name = displayName();
    MessageOutput::writeLine(std::string(programName()) + ": cannot draw on the display " +
                             name.toStdString() + ": its colour depth of " +
                             std::to_string(depth) + " bits is not supported");
    std::_Exit(EXIT_FAILURE);
}

void releaseStartUpMessages()
{
    if (!startUpMessages)
        return;
    const std::vector<HeldMessages::Message> held = startUpMessages->take();
    delete startUpMessages;
    startUpMessages = nullptr;
    for (const HeldMessages::Message& message : held)
        HeldMessages::passOn(message);
}
} // namespace

Program::Session Program::currentSession()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("XDG_SESSION_TYPE")};
}

QByteArray Program::choosePlatform(const Session& session)
{
    if (!session.platform.isEmpty())
        return {};
    const bool wayland = !session.waylandDisplay.isEmpty() || session.sessionType == "wayland";
    if (!wayland)
        return {};
    return session.display.isEmpty() ? QByteArray("wayland") : QByteArray("xcb");
}

bool Program::reportMissingDisplay(const char* programName)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay =
        platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    if (!needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    MessageOutput::writeLine(std::string(programName) +
                             ": cannot open the display: set DISPLAY or WAYLAND_DISPLAY to a "
                             "desktop session and start it again");
    return true;
}

bool Program::prepare(const char* programName)
{
#ifdef __GLIBC__
    // glibc gives each new thread that allocates an arena of its own, 64 MiB of address space
    // apiece, up to eight per core: the sound thread and the sound library's two threads took
    // 192 MiB at the first chime for a few KiB each. One arena serves all: the threads besides
    // the window's allocate little and seldom, and each keeps a small cache of its own.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::set_terminate(endOnUnhandledException);
    if (!SystemStart::prepare(programName))
        return false;
    guardedProgram = programName;
    startUpMessages = new HeldMessages(&cannotStart);
    return true;
}

void Program::setUp(QApplication& app)
{
    // A platform plugin that started but found no screen (linuxfb without a frame buffer) would
    // end in Qt's abort as soon as the window is made; what it said meanwhile stays held.
    if (!QGuiApplication::primaryScreen())
        cannotStart();
    if (!ScreenDrawing::windowsCanBeDrawn())
        cannotDraw(QGuiApplication::primaryScreen()->depth());
    // The platform plugin has started: Qt's messages go their ordinary way again.
    releaseStartUpMessages();
    QApplication::setApplicationName(QStringLiteral("eapprox"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.eapprox"));
    Forms::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();
}

std::unique_ptr<QApplication> Program::start(int& argc, char* argv[])
{
    if (!prepare("eapprox"))
        return nullptr;
    return std::make_unique<QApplication>(argc, argv);
}

int Program::run(QApplication& app)
{
    setUp(app);
    return SystemStart::runWindow();
}
