// SPDX-License-Identifier: MIT
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include "forms/runtime/Platform.h"
#include "media/SoundDevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Runs the program's own event loop until the program ends, or fails after a while.
int exitStatusOfEventLoop()
{
    QTimer watchdog;
    // Local and single-shot: once the loop returns, it is destroyed and cannot end the loop of a
    // later test.
    watchdog.setSingleShot(true);
    // A loop that nothing ends within 5000 ms returns 99 instead of blocking the test run.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    return QCoreApplication::exec();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Closed by its destructor, so the bytes are written out by the time the function returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void initializeReturnsToIdle_data();
    void initializeReturnsToIdle();
    void exitAnsweredNoChangesNothing_data();
    void exitAnsweredNoChangesNothing();
    void exitQuestionText();
    void exitAnsweredYesEndsWithStatusZero();
    void runtimeErrorEndsWithNonZeroStatus();
    void brokenChimesChangeNothing_data();
    void brokenChimesChangeNothing();
};

// One row has counted before the reset, the other has not ticked at all, so its panels are blank
// already.
void TestCommands::initializeReturnsToIdle_data()
{
    QTest::addColumn<int>("optionNumber");
    QTest::addColumn<int>("ticks");
    QTest::newRow("after ticks at step 10") << 2 << 3;
    QTest::newRow("panels already blank") << 4 << 0;
}

void TestCommands::initializeReturnsToIdle()
{
    QFETCH(int, optionNumber);
    QFETCH(int, ticks);
    FormFixture form;
    click(option(*form, optionNumber));
    click(form->Command1());
    for (int i = 0; i < ticks; ++i)
        tick(*form);
    // The count is stopped before Command4 is clicked, as that button is disabled in a fresh
    // window.
    click(form->Command2());
    // Created after the start and stop clicks, so it counts only what Command4 sets.
    QSignalSpy chime(&form->MMControl1(), &MMControl::propertySet);
    click(form->Command4());
    // A chime is five property sets in a row; the third, index 2, carries the file name as its
    // second argument.
    QCOMPARE(chime.count(), 5);
    QCOMPARE(chime.at(2).at(1).toString(), QStringLiteral("pinpon.wav"));
    QCOMPARE(flagsOf(*form), kIdle);
    QCOMPARE(form->state().n(), 0);
    QVERIFY(form->Picture1().text().isEmpty());
    QVERIFY(form->Picture2().text().isEmpty());
    QCOMPARE(option(*form, optionNumber).Value(), vbTrue); // not reset to 低速
    // A new start counts from zero at the kept speed.
    click(form->Command1());
    tick(*form);
    // One tick from zero gives exactly one step; a count left over from before would show up here.
    QCOMPARE(form->state().n(), int(form->state().nStep()));
    QCOMPARE(form->Picture2().text(), QStringLiteral(" %1").arg(form->state().nStep()));
}

void TestCommands::exitAnsweredNoChangesNothing_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("Idle") << false;
    QTest::newRow("Paused") << true;
}

void TestCommands::exitAnsweredNoChangesNothing()
{
    QFETCH(bool, paused);
    FormFixture form;
    if (paused) {
        click(form->Command1());
        tick(*form);
        tick(*form);
        click(form->Command2());
    }
    // Taken after the optional pause, so each row is compared with its own state.
    const Flags before = flagsOf(*form);
    const QString upper = form->Picture2().text();
    const QString lower = form->Picture1().text();
    QSignalSpy chime(&form->MMControl1(), &MMControl::propertySet);
    // Has to exist before the click, because the answer is checked as soon as the click returns.
    BoxAnswerer answerer(QMessageBox::No);
    click(form->Command3());
    QVERIFY(answerer.answered);
    QCOMPARE(chime.count(), 5);
    QCOMPARE(chime.at(2).at(1).toString(), QStringLiteral("endpinpon.wav"));
    QCOMPARE(flagsOf(*form), before);
    QCOMPARE(form->Picture2().text(), upper);
    QCOMPARE(form->Picture1().text(), lower);
    QVERIFY(!form.endStatus);
    click(form->Command1());
    tick(*form);
    // Starting again after a pause goes on from the count: two ticks before and one after give 3
    // at the default step of 1. From idle the single tick gives 1.
    QCOMPARE(form->state().n(), paused ? 3 : 1);
}

