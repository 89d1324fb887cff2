// SPDX-License-Identifier: MIT
// A row's font over the window's: what a row leaves unset (the face, the size) is the window's,
// what it sets is its own, for a control drawn by a widget and for one the window draws itself.
#include "forms/CommandButton.h"
#include "forms/Form.h"
#include "forms/WindowlessControl.h"

#include <QTest>

#include <array>

// Lets Qt Test carry a FontDescription in a QVariant, which the "row" column and its QFETCH need.
Q_DECLARE_METATYPE(FontDescription)

namespace {
constexpr FontDescription kWindowFont{u"ＭＳ Ｐゴシック", 12.0};
}

// Each data row pairs one row font with the font expected after merging it over kWindowFont. The
// test builds a form whose button and label both carry that row font, then reads back the fonts
// the two controls ended up with.
class TestRowFonts : public QObject {
    Q_OBJECT
private slots:
    void rowOverWindow_data();
    void rowOverWindow();
};

void TestRowFonts::rowOverWindow_data()
{
    QTest::addColumn<FontDescription>("row");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    const QString window = QString::fromUtf16(kWindowFont.face);
    // Sizes go in as points and come out as pixels at 96 per inch: 12 * 96 / 72 = 16.
    QTest::newRow("nothing set") << FontDescription{} << window << 16 << 400 << false << false;
    QTest::newRow("bold only") << FontDescription{nullptr, 0.0, 700} << window << 16 << 700
                               << false << false;
    // The initializers are positional, so 400 is spelled out only to reach the italic flag; it
    // equals the weight expected when nothing is set.
    QTest::newRow("italic only") << FontDescription{nullptr, 0.0, 400, true} << window << 16
                                 << 400 << true << false;
    QTest::newRow("underline only") << FontDescription{nullptr, 0.0, 400, false, true} << window
                                    << 16 << 400 << false << true;
    // 15.75 * 96 / 72 = 21 exactly, so no rounding enters the comparison.
    QTest::newRow("size only") << FontDescription{nullptr, 15.75} << window << 21 << 400 << false
                               << false;
    QTest::newRow("a face of its own, bold")
        << FontDescription{u"Liberation Sans", 9.0, 700} << QStringLiteral("Liberation Sans")
        << 12 << 700 << false << false;
}

void TestRowFonts::rowOverWindow()
{
    QFETCH(FontDescription, row);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    const std::array<ControlDescription, 2> rows{{
        {"Command1", ControlKind::CommandButton, nullptr, u"b", 0, 0, 900, 375, row,
         BackColor::Default, 0, true, false, true, 0},
        {"Label1", ControlKind::Label, nullptr, u"c", 0, 600, 900, 375, row, BackColor::Default,
         -1, true, false, true, 0},
    }};
    const FormDescription description{"Form1", u"fonts", 0, 0, 3000, 1500, kWindowFont,
                                      nullptr,  rows,     {}};
    Form form(description);
    // The names and types asked for here must match the entries in rows.
    const QFont button = form.control<CommandButton>("Command1").font();
    const QFont label = form.control<WindowlessControl>("Label1").font();
    // A failed QCOMPARE returns from the test, so a mismatch on the button leaves the label
    // unchecked.
    for (const QFont& font : {button, label}) {
        QCOMPARE(font.families().value(0), family);
        // pixelSize() is -1 for a font sized in points, so this also holds the controls to pixel
        // sizes.
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.weight(), QFont::Weight(weight));
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.underline(), underline);
    }
}

QTEST_MAIN(TestRowFonts)
#include "tst_rowfonts.moc"
