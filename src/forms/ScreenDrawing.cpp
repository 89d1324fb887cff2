// SPDX-License-Identifier: MIT
#include "forms/ScreenDrawing.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRegion>
#include <QWindow>

bool ScreenDrawing::windowsCanBeDrawn()
{
    // Only X11 has screens its back end cannot paint on; the other platforms' stores may hand
    // out their buffers only once a window is shown, which a probe cannot wait for. Asked at
    // run time: the Linux build runs on X11, Wayland and offscreen alike.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    QWindow window;
    window.setSurfaceType(QSurface::RasterSurface);
    window.resize(1, 1);
    window.create();
    QBackingStore store(&window);
    store.resize(QSize(1, 1));
    // As a widget's repaint does: under a scale factor the device exists only while painting.
    const QRegion area(0, 0, 1, 1);
    store.beginPaint(area);
    const QPaintDevice* device = store.paintDevice();
    const bool drawable = device && device->paintEngine();
    store.endPaint();
    return drawable;
}
