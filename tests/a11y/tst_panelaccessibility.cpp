// SPDX-License-Identifier: MIT
#include "FormFixture.h"

#include "forms/Accessibility.h"
#include "forms/PictureBox.h"

#include <QAccessible>
#include <QAccessibleValueChangeEvent>
#include <QAccessibleValueInterface>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <vector>

namespace {
// What a screen reader would have been told, as the platform bridge receives it.
struct Heard {
    // Kept only to be compared with a panel's address, never followed.
    QObject* object;
    QAccessible::Event type;
    // Read from the interface while the event is delivered, so it is the name a reader would have
    // got at that moment.
    QString name;
    // Invalid for a name change, and also for the value change of a cleared panel.
    QVariant value;
    // Milliseconds on sinceStart; the throttling test subtracts neighbours to get the gaps.
    qint64 atMs;
};
// Global because Qt's update handler is a plain function pointer and can carry no object of the
// test's own.
std::vector<Heard> heard;
QElapsedTimer sinceStart;

void record(QAccessibleEvent* event)
{
    // Focus, state and other events also pass through the handler and would only blur the counts.
    if (event->type() != QAccessible::NameChanged && event->type() != QAccessible::ValueChanged)
        return;
    // Can be null when the object has no interface; the entry then gets an empty name.
    QAccessibleInterface* iface = event->accessibleInterface();
    Heard entry{event->object(),
                event->type(),
                iface ? iface->text(QAccessible::Name) : QString(),
                {},
                sinceStart.elapsed()};
    // Qt sends this type as a QAccessibleValueChangeEvent, so the cast holds only under this
    // check.
    if (event->type() == QAccessible::ValueChanged)
        entry.value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    heard.push_back(entry);
}

// Returns copies in order of arrival, which lets the tests compare neighbours and take the last
// one, whatever is recorded afterwards.
std::vector<Heard> heardOf(const QObject* object, QAccessible::Event type)
{
    std::vector<Heard> matching;
    for (const Heard& entry : heard)
        if (entry.object == object && entry.type == type)
            matching.push_back(entry);
    return matching;
}

// Qt's accessibility cache owns the interface, so callers must not delete it.
QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    Q_ASSERT(iface);
    return iface;
}

// Clears and prints in one go, without returning to the event loop between the two. Empty text
// leaves the panel blank; other text must be a whole number, since toInt() turns anything else
// into 0.
void show(PictureBox& panel, const QString& text)
{
    panel.Cls();
    if (!text.isEmpty())
        panel.Print(std::int32_t(text.toInt()));
}
} // namespace

class TestPanelAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before every data row, so no row sees the announcements of another.
    void init() { heard.clear(); }
    void panelIsStaticText_data();
    void panelIsStaticText();
    void emptyPanelHasNoValue();
    void qtControls_data();
    void qtControls();
    void windowReadsTheFormula();
    void changesAreAnnounced_data();
    void changesAreAnnounced();
    void announcementsAreThrottled();

private:
    QAccessible::UpdateHandler previousHandler_ = nullptr;
};

void TestPanelAccessibility::initTestCase()
{
    FormFixture::initializePlatform();
    // Started before the handler goes in, as record() reads it for each event it keeps.
    sinceStart.start();
    // The platform's bridge turns active once it has reached the accessibility bus; from then
    // on the events come here instead of going out to it.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    previousHandler_ = QAccessible::installUpdateHandler(record);
}

void TestPanelAccessibility::cleanupTestCase()
{
    QAccessible::installUpdateHandler(previousHandler_);
}

