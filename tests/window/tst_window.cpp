// SPDX-License-Identifier: MIT
#include "FormFixture.h"
#include "Rendering.h"

#include "forms/CommandButton.h"
#include "forms/Fonts.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/Timer.h"
#include "forms/WindowlessControl.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <QTextLayout>

namespace {
// Checks the form as it is built and drawn, before any calculation runs: places, captions,
// starting values, focus, fonts and pixels. Each test that needs the window makes a fresh
// FormFixture, so none depends on what another changed. Controls are looked up by name, and two
// kinds are told apart by cast: real widgets, and windowless ones that are no widgets and give
// their own geometry, caption and font. The text tests measure with layOut() and compare with
// those rectangles, while the rendering test counts dark pixels in a grabbed image.
QRect windowRect(const Form1& form, const char* name)
{
    Control* control = form.findControl(name);
    if (auto* item = dynamic_cast<WindowlessControl*>(control))
        return item->geometry();
    auto* widget = dynamic_cast<QWidget*>(control);
    // A widget's own position is relative to its parent, so it is mapped to the form to compare
    // with the table. The name must belong to a widget or a windowless control of this form.
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
}

int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. The area must
    // lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(image.pixel(x, y));
    return count;
}
} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void window();
    void geometry_data();
    void geometry();
    void captions_data();
    void captions();
    void designValues();
    void optionsFormOneGroup();
    void tabOrderAndStartupFocus();
    void arrowKeysMoveTheSelection();
    void icon();
    void fontsResolveToChosenFaces();
    void formulaFallsIntoItsGaps();
    void widestValueFitsItsPanel();
    void rendering();
};

void TestWindow::window()
{
    FormFixture form;
    QCOMPARE(
        form->windowTitle(),
        QString::fromUtf16(u"\u0020\u81EA\u7136\u5BFE\u6570\u306E\u5E95\uFF45\u306E\u8FD1\u4F3C"));
    // Position and size of the client area, without the window manager's frame. Equal minimum and
    // maximum sizes below keep the window from being resized.
    QCOMPARE(form->geometry(), QRect(333, 199, 417, 217));
    QCOMPARE(form->minimumSize(), QSize(417, 217));
    QCOMPARE(form->maximumSize(), QSize(417, 217));
    // The 21 controls listed in geometry_data() and Timer1, which has no place to check.
    QCOMPARE(form->controls().size(), std::size_t(22));
}

void TestWindow::geometry_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("rect");
    // Pixels of the client area at 96 dpi; lines as the rectangle of their two ends.
    auto row = [](const char* name, int x, int y, int w, int h) {
        QTest::newRow(name) << QByteArray(name) << QRect(x, y, w, h);
    };
    row("Frame1", 336, 32, 73, 177);
    row("Option4", 344, 64, 57, 33);
    row("Option1", 344, 96, 57, 25);
    row("Option2", 344, 120, 65, 33);
    row("Option3", 344, 144, 65, 33);
    row("MMControl1", 80, 192, 249, 22);
    // Neighbours share a pixel column: Command3 covers x from 0 to 64 and Command4 begins at 64.
    row("Command3", 0, 0, 65, 25);
    row("Command4", 64, 0, 65, 25);
    row("Command2", 256, 0, 81, 25);
    row("Command1", 336, 0, 81, 25);
    row("Picture2", 112, 128, 201, 25);
    row("Picture1", 112, 160, 201, 25);
    row("Line2", 0, 24, 417, 1);
    // Covers x from 224 to 256 at y = 80, which is also the top row of Label6. The formula and
    // rendering tests rely on this overlap.
    row("Line1", 224, 80, 33, 1);
    row("Label2", 80, 128, 33, 25);
    row("Label1", 80, 160, 33, 25);
    row("Label7", 232, 56, 17, 17);
    row("Label6", 232, 80, 17, 17);
    row("Label5", 272, 56, 17, 17);
    row("Label4", 144, 96, 33, 9);
    row("Label3", 112, 72, 169, 25);
}

void TestWindow::geometry()
{
    QFETCH(QByteArray, name);
    QFETCH(QRect, rect);
    FormFixture form;
    QCOMPARE(windowRect(*form, name.constData()), rect);
}

