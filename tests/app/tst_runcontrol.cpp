// SPDX-License-Identifier: MIT
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"
#include "Reference.h"

#include "testing/ApproxStateTesting.h"

#include <QAccessible>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t kMs = 1'000'000;

// The count after each tick, in the order the ticks came.
struct TickLog {
    explicit TickLog(Form1& form)
    {
        // Connected after the window's own handler, so each entry sees the tick done.
        QObject::connect(&form.Timer1(), &Timer::timer, &form,
                         [this, &form] { counts.push_back(form.state().n()); });
    }
    QList<std::int32_t> counts;
};

// Moves the timer's clock on when the first event of a click reaches the button, before the
// timer sees that event.
class ClockMovesOnArrival : public QObject {
public:
    ClockMovesOnArrival(QObject& target, std::int64_t by) : target_(&target), by_(by)
    {
        // Installed after the running timer's filter, so it sees each event first.
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target_ && by_ && event->type() == QEvent::Timer) {
            FormFixture::clockNs += by_;
            by_ = 0;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject* target_;
    std::int64_t by_;
};

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int nonWhitePixels(QWidget& panel)
{
    const QImage image = panel.grab().toImage();
    const QRect inside = qobject_cast<QFrame*>(&panel)->contentsRect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}
} // namespace

class TestRunControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void startupState();
    void statesAfterClicks_data();
    void statesAfterClicks();
    void disabledButtonsIgnoreClicks();
    void firstFiveTicks_data();
    void firstFiveTicks();
    void speedChangeAppliesFromTheNextTick();
    void stopAndStartResume();
    void endOfTheCount_data();
    void endOfTheCount();
    void panelKeepsItsNumberAcrossRepaints();
    void oneTickPerElapsedIntervalInOrder();
    void inputRunsTheDueTicksFirst_data();
    void inputRunsTheDueTicksFirst();
    void endOfTheCountStopsAtItsInterval();
    void realTimerTicksAndPanelsAgree_data();
    void realTimerTicksAndPanelsAgree();
    void failingSetSkipsTheRestAndEnds_data();
    void failingSetSkipsTheRestAndEnds();
    void failureInsideTheTickLeavesWhatWasDone();
    void closingTheWindowEndsInEveryState_data();
    void closingTheWindowEndsInEveryState();
};

void TestRunControl::startupState()
{
    FormFixture form;
    QCOMPARE(flagsOf(*form), kIdle);
    QCOMPARE(form->state().n(), 0);
    QCOMPARE(form->Option3().Value(), vbTrue);
    for (int i : {1, 2, 4})
        QCOMPARE(option(*form, i).Value(), vbFalse);
    QVERIFY(form->Picture1().text().isEmpty());
    QVERIFY(form->Picture2().text().isEmpty());
}

void TestRunControl::statesAfterClicks_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<int>("n");
    QTest::newRow("start") << "1" << 0 << kRunning << 0;
    QTest::newRow("start, ticks") << "1" << 3 << kRunning << 3;
    QTest::newRow("stop before the first tick") << "12" << 0 << kPaused << 0;
    QTest::newRow("start, stop, start") << "121" << 2 << kRunning << 4;
    QTest::newRow("start, stop") << "12" << 2 << kPaused << 2;
}

void TestRunControl::statesAfterClicks()
{
    QFETCH(QString, clicks);
    QFETCH(int, ticks);
    QFETCH(Flags, flags);
    QFETCH(int, n);
    FormFixture form;
    for (QChar c : clicks) {
        click(c == u'1' ? form->Command1() : form->Command2());
        if (c == u'1')
            for (int i = 0; i < ticks; ++i)
                tick(*form);
    }
    QCOMPARE(flagsOf(*form), flags);
    QCOMPARE(form->state().n(), n);
    QCOMPARE(form->Picture2().text().isEmpty(), n == 0);
}

void TestRunControl::disabledButtonsIgnoreClicks()
{
    FormFixture form;
    click(form->Command1());
    // In Running only stop can be clicked: start, exit and initialize do nothing.
    QSignalSpy chimes(&form->MMControl1(), &MMControl::propertySet);
    click(form->Command1());
    click(form->Command3());
    click(form->Command4());
    QCOMPARE(flagsOf(*form), kRunning);
    QCOMPARE(chimes.count(), 0);
    QVERIFY(!form.endStatus);
}

