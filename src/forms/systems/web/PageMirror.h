// SPDX-License-Identifier: MIT
// The browser's alone: the page's elements that mirror the windows (AccessibilityBridge).
#pragma once

#include "forms/MirrorModel.h"

#include <QObject>

#include <emscripten/val.h>

#include <string>
#include <vector>

class QAccessibleEvent;
class QWidget;

// A window told to assistive technology by page elements: the browser's Qt has no
// accessibility bridge, so each shown window gets elements of the page that stand for its
// controls (MirrorModel), laid over the canvas where Qt draws them. They are transparent and
// let the pointer through to the canvas; a screen reader reads, focuses and activates them, and
// Tab and the arrow keys move among them as in the window.
//
// Kept in sync by Qt's accessibility events, never by the count: a page element changes when a
// control's state, the focus or an announcement changes, and the panels are read again at those
// moments only (while counting, a thousand times a second, nothing is written).
class PageMirror : public QObject {
    Q_OBJECT
public:
    // Every accessibility event of the program: a window shown gets its mirror, and each
    // mirror hears what changed in its window.
    static void accessibilityUpdate(QAccessibleEvent* event);
    // An event of the page on one of a mirror's elements.
    static void pageEvent(emscripten::val event);
    // The page has changed its layout: each mirror goes where its window is drawn again.
    static void pageResized(emscripten::val event);
    // Qt's canvases left to the eye and the pointer: the mirrors stand for them.
    static void quietCanvases();

    explicit PageMirror(QWidget& window);
    ~PageMirror() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void apply(int index, int changes);
    void place();
    void accessibilityEvent(QAccessibleEvent& event);
    void refreshTexts();
    void followFocus(QObject* object);
    void elementEvent(int index, const std::string& type);
    bool keyPressed(int index, const emscripten::val& event);
    void updateModality();
    QRect placeOf(int index) const;

    MirrorModel model_;
    int serial_;
    emscripten::val canvas_;
    emscripten::val root_;
    emscripten::val live_;
    std::vector<emscripten::val> elements_;
    std::vector<emscripten::val> captions_; // a panel's caption, that names it with its number
    bool inert_ = false;
};
