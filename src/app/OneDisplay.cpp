// SPDX-License-Identifier: MIT
#include "app/SystemStart.h"

// Windows has one platform and always a desktop.
bool SystemStart::chooseDisplay(const char*) { return true; }