void TestRunControl::firstFiveTicks_data()
{
    QTest::addColumn<int>("optionNumber");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("低速 step 1") << 3 << QList<int>{1, 2, 3, 4, 5}
                                 << QStringList{" 2", " 2.25", " 2.37037037037037", " 2.44140625",
                                                " 2.48832"};
    QTest::newRow("中速 step 10") << 2 << QList<int>{10, 20, 30, 40, 50}
                                  << QStringList{" 2.5937424601", " 2.65329770514442",
                                                 " 2.6743187758703", " 2.68506383838996",
                                                 " 2.69158802907361"};
    QTest::newRow("高速 step 100")
        << 1 << QList<int>{100, 200, 300, 400, 500}
        << QStringList{" 2.70481382942153", " 2.71151712292932", " 2.71376515794278",
                       " 2.71489174438123", " 2.71556852065173"};
    QTest::newRow("光速 step 10000")
        << 4 << QList<int>{10000, 20000, 30000, 40000, 50000}
        << QStringList{" 2.71814592682493", " 2.71821387453362", " 2.71823652514587",
                       " 2.71824785070851", " 2.71825464612673"};
}

void TestRunControl::firstFiveTicks()
{
    QFETCH(int, optionNumber);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, values);
    FormFixture form;
    click(option(*form, optionNumber));
    click(form->Command1());
    for (int i = 0; i < 5; ++i) {
        tick(*form);
        QCOMPARE(form->Picture2().text(), QStringLiteral(" %1").arg(counts[i]));
        QCOMPARE(form->Picture1().text(), values[i]);
    }
}

void TestRunControl::speedChangeAppliesFromTheNextTick()
{
    FormFixture form;
    click(form->Command1());
    for (int i = 0; i < 3; ++i)
        tick(*form);
    QCOMPARE(form->state().n(), 3);
    click(form->Option4());
    QCOMPARE(form->state().n(), 3); // nothing happens until the tick
    tick(*form);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 10003"));
    QCOMPARE(form->Picture1().text(), QStringLiteral(" 2.71814596757692"));
}

void TestRunControl::stopAndStartResume()
{
    FormFixture form;
    click(form->Command1());
    tick(*form);
    tick(*form);
    click(form->Command2());
    const QString upper = form->Picture2().text();
    const QString lower = form->Picture1().text();
    click(form->Option2()); // a speed change in Paused
    QCOMPARE(form->Picture2().text(), upper);
    QCOMPARE(form->Picture1().text(), lower);
    click(form->Command1());
    tick(*form);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 12"));
}

void TestRunControl::endOfTheCount_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("optionNumber");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("step 10000 at its last count") << 2147470000 << 4 << " 2147480000"
                                                  << " 2.71828239489518";
    QTest::newRow("step 1 at 2147483647") << 2147483646 << 3 << " 2147483647"
                                          << " 2.71828182656035";
    QTest::newRow("step 100 at its last count")
        << 2147483500 << 1 << " 2147483600" << Reference::valueText(2147483600);
}

void TestRunControl::endOfTheCount()
{
    QFETCH(int, start);
    QFETCH(int, optionNumber);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    FormFixture form;
    click(option(*form, optionNumber));
    click(form->Command1());
    ApproxStateTesting::setCount(form->state(), start);
    tick(*form);
    QCOMPARE(form->Picture2().text(), upper);
    QCOMPARE(form->Picture1().text(), lower);

    BoxAnswerer answerer(QMessageBox::Ok);
    tick(*form);
    QVERIFY(answerer.answered);
    QCOMPARE(answerer.title, QStringLiteral("自然対数の底ｅの近似"));
    QCOMPARE(answerer.text, QStringLiteral("ｎをこれ以上増やせないため、計算を停止しました。"));
    QCOMPARE(answerer.icon, QMessageBox::Information);
    QCOMPARE(answerer.buttons.size(), 1);
    // The run stops as the stop button stops it; the count and both panels keep their values.
    QCOMPARE(flagsOf(*form), kPaused);
    QCOMPARE(form->Picture2().text(), upper);
    QCOMPARE(form->Picture1().text(), lower);
    QVERIFY(!form.endStatus);

    // A smaller step still fits when there is room for it.
    if (optionNumber == 4) {
        click(form->Option3());
        click(form->Command1());
        tick(*form);
        QCOMPARE(form->Picture2().text(), QStringLiteral(" 2147480001"));
    }
}

