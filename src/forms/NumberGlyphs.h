// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRawFont>

#include <array>
#include <string_view>

class QPainter;
class QPaintDevice;

// Draws the text of a number as QPainter::drawText would draw it, without shaping it each
// time: the glyphs of the characters numbers use, and the distance from each to the next in
// every pair (kerning included), are taken once per font from Qt's own layout.
class NumberGlyphs {
public:
    // The text with its baseline starting at origin, in the painter's font for device. False,
    // with nothing drawn, when the text has a character that is not cached or the font gives
    // the digits from more than one face; drawText serves then.
    bool draw(QPainter& painter, const QPaintDevice& device, QPointF origin, std::string_view text);

private:
    static constexpr std::string_view kCharacters = " -.0123456789";
    static constexpr std::size_t kCount = kCharacters.size();

    void build(const QFont& font, const QPaintDevice& device);

    bool built_ = false;
    bool usable_ = false;
    QFont font_;
    int dpiX_ = 0, dpiY_ = 0;
    QRawFont rawFont_;
    std::array<quint32, kCount> glyph_{};
    std::array<std::array<qreal, kCount>, kCount> pairAdvance_{};
};
