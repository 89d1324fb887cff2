// SPDX-License-Identifier: MIT
// main() of the program on the desktop systems (linux, windows), where the application ends
// with main.
#include "app/Program.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    const std::unique_ptr<QApplication> app = Program::start(argc, argv);
    return app ? Program::run(*app) : EXIT_FAILURE;
}