void TestWindow::captions_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("caption");
    auto row = [](const char* name, const char16_t* caption) {
        QTest::newRow(name) << QByteArray(name) << QString::fromUtf16(caption);
    };
    row("Command1", u"\u8A08\u7B97\u958B\u59CB");
    row("Command2", u"\u8A08\u7B97\u505C\u6B62");
    row("Command3", u"\u7D42\u3000\u4E86");
    row("Command4", u"\u521D\u671F\u5316");
    row("Option1", u"\u9AD8\u3000\u901F");
    row("Option2", u"\u4E2D\u3000\u901F");
    row("Option3", u"\u4F4E\u3000\u901F");
    row("Option4", u"\u5149\u3000\u901F");
    row("Label1", u"\uFF45\uFF1D");
    row("Label2", u"\uFF4E\uFF1D");
    // Eight characters, a gap of three wide spaces, then the closing parenthesis.
    // formulaFallsIntoItsGaps() cuts the caption at 8 and 11, so a change here must be carried
    // over there.
    row("Label3", u"\uFF45\uFF1D\uFF4C\uFF49\uFF4D\uFF08\uFF11\uFF0B\u3000\u3000\u3000\uFF09");
    row("Label4", u"\uFF4E\u2192\u223D");
    row("Label5", u"\uFF4E");
    row("Label6", u"\uFF4E");
    row("Label7", u"\uFF11");
}

void TestWindow::captions()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, caption);
    FormFixture form;
    Control* control = form->findControl(name.constData());
    // Command and option buttons are Qt buttons and keep their caption as button text; the labels
    // are windowless.
    if (auto* button = dynamic_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
    else
        QCOMPARE(dynamic_cast<WindowlessControl*>(control)->caption(), caption);
}

void TestWindow::designValues()
{
    FormFixture form;
    QVERIFY(!form->MMControl1().isVisible());
    QVERIFY(!form->Timer1().Enabled());
    QCOMPARE(form->Timer1().Interval(), 1);
    // The panels only show results: they take neither focus nor mouse clicks, and stay empty until
    // a first value is printed.
    for (PictureBox* panel : {&form->Picture1(), &form->Picture2()}) {
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        QVERIFY(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(255, 255, 255));
        QVERIFY(panel->text().isEmpty());
    }
}

void TestWindow::optionsFormOneGroup()
{
    FormFixture form;
    QCOMPARE(form->Option3().Value(), vbTrue);
    // A real click near the left end at mid-height, to show that the mouse changes the group as
    // SetValue() does further down.
    QTest::mouseClick(&form->Option4(), Qt::LeftButton, {},
                      QPoint(8, form->Option4().height() / 2));
    QCOMPARE(form->Option4().Value(), vbTrue);
    QCOMPARE(form->Option3().Value(), vbFalse);
    form->Option1().SetValue(vbTrue);
    QCOMPARE(form->Option1().Value(), vbTrue);
    QCOMPARE(form->Option4().Value(), vbFalse);
    // The program may clear the selected option, leaving none selected.
    form->Option1().SetValue(vbFalse);
    for (OptionButton* option :
         {&form->Option1(), &form->Option2(), &form->Option3(), &form->Option4()})
        QCOMPARE(option->Value(), vbFalse);
}

