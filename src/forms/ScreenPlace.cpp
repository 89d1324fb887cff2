// SPDX-License-Identifier: MIT
#include "forms/ScreenPlace.h"

#include <QtGlobal>

#include <cmath>

namespace {
// One axis of the window: its device start at a logical coordinate, and the device pixels the
// frame and the client area take before and after that start.
struct Axis {
    int origin;    // the screen's origin, logical and device alike
    double scale;
    int before;    // frame before the client area
    int after;     // client area and frame after its start
    int areaStart; // the available area, device pixels
    int areaEnd;   // exclusive

    int start(int logical) const { return origin + qRound((logical - origin) * scale); }
    bool fitsBefore(int logical) const { return start(logical) - before >= areaStart; }
    bool fitsAfter(int logical) const { return start(logical) + after <= areaEnd; }

    // The least logical coordinate whose window starts inside the area.
    int firstInside() const
    {
        int logical = origin + int(std::floor((areaStart + before - origin) / scale)) - 1;
        while (!fitsBefore(logical))
            ++logical;
        return logical;
    }
    // The greatest logical coordinate whose window ends inside the area.
    int lastInside() const
    {
        int logical = origin + int(std::ceil((areaEnd - after - origin) / scale)) + 1;
        while (!fitsAfter(logical))
            --logical;
        return logical;
    }

    int place(int stored) const
    {
        if (before + after > areaEnd - areaStart || !fitsBefore(stored))
            return firstInside();
        if (!fitsAfter(stored))
            return lastInside();
        return stored;
    }
};
} // namespace

QPoint ScreenPlace::toDevice(const QPoint& logical, const Screen& screen)
{
    const QPoint origin = screen.geometry.topLeft();
    return QPoint(origin.x() + qRound((logical.x() - origin.x()) * screen.scale),
                  origin.y() + qRound((logical.y() - origin.y()) * screen.scale));
}

QSize ScreenPlace::toDevice(const QSize& logical, const Screen& screen)
{
    return QSize(qRound(logical.width() * screen.scale), qRound(logical.height() * screen.scale));
}

QRect ScreenPlace::toDevice(const QRect& logical, const Screen& screen)
{
    return QRect(toDevice(logical.topLeft(), screen), toDevice(logical.size(), screen));
}

QPoint ScreenPlace::place(const QPoint& stored, const QSize& client, const QMargins& frame,
                          const Screen& screen)
{
    const QSize size = toDevice(client, screen);
    const QPoint origin = screen.geometry.topLeft();
    const QRect& area = screen.available;
    const Axis x{origin.x(),         screen.scale, frame.left(),
                 size.width() + frame.right(), area.left(), area.left() + area.width()};
    const Axis y{origin.y(),          screen.scale, frame.top(),
                 size.height() + frame.bottom(), area.top(), area.top() + area.height()};
    return QPoint(x.place(stored.x()), y.place(stored.y()));
}