// Every value travels as a double; 2147483647, the largest 32-bit count, is still exact in one.
void TestPanelAccessibility::panelIsStaticText_data()
{
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("printed");
    QTest::addColumn<QString>("name");
    QTest::newRow("n") << QByteArray("Picture2") << QStringLiteral("ｎ＝") << 2147483647.0
                       << QStringLiteral("2147483647");
    // The name has 15 significant digits: 2.7182818265603474 is cut after ...034, and the
    // following 7 rounds it up to ...035.
    QTest::newRow("e") << QByteArray("Picture1") << QStringLiteral("ｅ＝") << 2.7182818265603474
                       << QStringLiteral("2.71828182656035");
    QTest::newRow("negative") << QByteArray("Picture1") << QStringLiteral("ｅ＝") << -0.5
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
    // Picks the overload by value: 2147483647 survives the trip through int32 and prints as an
    // integer, while 2.718... becomes 2 and -0.5 becomes 0, so both print as doubles.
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
    // The label next to the panel is the source of the description, so both ways of asking must
    // agree.
    QCOMPARE(Accessibility::labelFor(box), label);
    QVERIFY(!iface->state().focusable);
    QVERIFY(!iface->state().disabled);
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value);
    // Compared with the number in the name, not with the printed one, which may have more digits
    // than the panel shows.
    QCOMPARE(value->currentValue().toDouble(), name.toDouble());
    // Only the program writes into a panel.
    value->setCurrentValue(1.0);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestPanelAccessibility::emptyPanelHasNoValue()
{
    FormFixture form;
    // Nothing has been printed on a fresh form, so there is no number to give: the value must be
    // invalid rather than 0.
    QAccessibleInterface* iface = accessible(&form->Picture2());
    QCOMPARE(iface->text(QAccessible::Name), QString());
    QVERIFY(!iface->valueInterface()->currentValue().isValid());
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("ｎ＝"));
    // A description given to the widget itself takes the label's place.
    form->Picture2().setAccessibleDescription(QStringLiteral("count"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("count"));
}

// The rows describe the window as it opens: only starting and leaving are possible, and the low
// speed is chosen.
void TestPanelAccessibility::qtControls_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("checked");
    auto row = [](const char* control, QAccessible::Role role, const char16_t* name, bool disabled,
                  bool checked) {
        QTest::newRow(control) << QByteArray(control) << int(role) << QString::fromUtf16(name)
                               << disabled << checked;
    };
    row("Command1", QAccessible::Button, u"計算開始", false, false);
    row("Command2", QAccessible::Button, u"計算停止", true, false);
    row("Command3", QAccessible::Button, u"終\u3000了", false, false);
    row("Command4", QAccessible::Button, u"初期化", true, false);
    row("Option1", QAccessible::RadioButton, u"高\u3000速", false, false);
    row("Option3", QAccessible::RadioButton, u"低\u3000速", false, true);
}

