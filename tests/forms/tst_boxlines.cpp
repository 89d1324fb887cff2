// SPDX-License-Identifier: MIT
//
// A message box lays out its message as on a desktop wherever the box, the message unwrapped,
// fits the screen: QMessageBox alone wraps it at half the screen's width, which on a narrow
// screen (a page's canvas) breaks a line that a desktop shows whole. A message that a desktop
// wraps (its box wider than 500 px), or wider than the screen, still wraps, and the box stays on
// the screen. Run on a narrow screen and on a desktop's.

#include "app/Form1Description.h"
#include "forms/runtime/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestBoxLines : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestBoxLines::lines_data()
{
    QTest::addColumn<QString>("message");
    const QString countAtEnd = QString::fromUtf16(kCountAtEndMessage);
    QTest::newRow("the count's end") << countAtEnd;
    QTest::newRow("the exit question") << QString::fromUtf16(kExitQuestion);
    QTest::newRow("a third longer") << countAtEnd + countAtEnd.left(8);
    QTest::newRow("twice as long") << countAtEnd + countAtEnd;
    QTest::newRow("wider than any screen here") << countAtEnd.repeated(5);
}

void TestBoxLines::lines()
{
    QFETCH(QString, message);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool seen = false;
    int labelHeight = 0, lineSpacing = 0, textWidth = 0, besideText = 0, boxWidth = 0;
    // Looked at once it is open, and closed whatever it shows.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen = true;
            labelHeight = label->height();
            lineSpacing = label->fontMetrics().lineSpacing();
            textWidth = label->fontMetrics().horizontalAdvance(message);
            besideText = box->width() - label->contentsRect().width();
            boxWidth = box->frameGeometry().width();
        }
        box->accept();
    });
    MsgBox(message, MsgBoxStyle::Information, QString::fromUtf16(kProgramTitle));
    QVERIFY2(seen, "no box with its message was shown");
    // As wide as a desktop's box may be before QMessageBox wraps its message.
    const int desktopWidth = 500;
    const bool fits = textWidth + besideText <= qMin(screen.width(), desktopWidth);
    // On the narrow screen the box at the count's end is what shows the rule: wider than half
    // the screen, narrower than the whole.
    if (QTest::currentDataTag() == QLatin1String("the count's end") && screen.width() < 640)
        QVERIFY2(fits && 2 * (textWidth + besideText) > screen.width(), "not between the limits");
    const QString seenText = QStringLiteral("text %1 px beside %2 px on a %3 px screen, box %4 "
                                            "px, label %5 px high, lines %6 px")
                                 .arg(textWidth)
                                 .arg(besideText)
                                 .arg(screen.width())
                                 .arg(boxWidth)
                                 .arg(labelHeight)
                                 .arg(lineSpacing);
    qInfo("%s", qPrintable(seenText));
    if (fits)
        QVERIFY2(labelHeight < 2 * lineSpacing, qPrintable(QStringLiteral("one line: ") + seenText));
    else
        QVERIFY2(labelHeight >= 2 * lineSpacing, qPrintable(QStringLiteral("wrapped: ") + seenText));
    QVERIFY2(boxWidth <= screen.width(), qPrintable(seenText));
}

QTEST_MAIN(TestBoxLines)
#include "tst_boxlines.moc"