void TestCommands::exitQuestionText()
{
    FormFixture form;
    BoxAnswerer answerer(QMessageBox::No);
    click(form->Command3());
    QVERIFY(answerer.answered);
    QCOMPARE(answerer.text, QStringLiteral("終了していいですか？"));
    QCOMPARE(answerer.title, QStringLiteral("自然対数の底ｅの近似"));
    QCOMPARE(answerer.icon, QMessageBox::NoIcon);
    QCOMPARE(answerer.buttons.size(), 2);
    QVERIFY(answerer.buttons.contains(QStringLiteral("はい(&Y)")));
    QVERIFY(answerer.buttons.contains(QStringLiteral("いいえ(&N)")));
    QCOMPARE(answerer.defaultButton, QStringLiteral("はい(&Y)"));
}

void TestCommands::exitAnsweredYesEndsWithStatusZero()
{
    FormFixture form;
    Platform::setEndHandler({}); // the platform's own end: the event loop returns its status
    BoxAnswerer answerer(QMessageBox::Yes);
    // Queued so that the click runs inside the event loop; an exit requested before exec() would
    // have no effect. The captured locals outlive the call, as the loop returns within this
    // function.
    QTimer::singleShot(0, form.form.get(), [&] { click(form->Command3()); });
    QCOMPARE(exitStatusOfEventLoop(), 0);
    QVERIFY(answerer.answered);
    QVERIFY(Platform::hasEnded());
    QVERIFY(!form->isVisible());
}

void TestCommands::runtimeErrorEndsWithNonZeroStatus()
{
    FormFixture form;
    Platform::setEndHandler({});
    // Starting and stopping brings the window to the state in which Command4 is enabled, which the
    // last check relies on.
    click(form->Command1());
    click(form->Command2());
    // Armed only after those clicks, since the fault works once and an earlier set of the same
    // property would use it up.
    FaultInjection::arm(QStringLiteral("Command4"), QStringLiteral("Enabled"));
    QSignalSpy chime(&form->MMControl1(), &MMControl::propertySet);
    // Answers the box that reports the run-time error.
    BoxAnswerer answerer(QMessageBox::Ok);
    QTimer::singleShot(0, form.form.get(), [&] { click(form->Command4()); });
    QCOMPARE(exitStatusOfEventLoop(), Platform::RuntimeErrorExitStatus);
    QVERIFY(answerer.answered);
    // Everything before the failing set stays done.
    QCOMPARE(chime.count(), 5);
    QCOMPARE(form->state().n(), 0);
    // The failed operation was the one to disable the button, so it is still enabled.
    QVERIFY(form->Command4().isEnabled());
}

void TestCommands::brokenChimesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    // A null array means that no file is written, while the "" of the next row is empty but not
    // null and gives a file of zero bytes.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("not a wave file") << QByteArray("this is not sound") << false;
    // The length is given because the text holds zero bytes: without it the array would end after
    // 5 bytes. The size field says 0x24, or 36, bytes follow, but only 8 do.
    QTest::newRow("truncated header") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << false;
    QTest::newRow("a folder") << QByteArray() << true;
}

void TestCommands::brokenChimesChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QTemporaryDir dir;
    for (const char* name : {"pinpon.wav", "endpinpon.wav"}) {
        const QString path = dir.filePath(QLatin1String(name));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else if (!content.isNull())
            writeFile(path, content);
    }
    FormFixture form;
    // Set before the first click that chimes, so that both chimes meet the broken files.
    form->MMControl1().device().setSearchPath({dir.path()});
    click(form->Command1());
    tick(*form);
    click(form->Command2());
    click(form->Command4());
    QCOMPARE(flagsOf(*form), kIdle);
    QCOMPARE(form->state().n(), 0);
    BoxAnswerer answerer(QMessageBox::No);
    click(form->Command3());
    QVERIFY(answerer.answered);
    QCOMPARE(flagsOf(*form), kIdle);
    // Neither file could be opened as a sound, and no error ended the program.
    QVERIFY(!form->MMControl1().device().isOpen());
    QVERIFY(!form.endStatus);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
