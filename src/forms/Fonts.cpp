// SPDX-License-Identifier: MIT
#include "forms/Fonts.h"

#include <cmath>

namespace {
const char16_t* const kPGothic = u"ＭＳ Ｐゴシック";
constexpr double kDefaultPoints = 9.0;
} // namespace

FontDescription Fonts::platformDefault() { return {kPGothic, kDefaultPoints}; }

QStringList Fonts::familiesFor(const QString& face)
{
    QStringList families{face};
    if (face == QString::fromUtf16(kPGothic) || face == QLatin1String("MS PGothic")) {
        // Where the face itself is missing: IPAPGothic follows its proportional full-width
        // widths, so the formula keeps its gaps; its Latin digits are wider (0.63 em), so they
        // come from Liberation Sans (0.556 em, Arial's widths), and the widest value fits its
        // panel. Qt takes each character from the first family that has it.
        families << QStringLiteral("Liberation Sans") << QStringLiteral("IPAPGothic");
    }
    return families;
}

int Fonts::pixelSize(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont Fonts::resolve(const FontDescription& description)
{
    const FontDescription font = description.isDefault() ? platformDefault() : description;
    QFont qfont;
    qfont.setFamilies(familiesFor(QString::fromUtf16(font.face)));
    // Pixels, not points: the layout is fixed in pixels at 96 dpi whatever DPI the display
    // reports; Qt's scale factor still scales the whole window.
    qfont.setPixelSize(pixelSize(font.points));
    qfont.setWeight(QFont::Normal);
    qfont.setItalic(false);
    qfont.setUnderline(false);
    qfont.setStrikeOut(false);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return qfont;
}
