// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"

#include <QFrame>
#include <QPointF>
#include <QTimer>

#include <cstdint>
#include <vector>

// A drawing surface with a print position in twips. It keeps what has been printed since the
// last Cls and draws it again whenever it is repainted; repaints are coalesced to one per
// screen frame, however often it is printed into.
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
    bool repaintPending() const { return repaintTimer_.isActive(); }

signals:
    // After the printed content has changed; at most once per screen frame.
    void contentShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct PrintedLine {
        QPointF position; // twips
        QString text;
    };
    void printText(const QString& text);
    void contentChanged();

    int lineHeight_ = 0;
    float currentX_ = 0;
    float currentY_ = 0;
    std::vector<PrintedLine> lines_;
    QTimer repaintTimer_;
};
