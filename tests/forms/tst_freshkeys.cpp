// SPDX-License-Identifier: MIT
//
// A key held down when a message box opens keeps pressing by auto-repeat; the box must not take
// those presses for an answer. A key pressed while the box is open answers it.

#include "forms/runtime/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace {
struct KeyStep {
    QEvent::Type type;
    ulong time;
    bool markedRepeat; // what Qt's platform layer said of it
};

// "-700r +700r -740 +1500": release or press, its time stamp, r when Qt marked it a repeat.
QList<KeyStep> parseSteps(const QString& steps)
{
    QList<KeyStep> parsed;
    for (QString step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool marked = step.endsWith(QLatin1Char('r'));
        if (marked)
            step.chop(1);
        parsed.push_back({step.startsWith(QLatin1Char('+')) ? QEvent::KeyPress : QEvent::KeyRelease,
                          step.mid(1).toULong(), marked});
    }
    return parsed;
}

// Delivered as the platform delivers a key: the shortcut override first, then the key itself.
void sendKey(QWidget* target, int key, const KeyStep& step)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    if (step.type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(target, step.time, key, Qt::NoModifier, text,
                                     step.markedRepeat))
        return;
    QKeyEvent event(step.type, key, Qt::NoModifier, text, step.markedRepeat);
    event.setTimestamp(step.time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}
} // namespace

class TestFreshKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { watchKeyReleases(); }
    void keysToAnOpenBox_data();
    void keysToAnOpenBox();
};

void TestFreshKeys::keysToAnOpenBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("before"); // what the window got before the box opened
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("answer"); // 0: the box stays open

    const int question = MsgBoxStyle::YesNo;
    const int message = MsgBoxStyle::OKOnly | MsgBoxStyle::Information;
    const int yes = MsgBoxResult::Yes;
    const int ok = MsgBoxResult::OK;
    const int enter = Qt::Key_Return;
    const int space = Qt::Key_Space;
    // The key went down before the box opened; what reaches the box are its repeats.
    QTest::newRow("held Enter, repeats marked") << question << enter << ""
                                                << "-700r +700r -740r +740r -770" << 0;
    QTest::newRow("held Enter, repeats unmarked") << question << enter << ""
                                                  << "-700 +700 -740 +740 -770" << 0;
    // A button answers Space on its release: an unmarked repeat's release opens the box.
    QTest::newRow("held Space, box opened by the repeat's release")
        << question << space << "+100 -700"
        << "+700 -740 +740 -770" << 0;
    QTest::newRow("held Space, repeats unmarked") << question << space << ""
                                                  << "-700 +700 -740 +740 -770" << 0;
    QTest::newRow("held Space, repeats marked") << question << space << ""
                                                << "-700r +700r -740r +740r -770" << 0;
    QTest::newRow("held Enter, message") << message << enter << ""
                                         << "-700 +700 -740 +740 -770" << 0;
    // Pressed while the box is open.
    QTest::newRow("Enter") << question << enter << ""
                           << "+1500 -1550" << yes;
    QTest::newRow("Space") << question << space << ""
                           << "+1500 -1550" << yes;
    QTest::newRow("Enter after a held Enter") << question << enter << ""
                                              << "-700 +700 -770 +1500" << yes;
    QTest::newRow("Space after a held Space") << question << space << "+100 -700"
                                              << "+700r -770 +1500 -1550" << yes;
    QTest::newRow("Enter, message") << message << enter << ""
                                    << "+1500 -1550" << ok;
}

void TestFreshKeys::keysToAnOpenBox()
{
    QFETCH(int, style);
    QFETCH(int, key);
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(int, answer);
    const QList<KeyStep> parsed = parseSteps(steps);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const KeyStep& step : parseSteps(before))
        sendKey(&window, key, step);

    bool sent = false;
    bool openAfterKeys = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (sent || !box || !box->isVisible() || !box->focusWidget())
            return;
        sent = true;
        for (const KeyStep& step : parsed)
            if (box->isVisible())
                sendKey(box->focusWidget(), key, step);
        openAfterKeys = box->isVisible();
        if (openAfterKeys)
            box->button(style == MsgBoxStyle::YesNo ? QMessageBox::No : QMessageBox::Ok)->click();
    });
    poll.start(5);
    const int result = MsgBox(QStringLiteral("?"), style, QStringLiteral("title"));
    poll.stop();

    QVERIFY(sent);
    QCOMPARE(openAfterKeys, answer == 0);
    if (answer != 0)
        QCOMPARE(result, answer);
}

QTEST_MAIN(TestFreshKeys)
#include "tst_freshkeys.moc"
