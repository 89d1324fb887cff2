// SPDX-License-Identifier: MIT
#include "forms/DevicePixels.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#ifdef EAPPROX_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {
// Halves go up for negative values too: at scale 1.5, 3 becomes 4.5 and gives 5, while -3 becomes
// -4.5 and gives -4.
int scaled(int logical, qreal scale) { return int(std::floor(logical * scale + 0.5)); }

// Where the X server has put a window's client area on the screen. Qt keeps its own record from
// the window manager's notices, and some window managers (icewm moving a message box it has just
// framed) leave that record a title bar off.
std::optional<QPoint> serverPlace(const QWindow& window)
{
#ifdef EAPPROX_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // On a platform other than X11 there is no connection, and the caller falls back to Qt's own
    // record.
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    // Asked only for the root window's id: the x and y in this reply are relative to the parent,
    // which may be the window manager's frame.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr);
    // The caller owns xcb replies; this one is freed before the next test so that the early return
    // leaks nothing.
    std::free(geometry);
    if (!place)
        return std::nullopt;
    const QPoint at(place->dst_x, place->dst_y);
    std::free(place);
    return at;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}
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
    // The server's answer wins; Qt's mapping serves only where there is none.
    const QPoint origin = serverPlace(*window).value_or(native->mapToGlobal(QPoint(0, 0)));
    // The native size is taken as it is, since scaling the rounded logical size could miss it by a
    // pixel.
    if (&widget == topLevel)
        return QRect(origin, native->geometry().size());
    const qreal scale = window->devicePixelRatio();
    const int left = scaled(logical.left(), scale);
    const int top = scaled(logical.top(), scale);
    // The far edges are scaled, not the width and height, so neighbours that touch in logical
    // pixels still touch here. At scale 1.5, a widget with left 1 and width 1 runs from 2 to 3,
    // one pixel wide; its width scaled alone would give 2 and overlap the neighbour starting at 3.
    const int right = scaled(logical.left() + logical.width(), scale);
    const int bottom = scaled(logical.top() + logical.height(), scale);
    return QRect(origin.x() + left, origin.y() + top, right - left, bottom - top);
}
