// SPDX-License-Identifier: MIT
// The start-up before the application where the system has one windowing platform, always
// there (windows: one platform and always a desktop; web: the page is the display):
// SystemStart::prepare.
#include "app/SystemStart.h"

bool SystemStart::prepare(const char*) { return true; }
