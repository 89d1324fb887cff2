// SPDX-License-Identifier: MIT
#include "core/NumberText.h"

#include <QTest>

#include <cstdint>
#include <limits>

// Feeds 32-bit integers and doubles to NumberText and compares the whole text. The first column is
// a sign place, a space or a minus; doubles are rounded to at most 15 significant digits, then
// lose trailing zeros and a bare point.
class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void doubles_data();
    void doubles();
};

void TestNumberText::integers_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << " 0";
    QTest::newRow("one") << 1 << " 1";
    QTest::newRow("no grouping") << 10003 << " 10003";
    QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max() << " 2147483647";
    QTest::newRow("negative") << -42 << "-42";
    QTest::newRow("smallest") << std::numeric_limits<std::int32_t>::min() << "-2147483648";
}

void TestNumberText::integers()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    // The cast selects the 32-bit integer form of NumberText, whatever type int is an alias of.
    QCOMPARE(QString::fromStdString(NumberText(std::int32_t(value))), text);
}

void TestNumberText::doubles_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral drops the point") << 2.0 << " 2";
    QTest::newRow("short") << 2.25 << " 2.25";
    QTest::newRow("fifteen digits") << 2.37037037037037 << " 2.37037037037037";
    QTest::newRow("n=5 rounds away the tail") << 2.4883199999999994 << " 2.48832";
    QTest::newRow("n=10 drops trailing zeros") << 2.5937424601000023 << " 2.5937424601";
    QTest::newRow("n=21") << 2.656263213926108 << " 2.65626321392611";
    // Rounding ...1922975 to 15 digits gives ...19230, and the final zero is then dropped, leaving
    // 14 digits.
    QTest::newRow("n=100000 zero at the 15th digit") << 2.7182682371922975 << " 2.7182682371923";
    QTest::newRow("n=2147480000") << 2.718282394895176 << " 2.71828239489518";
    QTest::newRow("n=2147483647") << 2.7182818265603474 << " 2.71828182656035";
    QTest::newRow("n=10003") << 2.718145967576921 << " 2.71814596757692";
    QTest::newRow("negative") << -2.5 << "-2.5";
    // The sign bit is set, yet the text must be the same as for positive zero.
    QTest::newRow("negative zero") << -0.0 << " 0";
}

void TestNumberText::doubles()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(NumberText(value)), text);
}

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
