// SPDX-License-Identifier: MIT
#pragma once

// How assistive technology reaches the program's windows on the system it is built for.
namespace AccessibilityBridge {
// Once per process, after the application exists and before any window is built.
void install();
} // namespace AccessibilityBridge
