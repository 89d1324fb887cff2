// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (!Program::prepare("eapprox"))
        return EXIT_FAILURE;
    // Built only after prepare(), because Qt reads QT_QPA_PLATFORM while constructing the
    // application.
    QApplication app(argc, argv);
    return Program::run(app);
}