void TestPanelAccessibility::qtControls()
{
    QFETCH(QByteArray, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(bool, disabled);
    QFETCH(bool, checked);
    FormFixture form;
    // The lookup is by control name and does not yield a QObject directly, hence the cast across
    // to that base.
    QAccessibleInterface* iface = accessible(dynamic_cast<QObject*>(form->findControl(control)));
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The states are bit fields; the conversion gives QCOMPARE two operands of type bool.
    QCOMPARE(bool(iface->state().disabled), disabled);
    QCOMPARE(bool(iface->state().checked), checked);
}

void TestPanelAccessibility::windowReadsTheFormula()
{
    FormFixture form;
    QCOMPARE(accessible(form.form.get())->text(QAccessible::Description),
             QStringLiteral("e = lim (1 + 1/n)^n, n → ∞"));
}

// Each row lists what is put on the panel and what must be heard. Showing 7 twice is heard once,
// since the name has not changed, while clearing after 7 is heard as an empty name.
void TestPanelAccessibility::changesAreAnnounced_data()
{
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("announced");
    // Each step waits for the screen and then longer than the interval.
    QTest::newRow("one change") << QStringList{"7"} << QStringList{"7"};
    QTest::newRow("two changes") << QStringList{"7", "8"} << QStringList{"7", "8"};
    QTest::newRow("same again") << QStringList{"7", "7"} << QStringList{"7"};
    QTest::newRow("cleared") << QStringList{"7", ""} << QStringList{"7", ""};
}

void TestPanelAccessibility::changesAreAnnounced()
{
    QFETCH(QStringList, shown);
    QFETCH(QStringList, announced);
    FormFixture form;
    PictureBox& panel = form->Picture2();
    // Tells when the panel's content has reached the screen.
    QSignalSpy onScreen(&panel, &PictureBox::contentShown);
    for (const QString& text : shown) {
        show(panel, text);
        // Waits for the next signal and fails if none comes within the spy's default timeout.
        QVERIFY(onScreen.wait());
        // Two intervals leave room for a delayed announcement, so that the next step is not merged
        // with this one.
        QTest::qWait(2 * Accessibility::AnnounceIntervalMs);
    }
    QStringList names;
    for (const Heard& entry : heardOf(&panel, QAccessible::NameChanged))
        names << entry.name;
    QCOMPARE(names, announced);
    const auto values = heardOf(&panel, QAccessible::ValueChanged);
    // Names and values must come in equal number, which also keeps announced.at(i) in range below.
    QCOMPARE(values.size(), std::size_t(announced.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString text = announced.at(qsizetype(i));
        // For the cleared step the text is empty and the value must be invalid; for 7 it must be
        // valid and equal to 7.
        QCOMPARE(values[i].value.isValid(), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(values[i].value.toDouble(), text.toDouble());
    }
    // The other panel was left alone.
    QVERIFY(heardOf(&form->Picture1(), QAccessible::NameChanged).empty());
}

// Changes the panel far more often than the interval allows, then checks three things: some
// changes are heard, they are spaced out, and the last one is not lost.
void TestPanelAccessibility::announcementsAreThrottled()
{
    FormFixture form;
    PictureBox& panel = form->Picture2();
    QSignalSpy onScreen(&panel, &PictureBox::contentShown);
    std::int32_t n = 0;
    QTimer counter;
    counter.setInterval(1);
    // Each timeout shows the next whole number, so n ends as the last number put on the panel.
    connect(&counter, &QTimer::timeout, this, [&] { show(panel, QString::number(++n)); });
    counter.start();
    QTest::qWait(8 * Accessibility::AnnounceIntervalMs);
    counter.stop();
    // The counter is stopped but the event loop still runs, so an announcement held back by the
    // throttle can go out before the results are read.
    QTest::qWait(3 * Accessibility::AnnounceIntervalMs);

    const auto names = heardOf(&panel, QAccessible::NameChanged);
    // Eight intervals would allow about eight announcements; asking for three leaves room for a
    // slow machine. It also makes back() below valid.
    QVERIFY2(names.size() >= 3, qPrintable(QString::number(names.size())));
    // Fewer announcements than changes on the screen, each at least an interval after the last.
    QVERIFY2(qsizetype(names.size()) < onScreen.count(),
             qPrintable(QStringLiteral("%1 of %2").arg(names.size()).arg(onScreen.count())));
    for (std::size_t i = 1; i < names.size(); ++i) {
        const qint64 gap = names[i].atMs - names[i - 1].atMs;
        // Two milliseconds of slack, since elapsed() counts whole milliseconds and a timer may
        // fire slightly early.
        QVERIFY2(gap >= Accessibility::AnnounceIntervalMs - 2,
                 qPrintable(QStringLiteral("announcement %1 after %2 ms").arg(i).arg(gap)));
    }
    // The last value on the screen is always told, even though it came within an interval.
    QCOMPARE(names.back().name, QString::number(n));
    const auto values = heardOf(&panel, QAccessible::ValueChanged);
    // Each announcement is a pair, a name and a value, even under throttling.
    QCOMPARE(values.size(), names.size());
    QCOMPARE(values.back().value.toDouble(), double(n));
}

QTEST_MAIN(TestPanelAccessibility)
#include "tst_panelaccessibility.moc"
