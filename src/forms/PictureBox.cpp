// SPDX-License-Identifier: MIT
#include "forms/PictureBox.h"

#include "forms/NumberText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

namespace {
int frameIntervalMs()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen ? screen->refreshRate() : 60.0;
    return rate >= 1.0 ? qMax(1, qRound(1000.0 / rate)) : 16;
}
} // namespace

PictureBox::PictureBox(const ControlDescription& description, QWidget* parent)
    : QFrame(parent), Control(description)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette pal = palette();
    if (description.background == BackColor::White)
        pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    if (!description.enabled) {
        // A disabled surface takes neither the focus nor the mouse, but its text is still drawn
        // in the ordinary colour, so Qt's own disabled state (which greys it) is not used.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    lineHeight_ = fontMetrics().height();
    repaintTimer_.setSingleShot(true);
    repaintTimer_.setTimerType(Qt::PreciseTimer);
    repaintTimer_.setInterval(frameIntervalMs());
    connect(&repaintTimer_, &QTimer::timeout, this, [this] {
        update(contentsRect()); // the border has not changed
        emit contentShown();
    });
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

void PictureBox::Print(std::int32_t value) { printText(QString::fromStdString(NumberText(value))); }

void PictureBox::Print(double value) { printText(QString::fromStdString(NumberText(value))); }

void PictureBox::printText(const QString& text)
{
    check("Print");
    lines_.push_back({QPointF(currentX_, currentY_), text});
    // The line ends after the item: the position moves to the start of the next line.
    currentX_ = 0;
    currentY_ += static_cast<float>(lineHeight_ * Twips::PerPixel);
    contentChanged();
}

QString PictureBox::text() const
{
    QStringList all;
    for (const PrintedLine& line : lines_)
        all << line.text;
    return all.join(QLatin1Char('\n'));
}

void PictureBox::contentChanged()
{
    if (!repaintTimer_.isActive())
        repaintTimer_.start();
}

void PictureBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        lineHeight_ = fontMetrics().height();
    QFrame::changeEvent(event);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (const PrintedLine& line : lines_) {
        // Whole pixels: one twip in from the corner is the corner itself.
        const QPoint topLeft(area.left() + int(line.position.x() / Twips::PerPixel),
                             area.top() + int(line.position.y() / Twips::PerPixel));
        painter.drawText(topLeft + QPoint(0, metrics.ascent()), line.text);
    }
}
