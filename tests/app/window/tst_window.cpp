// SPDX-License-Identifier: MIT
// The window as built and as drawn, run at scale 1 and at a fractional and a whole scale factor
// (QT_SCALE_FACTOR): the same logical layout, everything drawn in proportion, no text cut off,
// run into its neighbours or over the formula's parenthesis.
#include "FormFixture.h"
#include "Rendering.h"

#include "forms/CommandButton.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/Timer.h"
#include "forms/WindowlessControl.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace {
bool isWhite(QRgb pixel) { return pixel == qRgb(255, 255, 255); }

const WindowlessControl& windowless(const Form1& form, const char* name)
{
    const auto* item = dynamic_cast<const WindowlessControl*>(form.findControl(name));
    Q_ASSERT_X(item, "windowless", name);
    return *item;
}

QRect inForm(const Form1& form, const QWidget& widget, const QRect& rect)
{
    return rect.translated(widget.mapTo(&form, QPoint(0, 0)));
}

QRect windowRect(const Form1& form, const char* name)
{
    Control* control = form.findControl(name);
    if (auto* item = dynamic_cast<WindowlessControl*>(control))
        return item->geometry();
    auto* widget = dynamic_cast<QWidget*>(control);
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
}
} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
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
    void sizeAndRatio();
    void panelsInProportion_data();
    void panelsInProportion();
    void linesInProportion_data();
    void linesInProportion();
    void formulaStaysInItsGap();
    void exponentAfterTheParenthesis();
    void labelsFitTheirBoxes_data();
    void labelsFitTheirBoxes();
    void widestValueInsideItsPanel();
    void captionsFit_data();
    void captionsFit();

private:
    // The window as drawn, in device pixels, after the widest value has been printed; null if
    // the panel was not repainted.
    QImage render(FormFixture& form) const;
    // The device pixels that cover a rectangle of logical pixels, whole or in part.
    QRect covering(const QRectF& logical) const;
    // The device pixels lying wholly inside it.
    QRect inside(const QRectF& logical) const;
    // Some of the windowless controls painted alone, as the form paints them, at the scale under
    // test.
    QImage paintAlone(const Form1& form, std::initializer_list<const char*> names) const;

    qreal factor_ = 1;
};

void TestWindow::initTestCase()
{
    FormFixture::initializePlatform();
    factor_ = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                  ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                  : 1.0;
    // The stored place must fit the screen at every factor, or it would be moved.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    if (!available.contains(QRect(333, 199, 417, 217)))
        QFAIL("run on a screen that holds the window at its place (see CMakeLists.txt)");
}

void TestWindow::window()
{
    FormFixture form;
    QCOMPARE(
        form->windowTitle(),
        QString::fromUtf16(u"\u0020\u81EA\u7136\u5BFE\u6570\u306E\u5E95\uFF45\u306E\u8FD1\u4F3C"));
    QCOMPARE(form->geometry(), QRect(333, 199, 417, 217));
    QCOMPARE(form->minimumSize(), QSize(417, 217));
    QCOMPARE(form->maximumSize(), QSize(417, 217));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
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
    row("Command3", 0, 0, 65, 25);
    row("Command4", 64, 0, 65, 25);
    row("Command2", 256, 0, 81, 25);
    row("Command1", 336, 0, 81, 25);
    row("Picture2", 112, 128, 201, 25);
    row("Picture1", 112, 160, 201, 25);
    row("Line2", 0, 24, 417, 1);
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    QCOMPARE(seen, (QList<QWidget*>{&form->Command3(), &form->Option3(), &form->Command1()}));

    // With every button enabled they join in rising tab index; only the selected option stops.
    form->Command2().SetEnabled(vbTrue);
    form->Command4().SetEnabled(vbTrue);
    form->Option2().SetValue(vbTrue);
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
    QCOMPARE(pinkCount, 14 + 16 + 18 + 20 + 22 + 6 * 14 + 23 + 22 + 21 + 2 * 7 + 11 + 12 + 13 + 14 +
                            22 + 20 + 18 + 16 + 14 + 12);
    QCOMPARE(QFileInfo(QString::fromLatin1(EAPPROX_BUILD_DIR "/eapprox.png")).exists(), true);
}

