// SPDX-License-Identifier: MIT
//
// While a message box of ours is open, nothing that reaches the window's controls runs a
// handler: not the mouse or the keys (the box is modal) and not an accessible action, which
// presses a button without going through the window system at all.

#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>

namespace {
// A press as a screen reader makes it, through the button's accessible action.
bool accessiblePress(QAbstractButton& button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Long enough for the press's animated click to come through.
constexpr int PressSettlesMs = 400;

QAbstractButton& commandButton(Form1& form, const QString& name)
{
    return name == QLatin1String("Command1") ? static_cast<QAbstractButton&>(form.Command1())
                                             : static_cast<QAbstractButton&>(form.Command3());
}
} // namespace

class TestModalGate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void pressWithoutBoxRunsTheHandler();
    void pressUnderOpenBox_data();
    void pressUnderOpenBox();
};

// The press path itself works: without a box, the accessible press starts the count.
void TestModalGate::pressWithoutBoxRunsTheHandler()
{
    FormFixture form;
    QCOMPARE(flagsOf(*form), kIdle);
    QVERIFY(accessiblePress(form->Command1()));
    QTRY_COMPARE_WITH_TIMEOUT(flagsOf(*form), kRunning, 2000);
}

void TestModalGate::pressUnderOpenBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("計算開始 under the exit question") << "Command1";
    QTest::newRow("終　了 under the exit question") << "Command3";
}

void TestModalGate::pressUnderOpenBox()
{
    QFETCH(QString, button);
    FormFixture form;
    QSignalSpy chimes(&form->MMControl1(), &MMControl::propertySet);
    QSet<QWidget*> boxes;
    bool pressed = false;
    QTimer probe;
    QElapsedTimer sincePress;
    connect(&probe, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxes.insert(box);
        if (!pressed) {
            pressed = accessiblePress(commandButton(*form, button));
            sincePress.start();
            if (!pressed)
                box->reject();
        } else if (sincePress.elapsed() > PressSettlesMs) {
            // Every box gets its answer, a second one too if the press had opened it.
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        }
    });
    probe.start(5);
    click(form->Command3());
    probe.stop();

    QVERIFY(pressed);
    QCOMPARE(boxes.size(), 1);
    // The exit command's own chime only, and the window as it was.
    QCOMPARE(chimes.size(), 5);
    QCOMPARE(flagsOf(*form), kIdle);
    QCOMPARE(form->state().n(), 0);
    QVERIFY(!form.endStatus);
    // Once the box is gone, the same press works again.
    if (button == QLatin1String("Command1")) {
        QVERIFY(accessiblePress(form->Command1()));
        QTRY_COMPARE_WITH_TIMEOUT(flagsOf(*form), kRunning, 2000);
    }
}

QTEST_MAIN(TestModalGate)
#include "tst_modalgate.moc"
