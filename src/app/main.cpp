// SPDX-License-Identifier: MIT
#include "app/Form1.h"
#include "app/Form1Description.h"
#include "forms/Platform.h"
#include "media/MMControl.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // Without a display Qt would abort with a trace; say plainly what is missing instead.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay = platform.isEmpty() || platform.startsWith("xcb") ||
                              platform.startsWith("wayland");
    if (needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "eapprox: no display: set DISPLAY or WAYLAND_DISPLAY to a desktop "
                             "session and start it again\n");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("eapprox"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.eapprox"));
    Platform::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();

    Form1 form;
    return Platform::run(form);
}
