// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"

#include <QFont>

class QPainter;
class QPalette;

// Labels and lines have no window of their own: the form paints them on its surface, beneath
// every control that has one.
class WindowlessControl : public Control {
public:
    WindowlessControl(const ControlDescription& description, const QFont& font);

    void paint(QPainter& painter, const QPalette& palette) const;
    // The box in pixels of the form's client area (for a line, the rectangle of its ends).
    QRect geometry() const;
    const QFont& font() const { return font_; }
    QString caption() const;

private:
    void paintLabel(QPainter& painter, const QPalette& palette) const;
    void paintLine(QPainter& painter, const QPalette& palette) const;

    QFont font_;
};
