// SPDX-License-Identifier: MIT
#include "forms/PictureBox.h"

#include "core/NumberText.h"
#include "forms/ControlColours.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStringList>

namespace {
std::string textOf(const std::variant<std::int32_t, double>& value)
{
    return std::visit([](auto number) { return NumberText(number); }, value);
}
} // namespace

PictureBox::PictureBox(const ControlDescription& description, QWidget* parent)
    : QFrame(parent), Control(description)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The panel paints every pixel of what it repaints, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only what is fixed is set: the rest (the border's shades) goes on following the scheme,
    // also when it changes while the program runs.
    if (const QColor fixed = ControlColours::fixedBackground(description.background);
        fixed.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, fixed);
        pal.setColor(QPalette::WindowText, ControlColours::text(description.background, pal));
        setPalette(pal);
    }
    if (!description.enabled) {
        // A disabled surface takes neither the focus nor the mouse, but its text is still drawn
        // in the ordinary colour, so Qt's own disabled state (which greys it) is not used.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    measureFont();
}

void PictureBox::Cls()
{
    check("Cls");
    lines_.clear();
    currentX_ = 0;
    currentY_ = 0;
    contentChanged();
}

void PictureBox::SetCurrentX(float twips)
{
    check("CurrentX");
    currentX_ = twips;
}

void PictureBox::SetCurrentY(float twips)
{
    check("CurrentY");
    currentY_ = twips;
}

void PictureBox::Print(std::int32_t value) { printNumber(value); }

void PictureBox::Print(double value) { printNumber(value); }

void PictureBox::printNumber(Number value)
{
    check("Print");
    lines_.push_back({QPointF(currentX_, currentY_), value});
    // The line ends after the item: the position moves to the start of the next line.
    currentX_ = 0;
    currentY_ += static_cast<float>(lineHeight_ * Twips::PerPixel);
    contentChanged();
}

QString PictureBox::text() const
{
    QStringList all;
    for (const PrintedLine& line : lines_)
        all << QString::fromStdString(textOf(line.value));
    return all.join(QLatin1Char('\n'));
}

void PictureBox::contentChanged()
{
    if (repaintPending_)
        return;
    repaintPending_ = true;
    update(contentsRect()); // the border has not changed
}

void PictureBox::measureFont()
{
    // Measured once per font, not at every paint.
    const QFontMetrics metrics = fontMetrics();
    lineHeight_ = metrics.height();
    ascent_ = metrics.ascent();
}

void PictureBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        measureFont();
    QFrame::changeEvent(event);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect();
    const QColor background = palette().color(QPalette::Window);
    if (!area.contains(event->rect())) {
        {
            QPainter border(this);
            border.fillRect(event->rect(), background);
        }
        QFrame::paintEvent(event);
    }
    QPainter painter(this);
    painter.setClipRect(area);
    painter.fillRect(area.intersected(event->rect()), background);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.setFont(font());
    for (const PrintedLine& line : lines_) {
        // Whole pixels: one twip in from the corner is the corner itself.
        const QPoint baseline(area.left() + int(line.position.x() / Twips::PerPixel),
                              area.top() + int(line.position.y() / Twips::PerPixel) + ascent_);
        const std::string text = textOf(line.value);
        if (!glyphs_.draw(painter, *this, baseline, text))
            painter.drawText(baseline, QString::fromStdString(text));
    }
    repaintPending_ = false;
}
