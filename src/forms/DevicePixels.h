// SPDX-License-Identifier: MIT
#pragma once

#include "forms/ScreenPlace.h"

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

// What the windowing system itself draws in: the device pixels of a screen, of a window's
// frame and of a widget on the screen. Qt's own geometry is in logical pixels, rounded from
// these, which is too coarse to put the last device pixel of a window on the screen or to tell
// a magnifier where a control is drawn.
namespace DevicePixels {
// The screen's geometry and available area in device pixels, with its scale.
ScreenPlace::Screen screen(const QScreen& screen);
// The window manager's frame around a shown top-level widget, in device pixels; none before
// the window is shown.
QMargins frame(const QWidget& window);
// Where a visible widget is drawn on the screen, in device pixels: its window's client area as
// the windowing system has it, and inside it the widget's logical edges scaled and rounded to
// the nearest (halves up), as its window paints it. Empty when the widget is not shown.
QRect onScreen(const QWidget& widget);
} // namespace DevicePixels