void TestWindow::tabOrderAndStartupFocus()
{
    FormFixture form;
    QCOMPARE(QApplication::focusWidget(), &form->Command1());
    QList<QWidget*> seen;
    for (int i = 0; i < 3; ++i) {
        // The key goes to whichever widget has the focus now, as each Tab moves it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    // Command2 and Command4 are disabled at start and are passed over, and of the four options
    // just the selected Option3 is a stop, so three presses come back to Command1.
    QCOMPARE(seen, (QList<QWidget*>{&form->Command3(), &form->Option3(), &form->Command1()}));

    // With every button enabled they join in rising tab index; only the selected option stops.
    form->Command2().SetEnabled(vbTrue);
    form->Command4().SetEnabled(vbTrue);
    form->Option2().SetValue(vbTrue);
    // Starts the round at a known button; five presses then pass the four others and return here.
    form->Command2().setFocus(Qt::TabFocusReason);
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    QCOMPARE(seen, (QList<QWidget*>{&form->Command1(), &form->Command3(), &form->Command4(),
                                    &form->Option2(), &form->Command2()}));
}

void TestWindow::arrowKeysMoveTheSelection()
{
    FormFixture form;
    form->Option3().setFocus(Qt::TabFocusReason);
    // 低速 is the lowest option of the frame; up selects 中速 above it.
    QTest::keyClick(&form->Option3(), Qt::Key_Up);
    // Focus and selection must move together: the option reached by the arrow key is also the one
    // chosen.
    QCOMPARE(QApplication::focusWidget(), &form->Option2());
    QCOMPARE(form->Option2().Value(), vbTrue);
    QCOMPARE(form->Option3().Value(), vbFalse);
}

void TestWindow::icon()
{
    const QImage image = Form1Description().icon();
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(!image.hasAlphaChannel());
    const QRgb pink = qRgb(255, 0, 128);
    const QRgb blue = qRgb(0, 0, 255);
    int pinkCount = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = image.pixel(x, y);
            // Each pixel must be exactly one of the two colours, so a blended edge fails with its
            // coordinates.
            QVERIFY2(p == pink || p == blue, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            pinkCount += p == pink;
        }
    // Row ends and the bowl's gap, straight from the drawing.
    QCOMPARE(image.pixel(8, 3), blue);
    QCOMPARE(image.pixel(9, 3), pink);
    QCOMPARE(image.pixel(22, 3), pink);
    QCOMPARE(image.pixel(23, 3), blue);
    QCOMPARE(image.pixel(11, 10), blue);
    QCOMPARE(image.pixel(27, 13), pink);
    QCOMPARE(image.pixel(26, 14), pink);
    QCOMPARE(image.pixel(27, 14), blue);
    QCOMPARE(image.pixel(15, 18), blue);
    QCOMPARE(image.pixel(10, 28), pink);
    QCOMPARE(image.pixel(21, 28), pink);
    QCOMPARE(image.pixel(16, 29), blue);
    // The pink pixels of rows 3 to 28, added row by row, with 6 * 14 and 2 * 7 for runs of equal
    // rows: 406 of 1024. The count catches a wrong pixel that the single checks miss.
    QCOMPARE(pinkCount, 14 + 16 + 18 + 20 + 22 + 6 * 14 + 23 + 22 + 21 + 2 * 7 + 11 + 12 + 13 + 14 +
                            22 + 20 + 18 + 16 + 14 + 12);
    QCOMPARE(QFileInfo(QString::fromLatin1(EAPPROX_BUILD_DIR "/eapprox.png")).exists(), true);
}

void TestWindow::fontsResolveToChosenFaces()
{
    FormFixture form;
    const QFont large = form->Picture1().font();
    // Pixel sizes are compared because they do not depend on the screen's resolution; 12 pixels
    // are 9 points at 96 dpi.
    QCOMPARE(large.pixelSize(), 21);
    QCOMPARE(form->Command1().font().pixelSize(), 12);
    // Where the original face is installed it is used; otherwise the substitutes serve.
    const QString original = QString::fromUtf16(u"ＭＳ Ｐゴシック");
    const QStringList faces = layOut(QString::fromUtf16(u"ｅ＝ｌｉｍ（１＋　　　）"), large).faces;
    // The list must hold one face alone. A second name would mean that some characters were drawn
    // from another font, with widths the formula was not placed for.
    QVERIFY2(faces == QStringList{original} || faces == QStringList{QStringLiteral("IPAPGothic")},
             qPrintable(faces.join(u',')));
}

void TestWindow::formulaFallsIntoItsGaps()
{
    FormFixture form;
    const auto* label3 = dynamic_cast<WindowlessControl*>(form->findControl("Label3"));
    const QRect box = label3->geometry();
    const QFont font = label3->font();
    const QString caption = label3->caption();
    // The whole caption stays on one line of its box (half a pixel allowed for fractions).
    QVERIFY2(layOut(caption, font).width <= box.width() + 0.5,
             qPrintable(QString::number(layOut(caption, font).width)));

    // The gap runs from the end of the eighth character to the end of the eleventh, measured from
    // the left edge of Label3.
    const qreal gapLeft = box.left() + layOut(caption.left(8), font).width;
    const qreal gapRight = box.left() + layOut(caption.left(11), font).width;
    const qreal parenRight = box.left() + layOut(caption, font).width;
    const QRect bar = windowRect(*form, "Line1");
    const QRect numerator = windowRect(*form, "Label7");
    const QRect exponent = windowRect(*form, "Label5");
    // With Label3 at 112 and the bar from 224 to 256, the first eight characters may take at most
    // 112 pixels and the first eleven must take at least 144. A wider or narrower font would put
    // the bar through the text.
    QVERIFY2(gapLeft <= bar.left() && bar.right() <= gapRight,
             qPrintable(QStringLiteral("gap %1..%2").arg(gapLeft).arg(gapRight)));
    const auto* label7 = dynamic_cast<WindowlessControl*>(form->findControl("Label7"));
    // Uses the width of the digit itself, as the label's box may be wider than its text.
    const qreal numeratorRight = numerator.left() + layOut(label7->caption(), label7->font()).width;
    // right() is the bar's last pixel, so its edge is one further: 256 + 1 = 257.
    QVERIFY(bar.left() <= numerator.left() && numeratorRight <= bar.right() + 1);
    // The exponent stands after the opening of the closing parenthesis, raised above the line.
    QVERIFY2(gapRight <= exponent.left() && exponent.left() <= parenRight,
             qPrintable(QStringLiteral("paren %1..%2").arg(gapRight).arg(parenRight)));
    // The bottom row of Label5 is 56 + 17 - 1 = 72, the top of Label3, so the exponent stays in
    // the upper half of the letters' height.
    QVERIFY(exponent.bottom() <= box.top() + QFontMetricsF(font).ascent() / 2);
}

void TestWindow::widestValueFitsItsPanel()
{
    FormFixture form;
    PictureBox& panel = form->Picture1();
    // The room left for text inside the panel's frame, not the full 201 pixels.
    const qreal room = panel.contentsRect().width();
    for (const QString& text :
         {QStringLiteral(" 2.71828182656035"), QStringLiteral(" 2.71828239489518"),
          QStringLiteral(" 2147483647")}) {
        QVERIFY2(layOut(text, panel.font()).width <= room,
                 qPrintable(QStringLiteral("%1: %2 > %3")
                                .arg(text)
                                .arg(layOut(text, panel.font()).width)
                                .arg(room)));
    }
}

void TestWindow::rendering()
{
    FormFixture form;
    // The widest values that can occur, as after the last tick at step 1.
    form->Picture2().Print(std::int32_t(2147483647));
    form->Picture1().Print(2.7182818265603474);
    // Waits until both panels have painted what was printed, so that the grab does not catch them
    // between two states.
    QTRY_VERIFY(!form->Picture1().repaintPending() && !form->Picture2().repaintPending());
    // Converted to opaque RGB so that pixels compare equal to qRgb() values. The size check below
    // also shows that one image pixel is one window pixel, which the fixed coordinates need.
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(417, 217));
    // Saved before the pixel checks, so that the picture is there to look at when one of them
    // fails.
    image.save(QStringLiteral(EAPPROX_BUILD_DIR "/window.png"));

    const QRgb white = qRgb(255, 255, 255);
    const QRgb windowColour = form->palette().color(QPalette::Window).rgb();
    QCOMPARE(image.pixel(300, 140), white); // inside the upper panel, after its number
    QCOMPARE(image.pixel(82, 130), white);  // the label boxes beside the panels
    QCOMPARE(image.pixel(82, 183), white);
    // Lies inside the rectangle of MMControl1 (80 to 328 across, 192 to 213 down), where nothing
    // but the window's background may show.
    QCOMPARE(image.pixel(150, 205), windowColour); // the hidden multimedia control's place
    QVERIFY(isDark(image.pixel(190, 24)));         // the rule between the button pairs
    QVERIFY(isDark(image.pixel(240, 80)));         // the fraction bar over Label6's box
    // One row above the bar, to show that it is a single pixel thick on that side.
    QVERIFY(!isDark(image.pixel(240, 79)));
    // Begins at 81, below the bar. Its row at y = 80 would add up to 17 dark pixels and pass the
    // limit of 10 without any letter.
    QVERIFY(darkPixels(image, QRect(232, 81, 17, 16)) > 10); // the n below the bar
    QVERIFY(darkPixels(image, QRect(232, 56, 17, 17)) > 10); // the 1 above it
    QVERIFY(darkPixels(image, QRect(272, 56, 17, 17)) > 10); // the exponent
    QVERIFY(darkPixels(image, QRect(144, 96, 33, 9)) > 5);   // n→∽, cut at its box
    // Label4 ends at row 104 (96 + 9 - 1), so from 105 on nothing of its taller characters may
    // show.
    QCOMPARE(darkPixels(image, QRect(144, 105, 40, 8)), 0);
    // The last digit of the widest value is drawn inside the lower panel.
    QVERIFY(darkPixels(image, QRect(290, 162, 19, 21)) > 5);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
