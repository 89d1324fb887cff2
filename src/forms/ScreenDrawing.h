// SPDX-License-Identifier: MIT
#pragma once

// Whether the windowing system can draw the program's window on the screen it opens on. Qt's
// X11 back end has no image format for some screens (an 8-bit display with a colour map): there
// every paint of every control fails, each with warnings, many times a second while counting.
namespace ScreenDrawing {
// Asks Qt's own back end, with a window that is never shown: can it paint into it?
bool windowsCanBeDrawn();
} // namespace ScreenDrawing
