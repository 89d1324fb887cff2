// SPDX-License-Identifier: MIT
// The end of the program in the browser: ProcessEnd::leaveSystem.
#include "forms/runtime/ProcessEnd.h"

#include <string>

#include <emscripten/val.h>

// A page cannot close its tab, and the browser keeps calling into the program (frames, timers)
// for as long as the page is open: tearing the runtime down under those calls would fault.
// The windows are hidden and no handler runs any more (Platform); the page itself says that the
// program has ended and how to start it again.
void ProcessEnd::leaveSystem(int exitStatus)
{
    const emscripten::val page = emscripten::val::global("eapproxPage");
    if (page.typeOf().as<std::string>() == "object" && page["ended"].typeOf().as<std::string>() == "function")
        page.call<void>("ended", exitStatus);
}
