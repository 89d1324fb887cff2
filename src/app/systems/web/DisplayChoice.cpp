// SPDX-License-Identifier: MIT
#include "app/SystemStart.h"

// The page is the display: the browser's platform is the only one and always there.
bool SystemStart::chooseDisplay(const char*) { return true; }
