// SPDX-License-Identifier: MIT
//
// A run-time error is told to the user twice: in the window's language in its box, and in
// English as one line on stderr.

#include "BoxAnswerer.h"
#include "FormFixture.h"

#include "core/RuntimeError.h"
#include "testing/FaultInjection.h"
#include "media/MMControl.h"

#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// Obtains one error per row from raised, checks its number and text, then reports it with stderr
// redirected to a temporary file and a BoxAnswerer standing by for the message box. The box's text
// and the captured line are compared only after stderr is restored.
class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void report_data();
    void report();
};

namespace {
// Each error as the part of the program that raises it makes it.
RuntimeError raised(const QString& source)
{
    if (source == QLatin1String("overflow"))
        return RuntimeErrors::overflow();
    if (source == QLatin1String("division by zero"))
        return RuntimeErrors::divisionByZero();
    FormFixture form(false);
    // The fault must be armed before the property is set; its status is the 0x80004005 expected in
    // both texts.
    FaultInjection::arm(QStringLiteral("MMControl1"), QStringLiteral("FileName"),
                        Status(0x80004005));
    try {
        form->MMControl1().SetProperty(MMControl::DispIdFileName, QStringLiteral("pinpon.wav"));
    } catch (const RuntimeError& error) {
        return error;
    }
    // Number 0 matches no row, so a fault that did not throw fails the first comparison in report.
    return RuntimeError(0, "no failure was raised");
}
} // namespace

void TestErrorReport::report_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::newRow("overflow") << "overflow" << RuntimeErrors::Overflow << "オーバーフローしました。"
                              << "eapprox: run-time error 6: overflow";
    QTest::newRow("division by zero")
        << "division by zero" << RuntimeErrors::DivisionByZero << "0 で除算しました。"
        << "eapprox: run-time error 11: division by zero";
    QTest::newRow("a control's failure")
        << "control" << RuntimeErrors::ControlFailure
        << "MMControl1.FileName が失敗しました (0x80004005)。"
        << "eapprox: run-time error 440: MMControl1.FileName failed (0x80004005)";
}

void TestErrorReport::report()
{
    QFETCH(QString, source);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, line);
    const RuntimeError error = raised(source);
    QCOMPARE(error.number(), number);
    QCOMPARE(QString::fromStdString(error.text()), text);
    QTemporaryFile captured;
    QVERIFY(captured.open());
    // Empties the stream first, so that earlier output does not end up in the captured file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(captured.handle(), STDERR_FILENO) >= 0);
    // Must exist before the report, which opens the box during the call.
    BoxAnswerer answerer(QMessageBox::Ok);
    Platform::reportRuntimeError(error);
    // Pushes the line out while the descriptor still leads to the file. Restoring stderr before
    // the checks matters because a failed check returns at once.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    Platform::startOver();

    QVERIFY(answerer.answered);
    QVERIFY2(answerer.text.contains(QStringLiteral("実行時エラー '%1'").arg(number)),
             qPrintable(answerer.text));
    QVERIFY(answerer.text.contains(text));
    // The duplicated descriptor shares its file position with captured, which therefore stands at
    // the end of what was written.
    QVERIFY(captured.seek(0));
    // Comparing the whole file means that a second line on stderr fails too.
    QCOMPARE(QString::fromUtf8(captured.readAll()), line + u'\n');
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
