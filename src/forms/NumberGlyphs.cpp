// SPDX-License-Identifier: MIT
#include "forms/NumberGlyphs.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <QVarLengthArray>

// Lays out each ordered pair of the 13 cached characters, 169 in all, and keeps one glyph per
// character and one distance per pair; draw then places a number from these tables without a new
// layout. draw calls this when the font or the device's resolution differs from the last build. A
// font that fails a check leaves usable_ false, and that verdict is kept as well, so it is not
// tried again at each paint.
void NumberGlyphs::build(const QFont& font, const QPaintDevice& device)
{
    built_ = true;
    usable_ = true;
    font_ = font;
    dpiX_ = device.logicalDpiX();
    dpiY_ = device.logicalDpiY();
    rawFont_ = QRawFont();
    std::array<bool, kCount> seen{};
    for (std::size_t i = 0; i < kCount && usable_; ++i) {
        for (std::size_t j = 0; j < kCount && usable_; ++j) {
            const QString pair = QString(QLatin1Char(kCharacters[i])) + QLatin1Char(kCharacters[j]);
            QTextLayout layout(pair, font, &device);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // Two runs mean two faces; a glyph count other than two means the characters do not
            // map one to one. Neither fits the tables.
            if (runs.size() != 1 || runs[0].glyphIndexes().size() != 2) {
                usable_ = false;
                break;
            }
            const QGlyphRun& run = runs[0];
            if (!rawFont_.isValid())
                rawFont_ = run.rawFont();
            else if (run.rawFont() != rawFont_)
                usable_ = false;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (const auto& [index, glyph] : {std::pair{i, glyphs[0]}, std::pair{j, glyphs[1]}}) {
                // A character must have the same glyph beside every neighbour, since the table has
                // room for one.
                if (seen[index] && glyph_[index] != glyph)
                    usable_ = false;
                seen[index] = true;
                glyph_[index] = glyph;
            }
            pairAdvance_[i][j] = positions[1].x() - positions[0].x();
        }
    }
}

// Works out all glyphs and positions before it paints, so that a false result leaves nothing half
// drawn and the caller can use drawText. Empty text is a success if the font is usable.
bool NumberGlyphs::draw(QPainter& painter, const QPaintDevice& device, QPointF origin,
                        std::string_view text)
{
    const QFont& font = painter.font();
    if (!built_ || font != font_ || device.logicalDpiX() != dpiX_ || device.logicalDpiY() != dpiY_)
        build(font, device);
    if (!usable_ || text.empty())
        return usable_;
    QVarLengthArray<quint32, 32> glyphs;
    QVarLengthArray<QPointF, 32> positions;
    std::size_t previous = kCount;
    qreal x = 0;
    for (const char c : text) {
        const std::size_t index = kCharacters.find(c);
        if (index == std::string_view::npos)
            return false;
        // The first character has no predecessor and stays at 0. In "-12" the 1 stands at the
        // advance of "-1", and the 2 at that plus the advance of "12".
        if (previous != kCount)
            x += pairAdvance_[previous][index];
        glyphs.append(glyph_[index]);
        positions.append(QPointF(x, 0));
        previous = index;
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    // The run refers to these arrays without copying them, so they must live until drawGlyphRun
    // has returned.
    run.setRawData(glyphs.constData(), positions.constData(), int(glyphs.size()));
    painter.drawGlyphRun(origin, run);
    return true;
}
