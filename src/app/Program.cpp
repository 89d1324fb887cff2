// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "forms/Platform.h"
#include "media/MMControl.h"

#include <QApplication>

#ifdef EAPPROX_TEST_SEAMS
#include "forms/FaultInjection.h"
#include "forms/PictureBox.h"

#include <QFile>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

const char* guardedProgram = nullptr;
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage>* heldMessages = nullptr;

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

// While the platform plugin starts, its complaints are held back: when it cannot start at all,
// Qt ends in a fatal message and an abort, and the user gets one line and status 1 instead.
void startUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const QByteArray name = displayName();
        std::fprintf(stderr, "%s: cannot open the display %s\n", guardedProgram, name.constData());
        std::fflush(stderr);
        // Straight out: Qt is half started, and its abort would follow on return.
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages->push_back({type, context.category ? context.category : "", text});
}

void releaseStartUpMessages()
{
    if (!heldMessages)
        return;
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> held = std::move(*heldMessages);
    delete heldMessages;
    heldMessages = nullptr;
    for (HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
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
    std::fprintf(stderr,
                 "%s: cannot open the display: set DISPLAY or WAYLAND_DISPLAY to a desktop "
                 "session and start it again\n",
                 programName);
    return true;
}

bool Program::prepare(const char* programName)
{
#ifndef Q_OS_WIN
    // Windows has one platform and always a desktop; the choice below is for X11 and Wayland.
    const QByteArray platform = choosePlatform(currentSession());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    if (reportMissingDisplay(programName))
        return false;
#endif
    guardedProgram = programName;
    heldMessages = new std::vector<HeldMessage>;
    previousHandler = qInstallMessageHandler(startUpMessages);
    return true;
}

int Program::run(QApplication& app)
{
    // The platform plugin has started: Qt's messages go their ordinary way again.
    releaseStartUpMessages();
    QApplication::setApplicationName(QStringLiteral("eapprox"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.eapprox"));
    Platform::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();

    Form1 form;
#ifdef EAPPROX_TEST_SEAMS
    // Driven from outside (tests of the cross-built program): EAPPROX_FAULT="Control.Member"
    // makes that operation fail once; EAPPROX_STATE_FILE receives the count and the value shown.
    const QString fault = qEnvironmentVariable("EAPPROX_FAULT");
    if (const auto dot = fault.indexOf(u'.'); dot > 0)
        FaultInjection::arm(fault.left(dot), fault.mid(dot + 1));
    const int status = Platform::run(form);
    if (const QString path = qEnvironmentVariable("EAPPROX_STATE_FILE"); !path.isEmpty()) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QStringLiteral("count=%1 value=%2 bits=%3\n")
                          .arg(form.state().n())
                          .arg(form.Picture1().text().trimmed())
                          .arg(form.state().eApprox(), 0, 'g', 17)
                          .toUtf8());
    }
    return status;
#else
    return Platform::run(form);
#endif
}
