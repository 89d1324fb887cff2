// SPDX-License-Identifier: MIT
#include "core/CorrectlyRoundedPow.h"

#include <QTest>

#include <bit>
#include <cfenv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <limits>

Q_DECLARE_METATYPE(std::int32_t)

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// splitmix64, for a fixed spread of cases.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}
} // namespace

class TestCorrectlyRoundedPow : public QObject {
    Q_OBJECT
private slots:
    void matchesReference_data();
    void matchesReference();
    void fastPathAgreesWithSlowPath();
    void outsideTheDomainIsNaN_data();
    void outsideTheDomainIsNaN();
};

void TestCorrectlyRoundedPow::matchesReference_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<std::int32_t>("n");
    QTest::addColumn<double>("expected");
    // x^n rounded to nearest, ties to even, from python3-mpmath at 4000 bits; glibc's pow agrees
    // except where it is named as misrounding.
    QTest::newRow("n = 1") << 0x1.0000000000001p+0 << 1 << 0x1.0000000000001p+0;
    QTest::newRow("smallest base, largest n") << 0x1.0000000000001p+0 << 2147483647 << 0x1.00000800001ffp+0;
    QTest::newRow("base of the largest count") << 0x1.0000000200000p+0 << 2147483647 << 0x1.5bf0a8ad31a4ap+1;
    QTest::newRow("base below 2, n = 2") << 0x1.fffffffffffffp+0 << 2 << 0x1.ffffffffffffep+1;
    QTest::newRow("base below 2, n = 1023") << 0x1.fffffffffffffp+0 << 1023 << 0x1.ffffffffffc01p+1022;
    QTest::newRow("2^1023 exact") << 2.0 << 1023 << 0x1p+1023;
    QTest::newRow("1.5^2 exact") << 1.5 << 2 << 2.25;
    QTest::newRow("1.5^7 exact") << 1.5 << 7 << 0x1.116p+4;
    QTest::newRow("1.25^20 exact") << 1.25 << 20 << 0x1.5af1d78b58c40p+6;
    QTest::newRow("midpoint (2^27-1)^2/2^52 ties down to even") << 0x1.ffffffcp+0 << 2 << 0x1.ffffff8p+1;
    QTest::newRow("midpoint (2^27-3)^2/2^52 ties up to even") << 0x1.ffffff4p+0 << 2 << 0x1.fffffe8000004p+1;
    QTest::newRow("midpoint (2^18-1)^3/2^51") << 0x1.ffff8p+0 << 3 << 0x1.fffe80006p+2;
    QTest::newRow("largest double, n = 1948") << 0x1.7089952ad06f3p+0 << 1948 << 0x1.fffffffffffffp+1023;
    QTest::newRow("next base overflows, n = 1948") << 0x1.7089952ad06f4p+0 << 1948 << kInf;
    QTest::newRow("largest double, n = 160640") << 0x1.0122359ac1636p+0 << 160640 << 0x1.fffffffffffffp+1023;
    QTest::newRow("next base overflows, n = 160640") << 0x1.0122359ac1637p+0 << 160640 << kInf;
    QTest::newRow("2^1024 overflows") << 2.0 << 1024 << kInf;
    QTest::newRow("2^(2^31-1) overflows") << 2.0 << 2147483647 << kInf;
    QTest::newRow("base near 1, largest n, overflows") << 0x1.00001p+0 << 2147483647 << kInf;
    // (1 + 1/n)^n with the rounded base where glibc's pow is one unit off; at 3481 that changes
    // the 15 digits shown (glibc 2.71789148571161, right 2.7178914857116).
    QTest::newRow("count 1991, glibc misrounds") << 0x1.0020ea8701edcp+0 << 1991 << 0x1.5bda4ce89b31dp+1;
    QTest::newRow("count 3481, glibc misrounds") << 0x1.0012d3a774907p+0 << 3481 << 0x1.5be3de429aa62p+1;
    QTest::newRow("count 15027, glibc misrounds") << 0x1.00045c78aedb8p+0 << 15027 << 0x1.5bedb20489798p+1;
    QTest::newRow("count 594857888, glibc misrounds") << 0x1.00000007385c3p+0 << 594857888 << 0x1.5bf0a7e28e4b0p+1;
}

