// SPDX-License-Identifier: MIT
#include "app/Program.h"

#include <QApplication>
#include <QtPlugin>

#include <cstdlib>

// The sound output, linked in: the page loads no plugin files.
Q_IMPORT_PLUGIN(WebSoundOutputFactory)

int main(int argc, char* argv[])
{
    if (!Program::prepare("eapprox"))
        return EXIT_FAILURE;
    // exec() never returns in the browser: main's frame is left while the page runs on, so the
    // application and the argument count it keeps a reference to outlive it.
    static int count = argc;
    auto* app = new QApplication(count, argv);
    return Program::run(*app);
}
