// SPDX-License-Identifier: MIT
#include "core/ApproxState.h"
#include "core/RuntimeError.h"
#include "testing/ApproxStateTesting.h"

#include <QTest>

#include <bit>
#include <cstdint>

// Drives ApproxState through its public methods and checks the count, the step and the stored
// value after each. SelectStep picks the step that AdvanceCount adds, Evaluate works from the
// count and leaves its result for eApprox, and ResetCount puts the count back to zero. setCount
// places the count directly, so the far end is reached without billions of advances. Every test
// builds its own state, so none depends on the order they run in.
Q_DECLARE_METATYPE(std::int32_t)

class TestApproxState : public QObject {
    Q_OBJECT
private slots:
    void freshInstanceIsZero();
    void evaluateIsBitExact_data();
    void evaluateIsBitExact();
    void selectStep_data();
    void selectStep();
    void advanceToTheEnd_data();
    void advanceToTheEnd();
    void evaluateAtZeroFailsAndKeepsValue();
    void resetTouchesOnlyTheCount();
    void noOptionKeepsStepFromEarlierSelection();
};

void TestApproxState::freshInstanceIsZero()
{
    const ApproxState state;
    QCOMPARE(state.n(), 0);
    QCOMPARE(state.nStep(), std::int16_t(0));
    // Comparing bits also rejects -0.0, which compares equal to 0.0 as a double.
    QCOMPARE(std::bit_cast<std::uint64_t>(state.eApprox()), std::bit_cast<std::uint64_t>(0.0));
}

void TestApproxState::evaluateIsBitExact_data()
{
    QTest::addColumn<std::int32_t>("n");
    QTest::addColumn<double>("expected");
    // Shortest round-trip forms of (1 + 1/n rounded to double) ^ n with a correctly rounded pow.
    QTest::newRow("1") << 1 << 2.0;
    QTest::newRow("2") << 2 << 2.25;
    QTest::newRow("3") << 3 << 2.37037037037037;
    // The double nearest 1.2 lies just below it, so its fifth power ends in ...9994 instead of
    // being 2.48832.
    QTest::newRow("5") << 5 << 2.4883199999999994;
    QTest::newRow("10") << 10 << 2.5937424601000023;
    QTest::newRow("21 rounded base differs from exact") << 21 << 2.656263213926108;
    QTest::newRow("100") << 100 << 2.7048138294215285;
    QTest::newRow("1000") << 1000 << 2.7169239322355936;
    QTest::newRow("10000") << 10000 << 2.7181459268249255;
    QTest::newRow("100000") << 100000 << 2.7182682371922975;
    QTest::newRow("1000000") << 1000000 << 2.7182804690957534;
    QTest::newRow("1000000000") << 1000000000 << 2.7182820520115603;
    QTest::newRow("2^30 exact base") << 1073741824 << 2.7182818271932465;
    // The exact power stays below e for every n. Here the base is off by up to 2^-53, about
    // 1.1e-16, and raising it to 2.1 x 10^9 magnifies that to as much as 2.4e-7 of the result,
    // enough to pass e.
    QTest::newRow("2147480000 above e") << 2147480000 << 2.718282394895176;
    QTest::newRow("2147483647 largest") << 2147483647 << 2.7182818265603474;
}

