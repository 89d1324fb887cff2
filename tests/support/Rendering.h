// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QRgb>
#include <QStringList>
#include <QTextLayout>

// One line of text as Qt lays it out: its width and the faces that served its characters.
struct LaidOutText {
    qreal width;
    QStringList faces;
};

inline LaidOutText layOut(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    LaidOutText result{line.naturalTextWidth(), {}};
    for (const QGlyphRun& run : layout.glyphRuns())
        result.faces << run.rawFont().familyName();
    return result;
}

// Ink of text or of a line, as against the light backgrounds of the window.
inline bool isDark(QRgb pixel) { return qGray(pixel) < 110; }
