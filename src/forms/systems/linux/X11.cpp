// SPDX-License-Identifier: MIT
// What X11 needs beyond Qt on Linux: SystemWindowing. Under Wayland (and offscreen) there is no
// X connection, and Qt's own record stands.
#include "forms/SystemWindowing.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

// Qt 6 takes every 8-bit string for UTF-8 whatever the locale says, but on X11 it hands the
// window's title to Xlib for WM_NAME, which reads those bytes by the locale's character type:
// under C, or a locale that is not installed, the title came out as its UTF-8 bytes taken for
// Latin-1. Only the character type is made UTF-8, in the user's own language where that exists
// (as Qt does itself from 6.5 on); numbers, dates and messages still follow the user's locale.
void SystemWindowing::prepare()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string language = current ? current : "";
    language = language.substr(0, language.find_first_of(".@"));
    for (const std::string& candidate : {language + ".UTF-8", std::string("C.UTF-8")})
        if (std::setlocale(LC_CTYPE, candidate.c_str()))
            return;
}

// Where the X server has put a window's client area on the screen. Qt keeps its own record from
// the window manager's notices, and some window managers (icewm moving a message box it has just
// framed) leave that record a title bar off.
std::optional<QPoint> SystemWindowing::clientPlace(const QWindow& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window.winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr);
    std::free(geometry);
    if (!place)
        return std::nullopt;
    const QPoint at(place->dst_x, place->dst_y);
    std::free(place);
    return at;
}
