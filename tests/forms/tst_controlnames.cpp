// SPDX-License-Identifier: MIT
// A control named in the program but missing from the window's table, or of another kind, or a
// row whose container is misspelled: the window refuses to be built, in a release build too.
#include "forms/CommandButton.h"
#include "forms/Form.h"
#include "forms/OptionButton.h"

#include <QTest>

#include <array>
#include <stdexcept>

namespace {
// Builds small windows from the tables below and expects a std::logic_error when a name does not
// fit. Form's constructor places the rows in their containers; NamedForm then looks up one control
// by name and kind and binds one event, so each kind of wrong name fails while the window is being
// constructed.
constexpr FontDescription Plain{};

const std::array<ControlDescription, 3> kRows{{
    {"Frame1", ControlKind::Frame, nullptr, u"", 0, 0, 1500, 1500, Plain, BackColor::Default, 0,
     true, false, true, 0},
    {"Option1", ControlKind::OptionButton, "Frame1", u"a", 120, 240, 900, 375, Plain,
     BackColor::Default, 1, true, true, true, 0},
    {"Command1", ControlKind::CommandButton, nullptr, u"b", 1600, 0, 900, 375, Plain,
     BackColor::Default, 2, true, false, true, 0},
}};
const std::array<ControlDescription, 1> kMisplacedRow{{
    {"Option1", ControlKind::OptionButton, "Frame2", u"a", 120, 240, 900, 375, Plain,
     BackColor::Default, 1, true, true, true, 0},
}};

// The span only views the rows, so the array must outlive whatever keeps the view; both tables
// here have static lifetime.
FormDescription describe(std::span<const ControlDescription> rows)
{
    return {"Form1", u"names", 0, 0, 3000, 1500, Plain, nullptr, rows, {}};
}

// A window that takes one control by name and binds one event, as Form1 does with its own.
class NamedForm : public Form {
public:
    // The look-up runs after the Form base has been built from the table. If it throws, the bind
    // in the body is not reached.
    NamedForm(const FormDescription& description, const char* wanted, const char* bound)
        : Form(description), wanted_(&control<CommandButton>(wanted))
    {
        bind(bound, "Bound_Click", [] {});
    }

private:
    CommandButton* wanted_;
};
} // namespace

class TestControlNames : public QObject {
    Q_OBJECT
private slots:
    void namesInTheTable();
    void wrongName_data();
    void wrongName();
    void misspelledContainer();
};

void TestControlNames::namesInTheTable()
{
    const FormDescription description = describe(kRows);
    NamedForm form(description, "Command1", "Command1");
    // Both sides are QWidget pointers, so this checks that the option button sits in the very
    // frame its row names.
    QCOMPARE(form.control<OptionButton>("Option1").parentWidget(),
             dynamic_cast<QWidget*>(form.findControl("Frame1")));
}

void TestControlNames::wrongName_data()
{
    QTest::addColumn<QByteArray>("wanted");
    QTest::addColumn<QByteArray>("bound");
    QTest::newRow("misspelled") << QByteArray("Comand1") << QByteArray("Command1");
    // Option1 is in the table, but NamedForm asks for it as a CommandButton.
    QTest::newRow("of another kind") << QByteArray("Option1") << QByteArray("Command1");
    QTest::newRow("an event of a misspelled control")
        << QByteArray("Command1") << QByteArray("Command2");
    QTest::newRow("an event of a control that has none")
        << QByteArray("Command1") << QByteArray("Frame1");
}

void TestControlNames::wrongName()
{
    QFETCH(QByteArray, wanted);
    QFETCH(QByteArray, bound);
    const FormDescription description = describe(kRows);
    try {
        NamedForm form(description, wanted.constData(), bound.constData());
        QFAIL("the window was built");
    } catch (const std::logic_error& error) {
        // Each row has one wrong name. If wanted is "Command1", the look-up succeeds and the fault
        // is in bound, as with "Command2"; otherwise it is wanted itself, as with "Comand1". The
        // message must quote that name.
        const QByteArray named = wanted == "Command1" ? bound : wanted;
        QVERIFY2(QByteArray(error.what()).contains("\"" + named + "\""), error.what());
    }
}

void TestControlNames::misspelledContainer()
{
    const FormDescription description = describe(kMisplacedRow);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, Form form(description));
}

// Widgets need an application object, which this main creates before the tests run.
QTEST_MAIN(TestControlNames)
#include "tst_controlnames.moc"
