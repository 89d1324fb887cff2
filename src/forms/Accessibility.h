// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class PictureBox;

// What assistive technology (a screen reader, through AT-SPI on Linux) learns of the forms
// layer's own controls. Buttons, options and frames are served by Qt's own interfaces; a panel
// is read as text: named by the number it shows and described by the label beside it.
namespace Accessibility {
// A panel that keeps changing is announced at most once in this many milliseconds, so that a
// screen reader is not flooded; the last change is always announced.
inline constexpr int AnnounceIntervalMs = 100;

// Makes the panels known to Qt's accessibility; once per process, before any window is built.
void install();
// Announces what the panel shows whenever it has changed on the screen, within the interval.
void followContent(PictureBox& panel);
// The caption of the label that names the panel on its window: the nearest label to its left
// on the same row. Empty when there is none.
QString labelFor(const PictureBox& panel);
} // namespace Accessibility
