// SPDX-License-Identifier: MIT
// The window drawn at a fractional and at a whole scale factor (QT_SCALE_FACTOR): everything
// in the same proportions as at scale 1, and no text cut off or run into its neighbours.
#include "FormFixture.h"
#include "Rendering.h"

#include "forms/CommandButton.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"
#include "forms/WindowlessControl.h"

#include <QFontMetricsF>
#include <QPainter>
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
} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeAndRatio();
    void panelsInProportion_data();
    void panelsInProportion();
    void linesInProportion_data();
    void linesInProportion();
    void formulaStaysInItsGap();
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

void TestHighDpi::initTestCase()
{
    FormFixture::initializePlatform();
    factor_ = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    if (factor_ <= 1)
        QSKIP("set QT_SCALE_FACTOR to a factor above 1");
}

QImage TestHighDpi::render(FormFixture& form) const
{
    form->Picture1().Print(2.7182818265603474);
    if (!QTest::qWaitFor([&] { return !form->Picture1().repaintPending(); }, 1000))
        return {};
    const QPixmap shot = form->grab();
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(shot.devicePixelRatio());
    return image;
}

QRect TestHighDpi::covering(const QRectF& logical) const
{
    const int left = int(std::floor(logical.left() * factor_));
    const int top = int(std::floor(logical.top() * factor_));
    const int right = int(std::ceil(logical.right() * factor_));
    const int bottom = int(std::ceil(logical.bottom() * factor_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect TestHighDpi::inside(const QRectF& logical) const
{
    const int left = int(std::ceil(logical.left() * factor_));
    const int top = int(std::ceil(logical.top() * factor_));
    const int right = int(std::floor(logical.right() * factor_));
    const int bottom = int(std::floor(logical.bottom() * factor_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QImage TestHighDpi::paintAlone(const Form1& form, std::initializer_list<const char*> names) const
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

void TestHighDpi::sizeAndRatio()
{
    FormFixture form;
    QCOMPARE(form->devicePixelRatioF(), factor_);
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    image.save(QStringLiteral(EAPPROX_BUILD_DIR "/window@%1x.png").arg(factor_));
    QCOMPARE(image.devicePixelRatio(), factor_);
    QCOMPARE(image.size(), form->size() * factor_);
    // The logical layout is the one of scale 1.
    QCOMPARE(form->size(), QSize(417, 217));
}

void TestHighDpi::panelsInProportion_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::newRow("Picture2") << QByteArray("Picture2");
    QTest::newRow("Picture1") << QByteArray("Picture1");
}

void TestHighDpi::panelsInProportion()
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

void TestHighDpi::linesInProportion_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("Line2") << QByteArray("Line2"); // the rule under the buttons
    QTest::newRow("Line1") << QByteArray("Line1"); // the fraction bar
}

void TestHighDpi::linesInProportion()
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

void TestHighDpi::formulaStaysInItsGap()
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

void TestHighDpi::widestValueInsideItsPanel()
{
    FormFixture form;
    const QImage image = render(form);
    QVERIFY(!image.isNull());
    PictureBox& panel = form->Picture1();
    QCOMPARE(panel.text(), QStringLiteral(" 2.71828182656035"));
    const QRect interior = inside(inForm(*form, panel, panel.contentsRect()));

    // The last digit is drawn in the right-hand tenth of the interior...
    int rightInk = 0;
    for (int y = interior.top(); y <= interior.bottom(); ++y)
        for (int x = interior.right() - interior.width() / 10; x <= interior.right(); ++x)
            rightInk += isDark(image.pixel(x, y));
    QVERIFY2(rightInk > 5 * factor_, qPrintable(QString::number(rightInk)));
    // ...and ends before its last column: the panel's clip has cut nothing off.
    for (int y = interior.top(); y <= interior.bottom(); ++y)
        QVERIFY2(isWhite(image.pixel(interior.right(), y)),
                 qPrintable(QStringLiteral("%1,%2").arg(interior.right()).arg(y)));
}

void TestHighDpi::captionsFit_data()
{
    QTest::addColumn<QByteArray>("control");
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Option1", "Option2",
                             "Option3", "Option4"})
        QTest::newRow(name) << QByteArray(name);
}

void TestHighDpi::captionsFit()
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

QTEST_MAIN(TestHighDpi)
#include "tst_hidpi.moc"
