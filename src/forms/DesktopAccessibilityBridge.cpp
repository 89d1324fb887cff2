// SPDX-License-Identifier: MIT
#include "forms/AccessibilityBridge.h"

// The desktop's own bridge (AT-SPI, UI Automation) reads Qt's accessible interfaces itself.
void AccessibilityBridge::install() {}
