// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "forms/Platform.h"
#include "media/MMControl.h"

#include <QApplication>

#include <cstdio>

bool Program::reportMissingDisplay(const char* programName)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay =
        platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    if (!needsDisplay || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    std::fprintf(stderr,
                 "%s: no display: set DISPLAY or WAYLAND_DISPLAY to a desktop session and start "
                 "it again\n",
                 programName);
    return true;
}

int Program::run(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("eapprox"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.eapprox"));
    Platform::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();

    Form1 form;
    return Platform::run(form);
}
