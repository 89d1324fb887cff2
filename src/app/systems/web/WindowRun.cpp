// SPDX-License-Identifier: MIT
// The window's run in the browser: SystemStart::runWindow.
#include "app/Form1.h"
#include "app/SystemStart.h"

#include <QApplication>
#include <QWidget>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

using emscripten::val;

namespace {
void watchDensity();

// Qt's browser platform draws a window into a picture of the device pixels it had at its last
// paint. When the page's density changes (the browser's zoom, another screen, the page scaling
// the window to a small view), the next paint takes a fresh picture at the new density but fills
// only what that paint changes, and the rest of the window shows the fresh picture's garbage:
// the whole of every shown window is painted again instead.
void densityChanged(val)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
}

// A change of the device pixels' ratio alone (the browser's window moved to a screen of another
// density) fires no resize, and Qt sizes its canvas only at one: a media query for the present
// ratio tells when it stops matching, Qt's canvas is sized anew, and the query is asked anew
// for the next ratio.
void densityQueryChanged(val event)
{
    if (val resize = val::module_property("qtResizeAllScreens"); !resize.isUndefined())
        resize(val::null());
    densityChanged(event);
    watchDensity();
}

void watchDensity()
{
    val window = val::global("window");
    const std::string ratio = val::global("String")(window["devicePixelRatio"]).as<std::string>();
    val query = window.call<val>("matchMedia", "(resolution: " + ratio + "dppx)");
    val once = val::object();
    once.set("once", true);
    query.call<void>("addEventListener", std::string("change"),
                     val::module_property("eapproxDensityQueryChanged"), once);
}

void watchDisplay()
{
    // The zoom and the page's own scaling both come with a resize of the view; a phone's pinch
    // changes the visual viewport's scale, which Qt's pixels follow.
    val window = val::global("window");
    window.call<void>("addEventListener", std::string("resize"),
                      val::module_property("eapproxDensityChanged"));
    if (val viewport = window["visualViewport"]; !viewport.isUndefined() && !viewport.isNull())
        viewport.call<void>("addEventListener", std::string("resize"),
                            val::module_property("eapproxDensityChanged"));
    watchDensity();
}
} // namespace

EMSCRIPTEN_BINDINGS(eapprox_window_run)
{
    emscripten::function("eapproxDensityChanged", &densityChanged);
    emscripten::function("eapproxDensityQueryChanged", &densityQueryChanged);
}

// exec() never returns in the browser: the page goes on running the program after main's frame
// is gone, so the window lives on the heap, for as long as the page. The page's title is the
// window's, as a desktop shows it in the task bar.
int SystemStart::runWindow()
{
    auto* form = new Form1;
    emscripten::val::global("document").set("title", form->windowTitle().toStdString());
    watchDisplay();
    return form->run();
}
