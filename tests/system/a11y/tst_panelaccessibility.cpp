// SPDX-License-Identifier: MIT
#include "BoxAnswerer.h"
#include "FormFixture.h"

#include "app/Form1Description.h"
#include "testing/ApproxStateTesting.h"
#include "forms/Accessibility.h"
#include "forms/CommandButton.h"
#include "forms/PictureBox.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMessageBox>
#include <QTimer>

#include <vector>

namespace {
// What a screen reader would have been told, as the platform bridge receives it.
struct Heard {
    QObject* object;
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};
std::vector<Heard> heard;

void record(QAccessibleEvent* event)
{
    const auto type = event->type();
    if (type != QAccessible::NameChanged && type != QAccessible::ValueChanged &&
        type != QAccessible::ObjectShow)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    heard.push_back({event->object(), type, iface ? iface->role() : QAccessible::NoRole,
                     iface ? iface->text(QAccessible::Name) : QString()});
}

// The texts of the announcements made so far: a notification is spoken when it is shown.
QStringList announcements()
{
    QStringList texts;
    for (const Heard& entry : heard)
        if (entry.type == QAccessible::ObjectShow && entry.role == QAccessible::Notification)
            texts << entry.name;
    return texts;
}

QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(iface);
    return iface;
}

QString shown(const PictureBox& panel) { return panel.text().trimmed(); }

// What the window's own table gives a control as its caption.
QString caption(const char* name)
{
    for (const ControlDescription& row : Form1Description().controls)
        if (qstrcmp(row.name, name) == 0 && row.caption)
            return QString::fromUtf16(row.caption);
    return {};
}

// The caption of the label that names a panel (ｎ＝ beside the count).
QString labelOf(const char* panel)
{
    for (const LabelPair& pair : Form1Description().labels)
        if (qstrcmp(pair.control, panel) == 0)
            return caption(pair.label);
    return {};
}

// The announcements, each label with what its panel shows, in the window's reading order.
QString stoppedText(const PictureBox& count, const PictureBox& value)
{
    return QStringLiteral("%1 %2、%3 %4")
        .arg(labelOf("Picture2"), shown(count), labelOf("Picture1"), shown(value));
}
QString clearedText()
{
    return QStringLiteral("%1、%2 を消去しました").arg(labelOf("Picture2"), labelOf("Picture1"));
}
} // namespace

class TestPanelAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { heard.clear(); }
    void panelIsStaticText_data();
    void panelIsStaticText();
    void emptyPanelHasNoValue();
    void qtControls_data();
    void qtControls();
    void windowReadsTheFormula();
    void announcedAtTheMoments_data();
    void announcedAtTheMoments();
    void announcementIsUnseen();

private:
    QAccessible::UpdateHandler previousHandler_ = nullptr;
};

void TestPanelAccessibility::initTestCase()
{
    FormFixture::initializePlatform();
    // The platform's bridge turns active once it has reached the accessibility bus; from then
    // on the events come here instead of going out to it.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    previousHandler_ = QAccessible::installUpdateHandler(record);
}

void TestPanelAccessibility::cleanupTestCase()
{
    QAccessible::installUpdateHandler(previousHandler_);
}

void TestPanelAccessibility::panelIsStaticText_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("printed");
    QTest::addColumn<QString>("name");
    QTest::newRow("n") << QByteArray("Picture2") << labelOf("Picture2") << 2147483647.0
                       << QStringLiteral("2147483647");
    QTest::newRow("e") << QByteArray("Picture1") << labelOf("Picture1") << 2.7182818265603474
                       << QStringLiteral("2.71828182656035");
    QTest::newRow("negative") << QByteArray("Picture1") << labelOf("Picture1") << -0.5
                              << QStringLiteral("-0.5");
}

void TestPanelAccessibility::panelIsStaticText()
{
    QFETCH(QByteArray, panel);
    QFETCH(QString, label);
    QFETCH(double, printed);
    QFETCH(QString, name);
    FormFixture form;
    auto& box = form->control<PictureBox>(panel.constData());
    if (printed == double(std::int32_t(printed)))
        box.Print(std::int32_t(printed));
    else
        box.Print(printed);
    // Printed numbers carry a sign position; the name is the number alone.
    QVERIFY(box.text().startsWith(u' ') || box.text().startsWith(u'-'));

    QAccessibleInterface* iface = accessible(&box);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), name);
    QCOMPARE(iface->text(QAccessible::Description), label);
    QCOMPARE(Accessibility::labelFor(box), label);
    QVERIFY(!iface->state().focusable);
    QVERIFY(!iface->state().disabled);
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toDouble(), name.toDouble());
    // Only the program writes into a panel.
    value->setCurrentValue(1.0);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestPanelAccessibility::emptyPanelHasNoValue()
{
    FormFixture form;
    QAccessibleInterface* iface = accessible(&form->Picture2());
    QCOMPARE(iface->text(QAccessible::Name), QString());
    QVERIFY(!iface->valueInterface()->currentValue().isValid());
    QVERIFY(!labelOf("Picture2").isEmpty());
    QCOMPARE(iface->text(QAccessible::Description), labelOf("Picture2"));
    // A description given to the widget itself takes the label's place.
    form->Picture2().setAccessibleDescription(QStringLiteral("count"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("count"));
}

void TestPanelAccessibility::qtControls_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("checked");
    // Each is named by its caption in the window's table.
    auto row = [](const char* control, QAccessible::Role role, bool disabled, bool checked) {
        QTest::newRow(control) << QByteArray(control) << int(role) << caption(control) << disabled
                               << checked;
    };
    row("Command1", QAccessible::Button, false, false);
    row("Command2", QAccessible::Button, true, false);
    row("Command3", QAccessible::Button, false, false);
    row("Command4", QAccessible::Button, true, false);
    row("Option1", QAccessible::RadioButton, false, false);
    row("Option3", QAccessible::RadioButton, false, true);
}

