// SPDX-License-Identifier: MIT
// The window's run on the desktop systems (linux, windows), where exec() returns when the
// program ends: SystemStart::runWindow.
#include "app/Form1.h"
#include "app/SystemStart.h"

int SystemStart::runWindow()
{
    Form1 form;
    return form.run();
}
