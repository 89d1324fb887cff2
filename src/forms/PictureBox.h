// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"
#include "forms/NumberGlyphs.h"

#include <QFrame>
#include <QPointF>

#include <cstdint>
#include <variant>
#include <vector>

// A drawing surface with a print position in twips. It keeps what has been printed since the
// last Cls and draws it again whenever it is repainted. Printing only asks for a repaint: the
// numbers are turned into text when the panel paints, once a frame however often they change.
class PictureBox : public QFrame, public Control {
    Q_OBJECT
public:
    PictureBox(const ControlDescription& description, QWidget* parent);

    void Cls();
    void SetCurrentX(float twips);
    void SetCurrentY(float twips);
    void Print(std::int32_t value);
    void Print(double value);

    // Everything printed since the last Cls, one line each.
    QString text() const;
    // Printed into since it last painted.
    bool repaintPending() const { return repaintPending_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Number = std::variant<std::int32_t, double>;
    struct PrintedLine {
        QPointF position; // twips
        Number value;
    };
    void printNumber(Number value);
    void contentChanged();
    void measureFont();

    int lineHeight_ = 0;
    int ascent_ = 0;
    float currentX_ = 0;
    float currentY_ = 0;
    bool repaintPending_ = false;
    std::vector<PrintedLine> lines_;
    NumberGlyphs glyphs_;
};
