// SPDX-License-Identifier: MIT
//
// A key held down when a message box opens keeps pressing by auto-repeat; the box must not take
// those presses for an answer. A key pressed while the box is open answers it, however short
// the press, and whatever came late of the key that answered the box before.

#include "forms/runtime/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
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
    QTest::addColumn<bool>("serverTimes"); // the times are the window system's (X11), not Qt's

    const int question = MsgBoxStyle::YesNo;
    const int message = MsgBoxStyle::OKOnly | MsgBoxStyle::Information;
    const int yes = MsgBoxResult::Yes;
    const int ok = MsgBoxResult::OK;
    const int enter = Qt::Key_Return;
    const int space = Qt::Key_Space;
    const bool x11 = true;
    const bool windows = false;
    // The key went down before the box opened; what reaches the box are its repeats.
    QTest::newRow("held Enter, repeats marked") << question << enter << ""
                                                << "-700r +700r -740r +740r -770" << 0 << x11;
    QTest::newRow("held Enter, repeats unmarked") << question << enter << ""
                                                  << "-700 +700 -740 +740 -770" << 0 << x11;
    // A button answers Space on its release: an unmarked repeat's release opens the box.
    QTest::newRow("held Space, box opened by the repeat's release")
        << question << space << "+100 -700"
        << "+700 -740 +740 -770" << 0 << x11;
    QTest::newRow("held Space, repeats unmarked") << question << space << ""
                                                  << "-700 +700 -740 +740 -770" << 0 << x11;
    QTest::newRow("held Space, repeats marked") << question << space << ""
                                                << "-700r +700r -740r +740r -770" << 0 << x11;
    QTest::newRow("held Enter, message") << message << enter << ""
                                         << "-700 +700 -740 +740 -770" << 0 << x11;
    // Pressed while the box is open.
    QTest::newRow("Enter") << question << enter << ""
                           << "+1500 -1550" << yes << x11;
    QTest::newRow("Space") << question << space << ""
                           << "+1500 -1550" << yes << x11;
    QTest::newRow("Enter after a held Enter") << question << enter << ""
                                              << "-700 +700 -770 +1500" << yes << x11;
    QTest::newRow("Space after a held Space") << question << space << "+100 -700"
                                              << "+700r -770 +1500 -1550" << yes << x11;
    QTest::newRow("Enter, message") << message << enter << ""
                                    << "+1500 -1550" << ok << x11;

    // A tap whose press and release carry one time, on a box opened after a box that a tap
    // answered: the release of that answer may come late, after the box it answered has gone.
    QTest::newRow("X11: a tap after a tap") << question << enter << "+1500 -1500"
                                            << "+3000 -3000" << yes << x11;
    QTest::newRow("X11: a tap after a tap whose release came late")
        << question << enter << "+1500" << "-1500 +3000 -3000" << yes << x11;
    // Qt's Windows platform stamps each key with the time it handles it: a late release
    // handled just before the fresh press carries the press's time.
    QTest::newRow("Windows: a tap after a tap whose release came late")
        << question << enter << "+1500" << "-3000 +3000 -3000" << yes << windows;
    QTest::newRow("Windows: a tap after a tap") << question << enter << "+1500 -1500"
                                                << "+3000 -3000" << yes << windows;
    QTest::newRow("Windows: Space after a tap whose release came late")
        << question << space << "+1500" << "-3000 +3000 -3000" << yes << windows;
    // Windows repeats a held key as presses that Qt marks, each after a marked release.
    QTest::newRow("Windows: held Enter") << question << enter << ""
                                         << "-700r +700r -740r +740r" << 0 << windows;
    QTest::newRow("Windows: held Space") << question << space << "+100"
                                         << "-700r +700r -740r +740r -770" << 0 << windows;
    QTest::newRow("Windows: Enter after a held Enter")
        << question << enter << "" << "-700r +700r -770 +1500" << yes << windows;
}

void TestFreshKeys::keysToAnOpenBox()
{
    QFETCH(int, style);
    QFETCH(int, key);
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(int, answer);
    QFETCH(bool, serverTimes);
    const QList<KeyStep> parsed = parseSteps(steps);
    setKeyTimesFromWindowSystem(serverTimes);
    const auto resetTimes = qScopeGuard([] { setKeyTimesFromWindowSystem(std::nullopt); });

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
