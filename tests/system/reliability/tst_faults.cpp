// SPDX-License-Identifier: MIT
// A control that refuses an operation inside each handler in turn: the error is reported, the
// program ends, what came before the refusal stays done and nothing after it is done.
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include <QSignalSpy>

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void refusalInFormLoad();
    void refusalInEachHandler_data();
    void refusalInEachHandler();
};

void TestFaults::refusalInFormLoad()
{
    BoxAnswerer answerer(QMessageBox::Ok);
    FormFixture form(
        true, [] { FaultInjection::arm(QStringLiteral("Command4"), QStringLiteral("Enabled")); });
    QVERIFY(answerer.answered);
    QVERIFY(answerer.text.contains(QStringLiteral("Command4")));
    QCOMPARE(form.endStatus, std::optional<int>(Platform::RuntimeErrorExitStatus));
    // Start and stop were set before the refusal; initialize keeps its design value.
    QCOMPARE(flagsOf(*form), (Flags{true, false, true, true, false}));
    QVERIFY(!form->isVisible()); // the window is never shown
}

void TestFaults::refusalInEachHandler_data()
{
    QTest::addColumn<QString>("setup"); // clicks before: 1 start, 2 stop, t tick
    QTest::addColumn<char>("action");   // the click or tick that fails
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("member");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<int>("chimeSets");
    QTest::newRow("stop") << "1t" << '2' << "Command3"
                          << "Enabled" << Flags{true, false, false, false, true} << 1 << " 1" << 0;
    QTest::newRow("exit") << "" << '3' << "MMControl1"
                          << "Command" << kIdle << 0 << "" << 0;
    QTest::newRow("initialize") << "1tt2" << '4' << "Picture1"
                                << "Cls" << kPaused << 0 << " 2" << 5;
    QTest::newRow("tick") << "1t" << 't' << "Option1"
                          << "Value" << kRunning << 1 << " 1" << 0;
    QTest::newRow("tick, upper panel") << "1t" << 't' << "Picture2"
                                       << "Print" << kRunning << 2 << "" << 0;
}

void TestFaults::refusalInEachHandler()
{
    QFETCH(QString, setup);
    QFETCH(char, action);
    QFETCH(QString, control);
    QFETCH(QString, member);
    QFETCH(Flags, flags);
    QFETCH(int, n);
    QFETCH(QString, upper);
    QFETCH(int, chimeSets);
    FormFixture form;
    auto act = [&form](QChar c) {
        if (c == u't')
            tick(*form);
        else
            click(c == u'1'   ? static_cast<QAbstractButton&>(form->Command1())
                  : c == u'2' ? form->Command2()
                  : c == u'3' ? form->Command3()
                              : form->Command4());
    };
    for (QChar c : setup)
        act(c);
    FaultInjection::arm(control, member);
    QSignalSpy chime(&form->MMControl1(), &MMControl::propertySet);
    BoxAnswerer answerer(QMessageBox::Ok);
    act(QChar::fromLatin1(action));
    QVERIFY(answerer.answered);
    QCOMPARE(answerer.icon, QMessageBox::Critical);
    QVERIFY(answerer.text.contains(control));
    QCOMPARE(form.endStatus, std::optional<int>(Platform::RuntimeErrorExitStatus));
    QCOMPARE(flagsOf(*form), flags);
    QCOMPARE(form->state().n(), n);
    QCOMPARE(form->Picture2().text(), upper);
    QCOMPARE(chime.count(), chimeSets);
    // The program is ending: a tick still queued changes nothing.
    tick(*form);
    QCOMPARE(form->state().n(), n);
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
