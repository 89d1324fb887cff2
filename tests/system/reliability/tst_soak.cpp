// SPDX-License-Identifier: MIT
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"
#include "Memory.h"
#include "Reference.h"

#include "testing/ApproxStateTesting.h"

#include <QEventLoop>

// Runs the form up to the end of its count and checks how it stops there and whether memory creeps
// up. Two of the tests call tick() themselves, so the number of steps is exact; the third lets the
// real timer drive the form while a second timer samples memory. In each, an option is clicked
// before Command1 starts the run. The two memory tests compare an early part of the run with a
// late one and accept less than 1024 KiB of growth.
class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void toTheEndOfTheCountAtStep10000();
    void nearTheEndAtEveryStep_data();
    void nearTheEndAtEveryStep();
    void fullSpeedUnderTheRealTimer();
};

void TestSoak::toTheEndOfTheCountAtStep10000()
{
    const FormFixture::RealTimer realTimer;
    FormFixture form;
    click(form->Option4());
    click(form->Command1());
    // One tick more would give 2147490000, which is above 2147483647, so this is the last count
    // that step 10000 can reach.
    constexpr int kTicks = 214748; // 2147480000 / 10000
    long earlyKiB = 0;
    std::vector<long> lateKiB;
    for (int i = 1; i <= kTicks; ++i) {
        tick(*form);
        if (i % 1000 == 0) {
            // Painted as between real ticks; the event loop is not run, as the running timer
            // would add ticks of its own.
            form->Picture1().repaint();
            form->Picture2().repaint();
        }
        // Measured after 21474 ticks and not at the start, so that memory taken while the form
        // warms up does not count as growth.
        if (i == kTicks / 10)
            earlyKiB = residentKiB();
        // Takes eleven samples, from i = 194000 to 214000. The highest of them is compared, so one
        // low reading cannot hide growth.
        if (i > kTicks * 9 / 10 && i % 2000 == 0)
            lateKiB.push_back(residentKiB());
    }
    QCOMPARE(form->state().n(), 2147480000);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 2147480000"));
    QCOMPARE(form->Picture1().text(), QStringLiteral(" 2.71828239489518"));
    const long growth = *std::max_element(lateKiB.begin(), lateKiB.end()) - earlyKiB;
    qInfo("resident memory: %ld KiB at 10 %%, at most %ld KiB over the last 10 %% (growth %ld KiB)",
          earlyKiB, earlyKiB + growth, growth);
    QVERIFY2(growth < 1024, qPrintable(QString::number(growth)));

    // Must exist before the tick: the message box opens and is answered inside tick(), and the
    // next line already asks for the result.
    BoxAnswerer answerer(QMessageBox::Ok);
    tick(*form);
    QVERIFY(answerer.answered);
    QCOMPARE(flagsOf(*form), kPaused);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 2147480000"));
    QCOMPARE(form->Picture1().text(), QStringLiteral(" 2.71828239489518"));
}

void TestSoak::nearTheEndAtEveryStep_data()
{
    QTest::addColumn<int>("optionNumber");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("last");
    QTest::newRow("低速") << 3 << 1 << 2147483647;
    // The last count is the highest multiple of the step in range: 2147483640 + 10 would pass
    // 2147483647.
    QTest::newRow("中速") << 2 << 10 << 2147483640;
    QTest::newRow("高速") << 1 << 100 << 2147483600;
}

void TestSoak::nearTheEndAtEveryStep()
{
    QFETCH(int, optionNumber);
    QFETCH(int, step);
    QFETCH(int, last);
    FormFixture form;
    click(option(*form, optionNumber));
    click(form->Command1());
    constexpr int kTicks = 20000;
    // Jumps to 20000 steps before the end, so that the loop lands exactly on the last count. At
    // step 10 that is 2147483640 - 200000 = 2147283640.
    ApproxStateTesting::setCount(form->state(), last - kTicks * step);
    for (int i = 0; i < kTicks; ++i)
        tick(*form);
    QCOMPARE(form->state().n(), last);
    BoxAnswerer answerer(QMessageBox::Ok);
    tick(*form);
    QVERIFY(answerer.answered);
    QCOMPARE(flagsOf(*form), kPaused);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" %1").arg(last));
    QCOMPARE(form->Picture1().text(), Reference::valueText(last));
}

void TestSoak::fullSpeedUnderTheRealTimer()
{
    const int seconds = qEnvironmentVariableIsSet("EAPPROX_SOAK_SECONDS")
                            ? qEnvironmentVariableIntValue("EAPPROX_SOAK_SECONDS")
                            : 60;
    const FormFixture::RealTimer realTimer;
    FormFixture form;
    click(form->Option4());
    click(form->Command1());
    std::vector<long> samples;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&] { samples.push_back(residentKiB()); });
    sampler.start(seconds * 10); // a hundred samples over the run
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.stop();
    // Stops the run before n is read, so that n and the panel compared with it belong to the same
    // tick.
    click(form->Command2());
    const std::int32_t n = form->state().n();
    qInfo("%d s at full speed: n = %d (%d ticks)", seconds, n, n / 10000);
    QVERIFY(n > 0);
    QCOMPARE(flagsOf(*form), kPaused);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" %1").arg(n));
    // With 20 samples or more a tenth holds at least two, so neither range searched below is
    // empty.
    QVERIFY(samples.size() >= 20);
    const std::size_t tenth = samples.size() / 10;
    const long early = *std::max_element(samples.begin(), samples.begin() + tenth);
    const long late = *std::max_element(samples.end() - tenth, samples.end());
    qInfo("resident memory: %ld KiB in the first tenth, %ld KiB in the last", early, late);
    QVERIFY2(late - early < 1024, qPrintable(QString::number(late - early)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
