// SPDX-License-Identifier: MIT
// The program's own start-up, as its main() does it, ending as soon as the window is on the
// screen. Run by eapprox-bench beside bare-probe.

#include "Probe.h"

#include "app/Program.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (Program::reportMissingDisplay("eapprox-probe"))
        return EXIT_FAILURE;
    QApplication app(argc, argv);
    Probe::ExposeWatcher watcher;
    app.installEventFilter(&watcher);
    return Program::run(app);
}
