// SPDX-License-Identifier: MIT
// How assistive technology reaches the windows on the desktop systems (linux, windows):
// AccessibilityBridge.
#include "forms/AccessibilityBridge.h"

// The desktop's own bridge (AT-SPI, UI Automation) reads Qt's accessible interfaces itself.
void AccessibilityBridge::install() {}
