// SPDX-License-Identifier: MIT
#include "forms/WindowlessControl.h"

#include "forms/ControlColours.h"

#include <QPainter>
#include <QPalette>
#include <QTextLayout>

// Paints a form's labels and lines straight onto the painter it is given, converting the
// description's twips to pixels afresh at each call, so that only the font is kept here. paint()
// skips what is not visible and chooses by kind between the two private painters, which both put
// the QPainter's state back for whatever is drawn next.
WindowlessControl::WindowlessControl(const ControlDescription& description, const QFont& font)
    : Control(description), font_(font)
{
}

QString WindowlessControl::caption() const
{
    return description().caption ? QString::fromUtf16(description().caption) : QString();
}

QRect WindowlessControl::geometry() const
{
    const ControlDescription& d = description();
    if (d.kind == ControlKind::Line) {
        const QPoint a(Twips::toPixels(d.x1()), Twips::toPixels(d.y1()));
        const QPoint b(Twips::toPixels(d.x2()), Twips::toPixels(d.y2()));
        // Both ends count as inside: a line from (10, 20) to (50, 20) gives a box 41 wide and 1
        // high. Without normalized() a line running left or up could give a negative size.
        return QRect(a, b).normalized();
    }
    return QRect(Twips::toPixels(d.left), Twips::toPixels(d.top), Twips::toPixels(d.width),
                 Twips::toPixels(d.height));
}

void WindowlessControl::paint(QPainter& painter, const QPalette& palette) const
{
    if (!description().visible)
        return;
    if (description().kind == ControlKind::Line)
        paintLine(painter, palette);
    else
        paintLabel(painter, palette);
}

void WindowlessControl::paintLine(QPainter& painter, const QPalette& palette) const
{
    const ControlDescription& d = description();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::Active, QPalette::WindowText));
    pen.setWidth(1);
    // Keeps the line one device pixel wide whatever scale the painter carries.
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Drawn from the ends themselves, since geometry() no longer tells which diagonal the line
    // follows.
    painter.drawLine(QPoint(Twips::toPixels(d.x1()), Twips::toPixels(d.y1())),
                     QPoint(Twips::toPixels(d.x2()), Twips::toPixels(d.y2())));
    painter.restore();
}

void WindowlessControl::paintLabel(QPainter& painter, const QPalette& palette) const
{
    const QRect box = geometry();
    painter.save();
    painter.fillRect(box, ControlColours::background(description().background, palette));
    painter.setClipRect(box);
    painter.setPen(ControlColours::text(description().background, palette));
    painter.setFont(font_);

    // The label keeps its size: text wider than the box wraps (anywhere, as Japanese has no
    // spaces between words) and what falls below the box is cut off.
    QTextLayout layout(caption(), font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    layout.draw(&painter, box.topLeft());
    painter.restore();
}
