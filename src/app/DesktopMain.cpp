// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (!Program::prepare("eapprox"))
        return EXIT_FAILURE;
    // The panels repaint every frame: a small image over the X socket beats waiting on MIT-SHM.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    return Program::run(app);
}
