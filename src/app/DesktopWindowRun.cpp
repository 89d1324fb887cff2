// SPDX-License-Identifier: MIT
#include "app/Form1.h"
#include "app/SystemStart.h"

int SystemStart::runWindow()
{
    Form1 form;
    return form.run();
}