void TestCorrectlyRoundedPow::matchesReference()
{
    QFETCH(double, x);
    QFETCH(std::int32_t, n);
    QFETCH(double, expected);
    std::feclearexcept(FE_ALL_EXCEPT);
    const double value = CorrectlyRoundedPow(x, n);
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    QCOMPARE(bitsOf(value), bitsOf(expected));
    QCOMPARE(bool(raised & FE_OVERFLOW), std::isinf(expected));
    QCOMPARE(raised & kFaultFlags, 0);
    // The slow path alone, which the fast one hands the hard cases to, gives the same.
    std::feclearexcept(FE_ALL_EXCEPT);
    QCOMPARE(bitsOf(PowSlowPath(x, n)), bitsOf(expected));
    QCOMPARE(bool(std::fetestexcept(FE_OVERFLOW)), std::isinf(expected));
}

void TestCorrectlyRoundedPow::fastPathAgreesWithSlowPath()
{
    // Bases spread over (1, 2) in every binade of x - 1 and exponents over the whole range;
    // where the fast path answers it must give the slow path's bits, and it must answer nearly
    // always, or the slow path would be the cost of every tick.
    std::uint64_t state = 19;
    int answered = 0;
    constexpr int kCases = 6000;
    for (int k = 0; k < kCases; ++k) {
        const int binade = int(nextRandom(state) % 53);
        double x = 1.0 + std::ldexp(double((nextRandom(state) >> 11) | 1), -53 - binade);
        // Rounded to an end of the range: the fast path is for 1 < x < 2.
        if (x == 2.0)
            x = std::nextafter(2.0, 1.0);
        if (x == 1.0)
            x = std::nextafter(1.0, 2.0);
        // Exponents up to about the overflow of x^n, or anywhere, half of each.
        const double limit = std::min(2147483647.0, 700.0 / std::log1p(x - 1.0));
        const std::uint64_t span = k % 2 ? std::uint64_t(limit) : 2147483647u;
        const auto n = std::int32_t(1 + nextRandom(state) % std::max<std::uint64_t>(span, 1));
        double fast = 0.0;
        const bool fastAnswered = PowFastPath(x, n, fast);
        // The exact products by fused multiply-add or by splitting are the same bits.
        double split = 0.0;
        QCOMPARE(PowFastPath(x, n, split, PowProducts::Split), fastAnswered);
        if (!fastAnswered)
            continue;
        QCOMPARE(bitsOf(split), bitsOf(fast));
        ++answered;
        const double slow = PowSlowPath(x, n);
        if (bitsOf(fast) != bitsOf(slow))
            QFAIL(qPrintable(QString::asprintf("x = %a, n = %d: fast %a, slow %a", x, int(n), fast, slow)));
    }
    QVERIFY2(answered > kCases * 99 / 100, qPrintable(QString::number(answered)));
}

void TestCorrectlyRoundedPow::outsideTheDomainIsNaN_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<std::int32_t>("n");
    QTest::newRow("x = 1") << 1.0 << 5;
    QTest::newRow("x below 1") << 0.5 << 5;
    QTest::newRow("x above 2") << 0x1.0000000000001p+1 << 5;
    QTest::newRow("x NaN") << std::numeric_limits<double>::quiet_NaN() << 5;
    QTest::newRow("n = 0") << 1.5 << 0;
    QTest::newRow("n negative") << 1.5 << -3;
}

void TestCorrectlyRoundedPow::outsideTheDomainIsNaN()
{
    QFETCH(double, x);
    QFETCH(std::int32_t, n);
    QVERIFY(std::isnan(CorrectlyRoundedPow(x, n)));
}

QTEST_APPLESS_MAIN(TestCorrectlyRoundedPow)
#include "tst_correctlyroundedpow.moc"
