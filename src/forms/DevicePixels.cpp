// SPDX-License-Identifier: MIT
#include "forms/DevicePixels.h"

#include "forms/SystemWindowing.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <cmath>

namespace {
// Adding 0.5 before the floor sends halves up for negative values too: at scale 1.5, 1 gives 2 and
// -1 gives -1, where rounding away from zero would give -2.
int scaled(int logical, qreal scale) { return int(std::floor(logical * scale + 0.5)); }
} // namespace

ScreenPlace::Screen DevicePixels::screen(const QScreen& screen)
{
    const QPlatformScreen* native = screen.handle();
    const qreal scale = QHighDpiScaling::factor(&screen);
    if (!native)
        return {screen.geometry(), screen.availableGeometry(), scale};
    return {native->geometry(), native->availableGeometry(), scale};
}

QMargins DevicePixels::frame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    // The native window may not exist yet, so both handles are tested before the margins are read
    // through them.
    if (!window.isVisible() || !handle || !handle->handle())
        return {};
    return handle->handle()->frameMargins();
}

QRect DevicePixels::onScreen(const QWidget& widget)
{
    if (!widget.isVisible())
        return {};
    const QWidget* topLevel = widget.window();
    const QWindow* window = topLevel->windowHandle();
    const QPlatformWindow* native = window ? window->handle() : nullptr;
    const QRect logical(widget.mapTo(topLevel, QPoint(0, 0)), widget.size());
    if (!native)
        return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    // The platform window's own mapping serves only when clientPlace yields no value.
    const QPoint origin = SystemWindowing::clientPlace(*window).value_or(native->mapToGlobal(QPoint(0, 0)));
    // The window's size is read from the native geometry, not scaled up from a rounded logical
    // size.
    if (&widget == topLevel)
        return QRect(origin, native->geometry().size());
    const qreal scale = window->devicePixelRatio();
    // Edges are scaled, not the width, so that neighbours sharing a logical edge share a device
    // edge: at 1.5, left 1 and width 1 run from 2 to 3, while a scaled width of 2 would overlap
    // the next widget.
    const int left = scaled(logical.left(), scale);
    const int top = scaled(logical.top(), scale);
    const int right = scaled(logical.left() + logical.width(), scale);
    const int bottom = scaled(logical.top() + logical.height(), scale);
    return QRect(origin.x() + left, origin.y() + top, right - left, bottom - top);
}
