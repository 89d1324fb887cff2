// SPDX-License-Identifier: MIT
// The program's own start-up, step for step as its main() does it, ending as soon as the window
// is on the screen. Run by eapprox-bench beside bare-probe.

#include "Probe.h"

#include "app/Form1.h"
#include "app/Form1Description.h"
#include "forms/Platform.h"
#include "media/MMControl.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay = platform.isEmpty() || platform.startsWith("xcb") ||
                              platform.startsWith("wayland");
    if (needsDisplay && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "eapprox-probe: no display: set DISPLAY, WAYLAND_DISPLAY or "
                             "QT_QPA_PLATFORM\n");
        return EXIT_FAILURE;
    }
    QApplication app(argc, argv);
    Probe::ExposeWatcher watcher;
    app.installEventFilter(&watcher);
    QApplication::setApplicationName(QStringLiteral("eapprox"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.eapprox"));
    Platform::initialize(app);
    Platform::setTitle(QString::fromUtf16(kProgramTitle));
    MMControl::registerKind();

    Form1 form;
    return Platform::run(form);
}
