// SPDX-License-Identifier: MIT
// main() of the program in the browser, where the application outlives main's frame.
#include "app/Program.h"

#include <QApplication>
#include <QtPlugin>

#include <cstdlib>

// The sound output, linked in: the page loads no plugin files.
Q_IMPORT_PLUGIN(WebSoundOutputFactory)

int main(int argc, char* argv[])
{
    // exec() never returns in the browser: main's frame is left while the page runs on, so the
    // application and the argument count it keeps a reference to outlive it.
    static int count = argc;
    QApplication* app = Program::start(count, argv).release();
    return app ? Program::run(*app) : EXIT_FAILURE;
}
