// SPDX-License-Identifier: MIT
// The window under a dark colour scheme, read from its pixels: the white panels and the white
// labels beside them keep black text, while what stands on the scheme's own colours follows the
// scheme. Offscreen the scheme is a dark palette given to the application (at start, or switched
// to while the window is up); run with QT_QPA_PLATFORMTHEME=gtk3 on an X server, it is the GTK
// theme's dark variant as a desktop gives it.
#include "FormDriver.h"
#include "FormFixture.h"

#include "forms/WindowlessControl.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPalette>

#include <algorithm>

namespace {
QPalette darkPalette()
{
    QPalette dark;
    const QColor ground(45, 45, 45), text(240, 240, 240);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, ground);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, QColor(53, 53, 53));
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Light, QColor(80, 80, 80));
        dark.setColor(group, QPalette::Midlight, QColor(65, 65, 65));
        dark.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        dark.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        dark.setColor(group, QPalette::Shadow, QColor(0, 0, 0));
    }
    return dark;
}

bool isDarkScheme(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 100 &&
           palette.color(QPalette::WindowText).lightness() > 180;
}

// The pixels of a box that differ from its ground: the text drawn on it.
struct Ink {
    int pixels = 0;
    int darkest = 255;
    int lightest = 0;
};

Ink inkIn(const QImage& image, const QRect& box, QRgb ground)
{
    Ink ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == ground)
                continue;
            ++ink.pixels;
            ink.darkest = std::min(ink.darkest, qGray(pixel));
            ink.lightest = std::max(ink.lightest, qGray(pixel));
        }
    return ink;
}

// Where a control lies in the window's own pixels (the window is grabbed at scale 1).
QRect boxOf(const Form1& form, const QByteArray& name)
{
    Control* control = form.findControl(name.constData());
    if (auto* item = dynamic_cast<WindowlessControl*>(control)) {
        // A label lies beneath the controls; the panel beside it overlaps its right edge.
        QRect box = item->geometry();
        for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->geometry().intersects(box) &&
                child->geometry().left() > box.left())
                box.setRight(std::min(box.right(), child->geometry().left() - 1));
        return box;
    }
    auto* frame = dynamic_cast<QFrame*>(control);
    Q_ASSERT_X(frame, "boxOf", name.constData());
    return frame->contentsRect().translated(frame->mapTo(&form, QPoint(0, 0)));
}

QImage shotOf(Form1& form)
{
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestDarkScheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fixedGroundKeepsStandardText_data();
    void fixedGroundKeepsStandardText();
    void themedTextFollowsScheme_data();
    void themedTextFollowsScheme();

private:
    void addSchemeRows(std::initializer_list<const char*> controls);
    // The window after a short run, with both panels showing a number, under the dark scheme.
    QImage runUnderDarkScheme(FormFixture& form, bool switchedWhileUp);

    bool desktopTheme_ = false;
};

void TestDarkScheme::initTestCase()
{
    FormFixture::initializePlatform();
    desktopTheme_ = qgetenv("QT_QPA_PLATFORMTHEME") == "gtk3";
    if (!desktopTheme_)
        return;
    const QString plugin = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
                               .filePath(QStringLiteral("platformthemes/libqgtk3.so"));
    if (!QFileInfo::exists(plugin)) {
        // A machine set up for the tests has it; elsewhere its absence only leaves this out.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL(qPrintable(plugin + QStringLiteral(" is missing (qt6-gtk-platformtheme)")));
        QSKIP("qt6-gtk-platformtheme is not installed");
    }
    // Without this the rows below would only see a light scheme.
    QVERIFY2(isDarkScheme(QApplication::palette()),
             qPrintable(QStringLiteral("the GTK theme gave no dark scheme: window %1, text %2")
                            .arg(QApplication::palette().color(QPalette::Window).name(),
                                 QApplication::palette().color(QPalette::WindowText).name())));
}

void TestDarkScheme::addSchemeRows(std::initializer_list<const char*> controls)
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<bool>("switchedWhileUp");
    for (const char* name : controls) {
        QTest::addRow("%s, dark from the start", name) << QByteArray(name) << false;
        // The desktop's theme is what it is; a palette switch is tried offscreen only.
        if (!desktopTheme_)
            QTest::addRow("%s, switched to dark", name) << QByteArray(name) << true;
    }
}

QImage TestDarkScheme::runUnderDarkScheme(FormFixture& form, bool switchedWhileUp)
{
    click(form->Command1());
    for (int i = 0; i < 1234; ++i)
        tick(*form);
    click(form->Command2());
    if (switchedWhileUp) {
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
    }
    if (!QTest::qWaitFor([&] {
            return !form->Picture1().repaintPending() && !form->Picture2().repaintPending();
        }))
        return {};
    return shotOf(*form);
}

void TestDarkScheme::fixedGroundKeepsStandardText_data()
{
    addSchemeRows({"Picture2", "Picture1", "Label2", "Label1"});
}

void TestDarkScheme::fixedGroundKeepsStandardText()
{
    QFETCH(QByteArray, control);
    QFETCH(bool, switchedWhileUp);
    const QPalette before = QApplication::palette();
    if (!desktopTheme_ && !switchedWhileUp)
        QApplication::setPalette(darkPalette());
    FormFixture form;
    const QImage shot = runUnderDarkScheme(form, switchedWhileUp);
    QApplication::setPalette(before);
    QVERIFY(!shot.isNull());
    QVERIFY(isDarkScheme(form->palette()));
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 1234"));

    const QRect box = boxOf(*form, control);
    QCOMPARE(shot.pixel(box.topLeft()), qRgb(255, 255, 255));
    const Ink ink = inkIn(shot, box, qRgb(255, 255, 255));
    // A few digits or two characters' worth of strokes, and their cores black: the scheme's
    // light text (grey 240 on the white) would leave the darkest pixel near 240.
    QVERIFY2(ink.pixels > 40, qPrintable(QString::number(ink.pixels)));
    QVERIFY2(ink.darkest <= 40, qPrintable(QStringLiteral("darkest ink %1").arg(ink.darkest)));
}

void TestDarkScheme::themedTextFollowsScheme_data()
{
    addSchemeRows({"Label3", "Label7", "Label4"});
}

void TestDarkScheme::themedTextFollowsScheme()
{
    QFETCH(QByteArray, control);
    QFETCH(bool, switchedWhileUp);
    const QPalette before = QApplication::palette();
    if (!desktopTheme_ && !switchedWhileUp)
        QApplication::setPalette(darkPalette());
    FormFixture form;
    const QImage shot = runUnderDarkScheme(form, switchedWhileUp);
    QApplication::setPalette(before);
    QVERIFY(!shot.isNull());

    // The formula stands on the window's own ground and is drawn in the scheme's text colour.
    const QRect box = boxOf(*form, control);
    const QRgb ground = form->palette().color(QPalette::Window).rgb();
    QCOMPARE(shot.pixel(box.topLeft()), ground);
    const Ink ink = inkIn(shot, box, ground);
    QVERIFY2(ink.pixels > 10, qPrintable(QString::number(ink.pixels)));
    const int text = form->palette().color(QPalette::WindowText).lightness();
    QVERIFY2(ink.lightest >= text - 40,
             qPrintable(QStringLiteral("lightest ink %1, text %2").arg(ink.lightest).arg(text)));
}

QTEST_MAIN(TestDarkScheme)
#include "tst_darkscheme.moc"