void TestWindow::fontsResolveToChosenFaces()
{
    FormFixture form;
    const QFont large = form->Picture1().font();
    QCOMPARE(large.pixelSize(), 21);
    QCOMPARE(form->Command1().font().pixelSize(), 12);
    // Where the original face is installed it is used; otherwise the substitutes serve.
    const QString original = QString::fromUtf16(u"ＭＳ Ｐゴシック");
    const QStringList faces = layOut(QString::fromUtf16(u"ｅ＝ｌｉｍ（１＋　　　）"), large).faces;
    QVERIFY2(faces == QStringList{original} || faces == QStringList{QStringLiteral("IPAPGothic")},
             qPrintable(faces.join(u',')));
}

QImage TestWindow::render(FormFixture& form) const
{
    form->Picture1().Print(2.7182818265603474);
    if (!QTest::qWaitFor([&] { return !form->Picture1().repaintPending(); }, 1000))
        return {};
    const QPixmap shot = form->grab();
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(shot.devicePixelRatio());
    return image;
}

QRect TestWindow::covering(const QRectF& logical) const
{
    const int left = int(std::floor(logical.left() * factor_));
    const int top = int(std::floor(logical.top() * factor_));
    const int right = int(std::ceil(logical.right() * factor_));
    const int bottom = int(std::ceil(logical.bottom() * factor_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect TestWindow::inside(const QRectF& logical) const
{
    const int left = int(std::ceil(logical.left() * factor_));
    const int top = int(std::ceil(logical.top() * factor_));
    const int right = int(std::floor(logical.right() * factor_));
    const int bottom = int(std::floor(logical.bottom() * factor_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QImage TestWindow::paintAlone(const Form1& form, std::initializer_list<const char*> names) const
{
    QImage image(form.size() * factor_, QImage::Format_RGB32);
    image.setDevicePixelRatio(factor_);
    image.fill(form.palette().color(QPalette::Window));
    QPainter painter(&image);
    // In the form's order: the earlier row on top, so from the last row up.
    const auto all = form.windowlessControls();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        for (const char* name : names)
            if ((*it)->name() == QLatin1String(name))
                (*it)->paint(painter, form.palette());
    return image;
}

void TestWindow::sizeAndRatio()
{
    FormFixture form;
    QCOMPARE(form->devicePixelRatioF(), factor_);
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    QCOMPARE(image.devicePixelRatio(), factor_);
    QCOMPARE(image.size(), form->size() * factor_);
    // The logical layout is the one of scale 1.
    QCOMPARE(form->size(), QSize(417, 217));
}

void TestWindow::panelsInProportion_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::newRow("Picture2") << QByteArray("Picture2");
    QTest::newRow("Picture1") << QByteArray("Picture1");
}

void TestWindow::panelsInProportion()
{
    QFETCH(QByteArray, panel);
    FormFixture form;
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    const auto& box = form->control<PictureBox>(panel.constData());
    const QRect interior = inForm(*form, box, box.contentsRect());
    const QRect outer = inForm(*form, box, box.rect());

    // The white interior reaches the scaled edges of the panel's contents on every side.
    const QRect white = inside(interior);
    for (const QPoint corner :
         {white.topLeft(), white.topRight(), white.bottomLeft(), white.bottomRight()})
        QVERIFY2(isWhite(image.pixel(corner)),
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    for (int x = white.left(); x <= white.right(); ++x) {
        QVERIFY(isWhite(image.pixel(x, white.top())));
        QVERIFY(isWhite(image.pixel(x, white.bottom())));
    }
    // The sunken frame is drawn in the scaled band between the panel's edge and its interior,
    // above and to the left of it.
    const QRect frame = covering(QRectF(outer.topLeft(), interior.topLeft()));
    auto drawn = [&](int x, int y) { return !isWhite(image.pixel(x, y)); };
    int frameTop = 0, frameLeft = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        frameTop += drawn(white.center().x(), y);
    for (int x = frame.left(); x <= frame.right(); ++x)
        frameLeft += drawn(x, white.center().y());
    QVERIFY(frameTop >= 1 && frameLeft >= 1);
    QVERIFY(!drawn(white.center().x(), frame.bottom() + 1));
}

void TestWindow::linesInProportion_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("Line2") << QByteArray("Line2"); // the rule under the buttons
    QTest::newRow("Line1") << QByteArray("Line1"); // the fraction bar
}

void TestWindow::linesInProportion()
{
    QFETCH(QByteArray, line);
    FormFixture form;
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    const QRect ends = windowless(*form, line.constData()).geometry();
    // A horizontal line: among the device rows of its logical row, one is dark from end to end
    // wherever no control covers it (less the scaled end pixels, which a flat cap may leave
    // light).
    const QRect rows = covering(QRectF(ends.left(), ends.top(), ends.width(), 1));
    const int from = int(std::ceil(ends.left() * factor_)) + 1;
    const int to = std::min(int(std::floor(ends.right() * factor_)) - 1, image.width() - 1);
    auto uncovered = [&](int x) { return form->childAt(int(x / factor_), ends.top()) == nullptr; };
    QList<int> columns;
    for (int x = from; x <= to; ++x)
        if (uncovered(x))
            columns << x;
    QVERIFY2(columns.size() > 20 * factor_, qPrintable(QString::number(columns.size())));
    int darkRows = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        darkRows += std::all_of(columns.begin(), columns.end(),
                                [&](int x) { return isDark(image.pixel(x, y)); });
    QVERIFY2(darkRows >= 1,
             qPrintable(QStringLiteral("rows %1..%2").arg(rows.top()).arg(rows.bottom())));
    // Nothing of the line above or below its logical row.
    const int middle = columns.at(columns.size() / 2);
    for (int y : {rows.top() - 1, rows.bottom() + 1})
        QVERIFY(!isDark(image.pixel(middle, y)));
}

void TestWindow::formulaStaysInItsGap()
{
    FormFixture form;
    const WindowlessControl& label3 = windowless(*form, "Label3");
    const QImage caption = paintAlone(*form, {"Label3"});
    const QImage fraction = paintAlone(*form, {"Line1", "Label7", "Label6"});
    const QRect band = inside(label3.geometry());

    // The caption's three ideographic spaces, as the caption's own ink leaves them: the widest
    // run of inkless device columns across its box.
    auto inkInColumn = [&](const QImage& image, int x) {
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (isDark(image.pixel(x, y)))
                return true;
        return false;
    };
    int gapLeft = 0, gapRight = -1;
    for (int x = band.left(), runStart = -1; x <= band.right(); ++x) {
        if (inkInColumn(caption, x)) {
            if (runStart >= 0 && x - 1 - runStart > gapRight - gapLeft) {
                gapLeft = runStart;
                gapRight = x - 1;
            }
            runStart = -1;
        } else if (runStart < 0) {
            runStart = x;
        }
    }
    // It holds the spaces where the layout puts them, scaled, widened only by the side bearings
    // of the glyphs either side.
    const QFont font = label3.font();
    const QString text = label3.caption();
    const int left = label3.geometry().left();
    const qreal spacesLeft = factor_ * (left + layOut(text.left(8), font).width);
    const qreal spacesRight = factor_ * (left + layOut(text.left(11), font).width);
    const qreal bearing = 4 * factor_;
    QVERIFY2(gapLeft <= std::ceil(spacesLeft) && spacesLeft - bearing <= gapLeft &&
                 std::floor(spacesRight) - 1 <= gapRight && gapRight <= spacesRight + bearing,
             qPrintable(QStringLiteral("gap %1..%2, spaces %3..%4")
                            .arg(gapLeft)
                            .arg(gapRight)
                            .arg(spacesLeft)
                            .arg(spacesRight)));

    // Within the caption's band the fraction's ink falls in the gap only, and the two never
    // share a pixel.
    int fractionInk = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = 0; x < caption.width(); ++x) {
            const bool ofFraction = isDark(fraction.pixel(x, y));
            if (!ofFraction)
                continue;
            ++fractionInk;
            QVERIFY2(x >= gapLeft && x <= gapRight,
                     qPrintable(QStringLiteral("fraction ink at %1,%2 outside %3..%4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(gapLeft)
                                    .arg(gapRight)));
            QVERIFY2(!isDark(caption.pixel(x, y)),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY2(fractionInk > 20 * factor_, qPrintable(QString::number(fractionInk)));

    // The window draws the two together as they were drawn alone.
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    QStringList differing;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = gapLeft; x <= gapRight; ++x)
            if (isDark(image.pixel(x, y)) != isDark(fraction.pixel(x, y)))
                differing << QStringLiteral("%1,%2").arg(x).arg(y);
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u' ')));
}

void TestWindow::exponentAfterTheParenthesis()
{
    FormFixture form;
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    const QRect caption = inside(windowless(*form, "Label3").geometry());
    const QRect exponent = inside(windowless(*form, "Label5").geometry());
    const QRect bar = windowless(*form, "Line1").geometry();
    auto inkInColumn = [&](int x, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            if (isDark(image.pixel(x, y)))
                return true;
        return false;
    };
    // The caption's last ink is its closing parenthesis, right of the fraction.
    int parenRight = -1;
    for (int x = caption.left(); x <= caption.right(); ++x)
        if (inkInColumn(x, caption.top(), caption.bottom()))
            parenRight = x;
    QVERIFY(parenRight > (bar.right() + 1) * factor_);
    // The exponent's first ink, in its own rows right of the fraction bar.
    int exponentLeft = -1;
    for (int x = int(std::ceil((bar.right() + 1) * factor_)); x < image.width(); ++x)
        if (inkInColumn(x, exponent.top(), exponent.bottom())) {
            exponentLeft = x;
            break;
        }
    QVERIFY(exponentLeft >= 0);
    QVERIFY2(parenRight < exponentLeft,
             qPrintable(QStringLiteral("parenthesis ink to %1, exponent ink from %2")
                            .arg(parenRight)
                            .arg(exponentLeft)));
}

void TestWindow::labelsFitTheirBoxes_data()
{
    QTest::addColumn<QByteArray>("label");
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
        QTest::newRow(name) << QByteArray(name);
}

void TestWindow::labelsFitTheirBoxes()
{
    QFETCH(QByteArray, label);
    FormFixture form;
    const WindowlessControl& item = windowless(*form, label.constData());
    // A label wraps what is wider than its box: every caption must stay on its one line.
    const qreal width = layOut(item.caption(), item.font()).width;
    QVERIFY2(width <= item.geometry().width(),
             qPrintable(QStringLiteral("%1 > %2").arg(width).arg(item.geometry().width())));
}

void TestWindow::widestValueInsideItsPanel()
{
    FormFixture form;
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    PictureBox& panel = form->Picture1();
    QCOMPARE(panel.text(), QStringLiteral(" 2.71828182656035"));
    const QRect interior = inside(inForm(*form, panel, panel.contentsRect()));
    QCOMPARE(interior.width(), int(197 * factor_));

    // The last digit is drawn in the right-hand fifth of the interior...
    int rightInk = 0;
    for (int y = interior.top(); y <= interior.bottom(); ++y)
        for (int x = interior.right() - interior.width() / 5; x <= interior.right(); ++x)
            rightInk += isDark(image.pixel(x, y));
    QVERIFY2(rightInk > 5 * factor_, qPrintable(QString::number(rightInk)));
    // ...and ends before its last column: the panel's clip has cut nothing off.
    for (int y = interior.top(); y <= interior.bottom(); ++y)
        QVERIFY2(isWhite(image.pixel(interior.right(), y)),
                 qPrintable(QStringLiteral("%1,%2").arg(interior.right()).arg(y)));
}

void TestWindow::captionsFit_data()
{
    QTest::addColumn<QByteArray>("control");
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Option1", "Option2",
                             "Option3", "Option4"})
        QTest::newRow(name) << QByteArray(name);
}

void TestWindow::captionsFit()
{
    QFETCH(QByteArray, control);
    FormFixture form;
    auto* button = dynamic_cast<QAbstractButton*>(form->findControl(control.constData()));
    QVERIFY(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect room = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, button);
    // Measured on the widget, whose metrics are those of the scaled screen.
    const qreal width = QFontMetricsF(button->font(), button).horizontalAdvance(button->text());
    QVERIFY2(width <= room.width(), qPrintable(QStringLiteral("%1 needs %2, has %3")
                                                   .arg(button->text())
                                                   .arg(width)
                                                   .arg(room.width())));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
