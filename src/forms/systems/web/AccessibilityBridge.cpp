// SPDX-License-Identifier: MIT
// How assistive technology reaches the windows in the browser: AccessibilityBridge.
#include "forms/AccessibilityBridge.h"

#include "forms/systems/web/PageMirror.h"

#include <private/qguiapplication_p.h>
#include <QAccessible>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// Qt's browser platform has no bridge: no screen reader could ever switch accessibility on, and
// nothing of the window would reach the page's own accessibility tree. The page mirrors the
// windows as elements instead, kept up to date by Qt's accessibility events, which flow only
// while accessibility counts as active: it is switched on from the start, since the page cannot
// tell whether a screen reader listens.
void AccessibilityBridge::install()
{
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* accessibility = integration->accessibility())
            accessibility->setActive(true);
    QAccessible::installUpdateHandler(&PageMirror::accessibilityUpdate);
    PageMirror::quietCanvases();
}
