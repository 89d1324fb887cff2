// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a top-level window goes on a screen, worked out in the screen's device pixels. Qt lays
// the window out in logical pixels and the windowing system draws it in device pixels; at a
// scale that is not 1 the rounding between the two can put the last device column or row of a
// window that fits in logical pixels off the screen. Nothing here asks the windowing system:
// the screen, its scale and the window's sizes are given.
namespace ScreenPlace {

// One screen as the windowing layer sees it.
struct Screen {
    QRect geometry;  // device pixels; its top-left corner is also its logical origin
    QRect available; // device pixels: the part that panels and docks leave free
    double scale = 1; // device pixels per logical pixel
};

// The device pixel at which a logical position on the screen lies, as Qt maps a top-level
// window's corner: scaled from the screen's origin and rounded to the nearest, halves away
// from zero.
QPoint toDevice(const QPoint& logical, const Screen& screen);
// The device size of a logical size, rounded alike.
QSize toDevice(const QSize& logical, const Screen& screen);
// The device rectangle of a window's client area at a logical place.
QRect toDevice(const QRect& logical, const Screen& screen);

// The logical top-left corner for a window's client area of the given logical size, with a
// frame of the given device margins around it, so that every device pixel of the window and
// its frame lies in the screen's available area: the stored corner where that holds,
// otherwise moved by the least amount that brings it inside; along an axis on which the
// window is larger than the area, it starts at the first logical pixel whose device pixels
// are inside the area's top or left edge.
QPoint place(const QPoint& stored, const QSize& client, const QMargins& frame,
             const Screen& screen);

} // namespace ScreenPlace
