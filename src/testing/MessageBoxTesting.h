// SPDX-License-Identifier: MIT
#pragma once

// What tests do to the message box that the program never does: they judge the keys of either
// kind of window system from one platform.
namespace MessageBoxTesting {
// Whether key events carry the window system's own times (X11) or the times the platform
// handled them at (Windows); reset() goes back to what the running platform does.
void setKeyTimesFromWindowSystem(bool fromWindowSystem);
void reset();
} // namespace MessageBoxTesting
