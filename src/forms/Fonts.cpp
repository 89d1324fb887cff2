// SPDX-License-Identifier: MIT
#include "forms/Fonts.h"

#include "forms/FontFile.h"
#include "forms/SystemFiles.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QStringList>

#include <cmath>

namespace {
const char16_t* const kPGothic = u"ＭＳ Ｐゴシック";
constexpr double kDefaultPoints = 9.0;
// IPAPGothic's full-width forms run about 7 % wider than the face the window was laid out
// for: at full width "）" of the formula ends under the exponent, at 93 % it ends 2.6 px
// before it and the fraction sits inside the three blanks. Qt synthesizes the narrower width.
constexpr int kSubstituteStretch = 93;

bool isPGothic(const QString& face)
{
    return face == QString::fromUtf16(kPGothic) || face == QLatin1String("MS PGothic");
}

// Asked once: every control's font is resolved at start-up, and the list of installed families
// does not change while the program runs.
bool pGothicInstalled()
{
    static const bool installed = [] {
        const QStringList families = QFontDatabase::families();
        const bool found = families.contains(QString::fromUtf16(kPGothic)) ||
                           families.contains(QLatin1String("MS PGothic"));
        // A system without the Japanese face may have no substitute either: the program
        // carries its own, for this process only.
        if (!found) {
            for (const QString& file : SystemFiles::bundledFonts())
                FontFile::addApplicationFont(file);
        }
        return found;
    }();
    return installed;
}

// The families tried, in order, for a stored face.
QStringList familiesFor(const QString& face)
{
    QStringList families{face};
    if (isPGothic(face)) {
        // Where the face itself is missing: IPAPGothic follows its proportional full-width
        // widths, so the formula keeps its gaps; its Latin digits are wider (0.63 em), so they
        // come from Liberation Sans (0.556 em, Arial's widths), and the widest value fits its
        // panel. Qt takes each character from the first family that has it.
        families << QStringLiteral("Liberation Sans") << SystemFiles::liberationSansModels()
                 << QStringLiteral("IPAPGothic");
    }
    return families;
}
} // namespace

FontDescription Fonts::platformDefault() { return {kPGothic, kDefaultPoints}; }

int Fonts::pixelSize(double points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

QFont Fonts::resolve(const FontDescription& description)
{
    const FontDescription font = description.over(platformDefault());
    const QString face = QString::fromUtf16(font.face);
    QFont qfont;
    qfont.setFamilies(familiesFor(face));
    // Pixels, not points: the layout is fixed in pixels at 96 dpi whatever DPI the display
    // reports; Qt's scale factor still scales the whole window.
    qfont.setPixelSize(pixelSize(font.points));
    // Every attribute is set from the row, none left to Qt: one left unset would be taken from
    // the desktop's own font (a desktop may well choose a bold or light face for its controls),
    // and the window would no longer look as designed.
    qfont.setWeight(QFont::Weight(font.weight));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    if (isPGothic(face) && !pGothicInstalled())
        qfont.setStretch(kSubstituteStretch);
    return qfont;
}