void TestRunControl::panelKeepsItsNumberAcrossRepaints()
{
    FormFixture form;
    click(form->Command1());
    tick(*form);
    click(form->Command2());
    runEventLoopFor(60);
    // A full repaint, as after the window was covered and uncovered.
    form->repaint();
    QVERIFY(nonWhitePixels(form->Picture2()) > 0);
    QVERIFY(nonWhitePixels(form->Picture1()) > 0);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 1"));
}

void TestRunControl::oneTickPerElapsedIntervalInOrder()
{
    FormFixture form;
    TickLog log(*form);
    click(form->Command1());
    // Four whole intervals and a half have passed: four ticks, none for the half.
    FormFixture::clockNs = 4 * kMs + kMs / 2;
    form->Timer1().runDueTicks();
    QCOMPARE(log.counts, (QList<std::int32_t>{1, 2, 3, 4}));
    form->Timer1().runDueTicks(); // nothing more is due
    QCOMPARE(log.counts.size(), 4);
    // The speed changes in the seventh interval: the ticks of the fifth and sixth run first,
    // at the old speed, and the ones after at the new.
    FormFixture::clockNs = 6 * kMs + kMs / 3;
    click(form->Option4());
    QCOMPARE(log.counts, (QList<std::int32_t>{1, 2, 3, 4, 5, 6}));
    FormFixture::clockNs = 8 * kMs;
    form->Timer1().runDueTicks();
    QCOMPARE(log.counts, (QList<std::int32_t>{1, 2, 3, 4, 5, 6, 10006, 20006}));
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 20006"));
    QCOMPARE(form->Picture1().text(), Reference::valueText(20006));
}

void TestRunControl::inputRunsTheDueTicksFirst_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("mouse click") << "mouse";
    QTest::newRow("space bar") << "key";
    QTest::newRow("accessibility press") << "accessibility";
}

void TestRunControl::inputRunsTheDueTicksFirst()
{
    QFETCH(QString, input);
    FormFixture form;
    click(form->Command1());
    FormFixture::clockNs = 3 * kMs + kMs / 2;
    CommandButton& stop = form->Command2();
    if (input == u"mouse") {
        click(stop);
    } else if (input == u"key") {
        stop.setFocus();
        QTest::keyClick(&stop, Qt::Key_Space);
    } else {
        // The press is shown for a moment before it clicks, and the timer's wakes run
        // meanwhile: time moves on by two more intervals just as the click lands.
        ClockMovesOnArrival lateClick(stop, 2 * kMs);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&stop);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!isVBTrue(form->Timer1().Enabled()));
    }
    // The stop came in the last interval: those before it ticked, and nothing after.
    const std::int32_t stoppedAt = input == u"accessibility" ? 5 : 3;
    QCOMPARE(flagsOf(*form), kPaused);
    QCOMPARE(form->state().n(), stoppedAt);
    FormFixture::clockNs = 20 * kMs;
    form->Timer1().runDueTicks();
    runEventLoopFor(40);
    QCOMPARE(form->state().n(), stoppedAt);
    QCOMPARE(form->Picture2().text(), Reference::countText(stoppedAt));
    // A new start counts its intervals from the moment it was clicked.
    click(form->Command1());
    FormFixture::clockNs = 22 * kMs;
    form->Timer1().runDueTicks();
    QCOMPARE(form->state().n(), stoppedAt + 2);
}

void TestRunControl::endOfTheCountStopsAtItsInterval()
{
    FormFixture form;
    TickLog log(*form);
    click(form->Command1());
    ApproxStateTesting::setCount(form->state(), 2147483645);
    BoxAnswerer answerer(QMessageBox::Ok);
    FormFixture::clockNs = 10 * kMs;
    form->Timer1().runDueTicks();
    // Two ticks fit; the third finds the count at its end, stops the run and says so, and the
    // seven intervals after it do not tick.
    QCOMPARE(log.counts, (QList<std::int32_t>{2147483646, 2147483647, 2147483647}));
    QVERIFY(answerer.answered);
    QCOMPARE(flagsOf(*form), kPaused);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 2147483647"));
    QCOMPARE(form->Picture1().text(), QStringLiteral(" 2.71828182656035"));
}

