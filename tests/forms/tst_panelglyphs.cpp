// SPDX-License-Identifier: MIT
// The panels draw numbers from cached glyphs; what reaches the screen must be what drawText
// draws, pixel for pixel, kerned pairs included.
#include "FormFixture.h"

#include "forms/NumberGlyphs.h"
#include "forms/PictureBox.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>

#include <cstdint>

namespace {
// Counts the pixels that are not pure white. Two blank images compare equal, so the tests use this
// to make sure that the reference has something on it.
int inkOf(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

enum class Way { Glyphs, DrawText };

QImage drawn(const QFont& font, const QString& text, Way way)
{
    // RGB32 has no alpha channel, so the images can differ in colour only.
    QImage image(260, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    // drawText takes the left end of the baseline, not the top of the text, hence the ascent; both
    // ways start from this same point.
    const QPoint baseline(1, QFontMetrics(painter.font()).ascent() + 1);
    if (way == Way::Glyphs) {
        // A new object for each image, so no glyph cached for another row's font can be reused.
        NumberGlyphs glyphs;
        // A refusal becomes a null image, which callers can tell from a drawn one.
        if (!glyphs.draw(painter, image, baseline, text.toStdString()))
            return {};
    } else {
        painter.drawText(baseline, text);
    }
    return image;
}

// A panel as it would look had its number been drawn with drawText.
class DrawTextPanel : public QFrame {
public:
    // Copies the look once, at construction; later changes to the model panel are not followed.
    DrawTextPanel(const PictureBox& model, QString text) : text_(std::move(text))
    {
        setFrameStyle(model.frameStyle());
        setPalette(model.palette());
        setFont(model.font());
        setAutoFillBackground(true);
        resize(model.size());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        // Naming the Active group keeps the colour independent of whether the window is active,
        // which this panel, grabbed without being shown, is not.
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(contentsRect().topLeft() + QPoint(0, QFontMetrics(font()).ascent()),
                         text_);
    }

private:
    QString text_;
};
} // namespace

class TestPanelGlyphs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void sameAsDrawText_data();
    void sameAsDrawText();
    void otherCharactersAreLeftToDrawText();
    void panelSameAsDrawText_data();
    void panelSameAsDrawText();
};

void TestPanelGlyphs::sameAsDrawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stretch"); // of the panel's font; 0 keeps it as the window has it
    const QStringList texts{"11",
                            " 1",
                            " 2",
                            " 2.25",
                            " 10003",
                            " 2147483647",
                            " 2147480000",
                            " 2.71828182656035",
                            " 2.71828239489518",
                            " 2.5937424601",
                            "-1.5",
                            " 1111111111",
                            " 0.7171"};
    // 13 texts at three stretches give 39 rows. The quotes in the row name make a leading space
    // visible.
    for (const int stretch : {0, 93, 120})
        for (const QString& text : texts)
            QTest::addRow("\"%s\" stretch %d", qPrintable(text), stretch) << text << stretch;
}

void TestPanelGlyphs::sameAsDrawText()
{
    QFETCH(QString, text);
    QFETCH(int, stretch);
    // The window stays unshown; only its panel's font is needed.
    FormFixture form(false);
    QFont font = form->Picture1().font();
    if (stretch)
        font.setStretch(stretch);
    const QImage reference = drawn(font, text, Way::DrawText);
    const QImage fast = drawn(font, text, Way::Glyphs);
    // Checked first, so that a refusal is reported as such and not as a difference between images.
    QVERIFY2(!fast.isNull(), "the glyphs declined a number");
    QVERIFY(inkOf(reference) > 0);
    QCOMPARE(fast, reference);
}

// One character outside the set is enough to refuse the whole text, even if it holds digits too,
// as " 1e+30" does.
void TestPanelGlyphs::otherCharactersAreLeftToDrawText()
{
    FormFixture form(false);
    QVERIFY(drawn(form->Picture1().font(), QStringLiteral(" 1e+30"), Way::Glyphs).isNull());
    QVERIFY(drawn(form->Picture1().font(), QStringLiteral(" inf"), Way::Glyphs).isNull());
}

void TestPanelGlyphs::panelSameAsDrawText_data()
{
    QTest::addColumn<bool>("count"); // the count panel, else the value panel
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("count 11") << true << 11.0 << " 11";
    QTest::newRow("count 2147483647") << true << 2147483647.0 << " 2147483647";
    QTest::newRow("value 2") << false << 2.0 << " 2";
    // The panel prints 15 significant digits: 2.7182818265603474 is rounded up to
    // 2.71828182656035, after a space for the sign.
    QTest::newRow("value 2.71828182656035") << false << 2.7182818265603474 << " 2.71828182656035";
}

void TestPanelGlyphs::panelSameAsDrawText()
{
    QFETCH(bool, count);
    QFETCH(double, number);
    QFETCH(QString, text);
    FormFixture form;
    PictureBox& panel = count ? form->Picture2() : form->Picture1();
    panel.Cls();
    panel.SetCurrentX(1.0f);
    panel.SetCurrentY(1.0f);
    // The argument's type picks the Print overload, so the count is cast back to an integer. A
    // double holds 2147483647 exactly, and the shared column loses nothing.
    if (count)
        panel.Print(static_cast<std::int32_t>(number));
    else
        panel.Print(number);
    // The text is settled before the pixels, so a mismatch further down lies in the drawing and
    // not in the number's format.
    QCOMPARE(panel.text(), text);
    // Printing may leave a repaint pending, so the panel is grabbed only once that has been done.
    QTRY_VERIFY(!panel.repaintPending());
    const QImage shown = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    DrawTextPanel reference(panel, text);
    const QImage expected = reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(inkOf(expected) > 0);
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestPanelGlyphs)
#include "tst_panelglyphs.moc"