void TestPanelAccessibility::qtControls()
{
    QFETCH(QByteArray, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, disabled);
    QFETCH(bool, checked);
    QVERIFY(!name.isEmpty());
    FormFixture form;
    QAccessibleInterface* iface = accessible(dynamic_cast<QObject*>(form->findControl(control)));
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(bool(iface->state().disabled), disabled);
    QCOMPARE(bool(iface->state().checked), checked);
}

void TestPanelAccessibility::windowReadsTheFormula()
{
    FormFixture form;
    QCOMPARE(accessible(form.form.get())->text(QAccessible::Description),
             QString::fromUtf16(kFormulaText));
}

void TestPanelAccessibility::announcedAtTheMoments_data()
{
    // "count" lets the timer tick until both panels show numbers; "end" until the count has
    // reached the end of its range.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("stop") << QStringList{"start", "count", "stop"};
    QTest::newRow("stop before a tick") << QStringList{"start", "stop"};
    QTest::newRow("stop, initialize") << QStringList{"start", "count", "stop", "initialize"};
    QTest::newRow("initialize blank panels") << QStringList{"start", "stop", "initialize"};
    QTest::newRow("resume, stop again")
        << QStringList{"start", "count", "stop", "start", "count", "stop"};
    QTest::newRow("end of the count, initialize")
        << QStringList{"start", "count", "end", "initialize"};
    QTest::newRow("exit answered No")
        << QStringList{"start", "count", "stop", "exit", "initialize"};
}

void TestPanelAccessibility::announcedAtTheMoments()
{
    QFETCH(QStringList, steps);
    const FormFixture::RealTimer realTimer;
    FormFixture form;
    PictureBox& count = form->Picture2();
    PictureBox& value = form->Picture1();
    QStringList expected;
    for (const QString& step : steps) {
        const bool blank = shown(count).isEmpty() && shown(value).isEmpty();
        if (step == "start") {
            form->Command1().click();
        } else if (step == "count") {
            const QString before = shown(count);
            QTRY_VERIFY(!shown(value).isEmpty() && shown(count) != before);
            // A thousand changes a second are not told while the count runs.
            QCOMPARE(announcements(), expected);
            for (const Heard& entry : heard)
                if (entry.type != QAccessible::ObjectShow)
                    QVERIFY(entry.object != &count && entry.object != &value);
        } else if (step == "stop") {
            form->Command2().click();
            if (!blank)
                expected << stoppedText(count, value);
        } else if (step == "initialize") {
            form->Command4().click();
            if (!blank)
                expected << clearedText();
        } else if (step == "end") {
            // The count runs into the end of its range, the box says so; once it is answered
            // the stop is told as the stop button's is.
            BoxAnswerer ok(QMessageBox::Ok);
            ApproxStateTesting::setCount(form->state(), 2147483646);
            QTRY_VERIFY(ok.answered);
            expected << stoppedText(count, value);
            QCOMPARE(shown(count), QStringLiteral("2147483647"));
        } else if (step == "exit") {
            BoxAnswerer no(QMessageBox::No);
            form->Command3().click();
            QVERIFY(no.answered);
        }
        QCOMPARE(announcements(), expected);
    }
    QCoreApplication::processEvents();
    QCOMPARE(announcements(), expected);
}

void TestPanelAccessibility::announcementIsUnseen()
{
    const FormFixture::RealTimer realTimer;
    FormFixture form;
    form->Command1().click();
    QTRY_VERIFY(!shown(form->Picture1()).isEmpty());
    form->Command2().click();
    QCOMPARE(announcements().size(), 1);
    auto* announcer = qobject_cast<QWidget*>(heard.back().object);
    QVERIFY(announcer);
    QCOMPARE(announcer->window(), form.form.get());
    QVERIFY(announcer->isVisible());
    // Nothing to see, nothing to click or tab to.
    QVERIFY(announcer->size().isEmpty());
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    QAccessibleInterface* iface = accessible(announcer);
    QCOMPARE(iface->role(), QAccessible::Notification);
    QVERIFY(!iface->state().focusable);
    // The panels' own names stay their numbers.
    QCOMPARE(accessible(&form->Picture2())->text(QAccessible::Name), shown(form->Picture2()));
}

QTEST_MAIN(TestPanelAccessibility)
#include "tst_panelaccessibility.moc"