void TestRunControl::realTimerTicksAndPanelsAgree_data()
{
    QTest::addColumn<bool>("portable");
    QTest::newRow("timerfd") << false;
    QTest::newRow("QTimer") << true;
}

void TestRunControl::realTimerTicksAndPanelsAgree()
{
    QFETCH(bool, portable);
    const FormFixture::RealTimer realTimer(portable);
    FormFixture form;
    QCOMPARE(form->Timer1().usesSystemWake(), !portable);
    click(form->Command1());
    runEventLoopFor(300);
    click(form->Command2());
    const std::int32_t n = form->state().n();
    QVERIFY2(n > 10, qPrintable(QString::number(n)));
    QCOMPARE(form->Picture2().text(), Reference::countText(n));
    QCOMPARE(form->Picture1().text(), Reference::valueText(n));
    // After a stop the last values reach the screen within a frame, and nothing more ticks.
    QTRY_VERIFY_WITH_TIMEOUT(!form->Picture1().repaintPending(), 100);
    runEventLoopFor(30);
    QCOMPARE(form->state().n(), n);
}

void TestRunControl::failingSetSkipsTheRestAndEnds_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("member");
    QTest::addColumn<Flags>("flags");
    // Start: the set on Command3 fails; Command1 and Command2 have already changed.
    QTest::newRow("start, Command3") << "Command3"
                                     << "Enabled" << Flags{false, true, true, false, false};
    QTest::newRow("start, Timer1") << "Timer1"
                                   << "Enabled" << Flags{false, true, false, false, false};
    QTest::newRow("start, Command1") << "Command1"
                                     << "Enabled" << kIdle;
}

void TestRunControl::failingSetSkipsTheRestAndEnds()
{
    QFETCH(QString, control);
    QFETCH(QString, member);
    QFETCH(Flags, flags);
    FormFixture form;
    FaultInjection::arm(control, member);
    BoxAnswerer answerer(QMessageBox::Ok);
    click(form->Command1());
    QVERIFY(answerer.answered);
    QVERIFY2(answerer.text.contains(QStringLiteral("'440'")), qPrintable(answerer.text));
    QVERIFY(answerer.text.contains(control));
    QCOMPARE(answerer.icon, QMessageBox::Critical);
    QCOMPARE(form.endStatus, std::optional<int>(Platform::RuntimeErrorExitStatus));
    QCOMPARE(flagsOf(*form), flags);
    // Once ending, no handler runs any more.
    tick(*form);
    QCOMPARE(form->state().n(), 0);
}

void TestRunControl::failureInsideTheTickLeavesWhatWasDone()
{
    FormFixture form;
    click(form->Command1());
    tick(*form);
    FaultInjection::arm(QStringLiteral("Picture1"), QStringLiteral("CurrentX"));
    BoxAnswerer answerer(QMessageBox::Ok);
    tick(*form);
    QVERIFY(answerer.answered);
    QCOMPARE(form.endStatus, std::optional<int>(Platform::RuntimeErrorExitStatus));
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 2"));
    QVERIFY(form->Picture1().text().isEmpty()); // its Cls had run
}

void TestRunControl::closingTheWindowEndsInEveryState_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::newRow("Idle") << "";
    QTest::newRow("Running") << "1";
    QTest::newRow("Paused") << "12";
}

void TestRunControl::closingTheWindowEndsInEveryState()
{
    QFETCH(QString, clicks);
    FormFixture form;
    for (QChar c : clicks)
        click(c == u'1' ? form->Command1() : form->Command2());
    QSignalSpy chimes(&form->MMControl1(), &MMControl::propertySet);
    // The window system's close request, as the title bar's close button sends it, then the
    // program's own event loop: it must come to an end by itself, with no question asked (a
    // modal box would hold the loop until the watchdog).
    QTimer::singleShot(0, form.form.get(), [&] { form->windowHandle()->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    const int status = QCoreApplication::exec();
    QCOMPARE(status, 0);
    QVERIFY(!form->isVisible());
    QCOMPARE(chimes.count(), 0);
}

QTEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