void TestApproxState::evaluateIsBitExact()
{
    QFETCH(std::int32_t, n);
    QFETCH(double, expected);
    ApproxState state;
    ApproxStateTesting::setCount(state, n);
    const double value = state.Evaluate();
    // QCOMPARE on two doubles accepts a relative difference of about 1e-12, which would hide an
    // error in the last digits; the bit patterns must match exactly.
    QCOMPARE(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
    QCOMPARE(std::bit_cast<std::uint64_t>(state.eApprox()), std::bit_cast<std::uint64_t>(expected));
}

void TestApproxState::selectStep_data()
{
    QTest::addColumn<bool>("o1");
    QTest::addColumn<bool>("o2");
    QTest::addColumn<bool>("o3");
    QTest::addColumn<bool>("o4");
    QTest::addColumn<int>("step");
    QTest::newRow("option1") << true << false << false << false << 100;
    QTest::newRow("option2") << false << true << false << false << 10;
    QTest::newRow("option3") << false << false << true << false << 1;
    QTest::newRow("option4") << false << false << false << true << 10000;
    QTest::newRow("first wins over the larger step") << true << false << false << true << 100;
    QTest::newRow("option2 before option3") << false << true << true << false << 10;
    QTest::newRow("none keeps zero") << false << false << false << false << 0;
}

void TestApproxState::selectStep()
{
    QFETCH(bool, o1);
    QFETCH(bool, o2);
    QFETCH(bool, o3);
    QFETCH(bool, o4);
    QFETCH(int, step);
    ApproxState state;
    state.SelectStep(o1, o2, o3, o4);
    QCOMPARE(int(state.nStep()), step);
}

// Starts from a step of 10, because a fresh state's zero could not tell a kept step from one set
// back to zero.
void TestApproxState::noOptionKeepsStepFromEarlierSelection()
{
    ApproxState state;
    state.SelectStep(false, true, false, false);
    state.SelectStep(false, false, false, false);
    QCOMPARE(int(state.nStep()), 10);
}

// Each last count is the largest multiple of its step that fits in 32 signed bits: for 10000,
// 2147480000 fits and 2147490000 does not. The first column is the option's position in
// SelectStep, not the step.
void TestApproxState::advanceToTheEnd_data()
{
    QTest::addColumn<int>("stepOption");
    QTest::addColumn<std::int32_t>("last");
    QTest::newRow("step 1") << 3 << 2147483647;
    QTest::newRow("step 10") << 2 << 2147483640;
    QTest::newRow("step 100") << 1 << 2147483600;
    QTest::newRow("step 10000") << 4 << 2147480000;
}

void TestApproxState::advanceToTheEnd()
{
    QFETCH(int, stepOption);
    QFETCH(std::int32_t, last);
    ApproxState state;
    state.SelectStep(stepOption == 1, stepOption == 2, stepOption == 3, stepOption == 4);
    // One step short of the end, so the first advance must succeed and land on last, and the
    // second must overflow.
    ApproxStateTesting::setCount(state, last - state.nStep());
    state.AdvanceCount();
    QCOMPARE(state.n(), last);
    const double before = state.Evaluate();
    try {
        state.AdvanceCount();
        QFAIL("the advance past the last count must fail");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), RuntimeErrors::Overflow);
    }
    // The failed advance must leave both the count and the value computed before it as they were.
    QCOMPARE(state.n(), last);
    QCOMPARE(state.eApprox(), before);
}

void TestApproxState::evaluateAtZeroFailsAndKeepsValue()
{
    ApproxState state;
    // With no option chosen the step stays 0, so the advance below adds nothing and n is still 0
    // when Evaluate divides by it.
    state.SelectStep(false, false, false, false);
    state.AdvanceCount();
    QCOMPARE(state.n(), 0);
    try {
        state.Evaluate();
        QFAIL("evaluating at n = 0 must fail");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.number(), RuntimeErrors::DivisionByZero);
    }
    QCOMPARE(std::bit_cast<std::uint64_t>(state.eApprox()), std::bit_cast<std::uint64_t>(0.0));

    // A value computed earlier survives a later failure too.
    ApproxStateTesting::setCount(state, 10);
    state.Evaluate();
    state.ResetCount();
    QVERIFY_THROWS_EXCEPTION(RuntimeError, state.Evaluate());
    QCOMPARE(state.eApprox(), 2.5937424601000023);
}

void TestApproxState::resetTouchesOnlyTheCount()
{
    ApproxState state;
    state.SelectStep(false, true, false, false);
    // One advance by 10 from zero gives n = 10, whose value is 1.1^10, the 2.5937424601000023
    // expected below.
    state.AdvanceCount();
    state.Evaluate();
    state.ResetCount();
    QCOMPARE(state.n(), 0);
    QCOMPARE(int(state.nStep()), 10);
    QCOMPARE(state.eApprox(), 2.5937424601000023);
}

QTEST_APPLESS_MAIN(TestApproxState)
#include "tst_approxstate.moc"
