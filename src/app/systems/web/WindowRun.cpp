// SPDX-License-Identifier: MIT
// The window's run in the browser: SystemStart::runWindow.
#include "app/Form1.h"
#include "app/SystemStart.h"

#include <emscripten/val.h>

// exec() never returns in the browser: the page goes on running the program after main's frame
// is gone, so the window lives on the heap, for as long as the page. The page's title is the
// window's, as a desktop shows it in the task bar.
int SystemStart::runWindow()
{
    auto* form = new Form1;
    emscripten::val::global("document").set("title", form->windowTitle().toStdString());
    return form->run();
}
