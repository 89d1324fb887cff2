// SPDX-License-Identifier: MIT
// The elements that stand for the window where the platform has no accessibility bridge (the
// browser): which there are, in which order, with which names and states, and what they hear.
#include "FormDriver.h"
#include "FormFixture.h"

#include "forms/MirrorModel.h"

#include <private/qguiapplication_p.h>
#include <QAccessible>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QWidget>

namespace {
using Kind = MirrorItem::Kind;

// QAccessible calls its update handler as a plain function with no context argument, so the model
// to ask is handed over through this pointer. It is null while no Listening exists, and record
// then drops every event.
MirrorModel* listening = nullptr;
// Texts in order of arrival. Listening's constructor clears the list, so a test sees only what
// came after its own listener was built.
QStringList announced;

// Installed for the whole process, so it hears the events of every window. The model picks out its
// own by returning a null string for the rest; an empty string that is not null would still be
// recorded.
void record(QAccessibleEvent* event)
{
    if (!listening)
        return;
    const QString text = listening->announcedBy(*event);
    if (!text.isNull())
        announced << text;
}

// A model of a window, listening to what it announces while it lives.
struct Listening {
    // The model is complete before the pointer is set, so events raised while it is being built do
    // not reach it. Only one Listening may live at a time: a second would take over the pointer,
    // and the end of either sets it to null.
    explicit Listening(QWidget& window) : model(window)
    {
        announced.clear();
        listening = &model;
    }
    // Runs before the model member is destroyed, so record can't call into a dead model.
    ~Listening() { listening = nullptr; }
    MirrorModel model;
};

QStringList objectNames(const MirrorModel& model)
{
    QStringList names;
    for (const MirrorItem& item : model.items())
        names << item.object->objectName();
    return names;
}

// The reference points into the model's own items, so the model must outlive it; don't pass a
// temporary. A missing object ends the run through qFatal, because QVERIFY returns without a value
// and can't be used in a function that returns one.
const MirrorItem& itemOf(const MirrorModel& model, const QObject* object)
{
    const int index = model.indexOf(object);
    if (index < 0)
        qFatal("no item for %s", qPrintable(object->objectName()));
    return model.items().at(static_cast<std::size_t>(index));
}

// Printed numbers carry a leading space, the place of the sign, so " 25" in the panel becomes "25"
// here. A blank panel gives an empty string.
QString shown(const PictureBox& panel) { return panel.text().trimmed(); }
} // namespace

// Lets Kind be the type of a test data column. The macro specializes a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(MirrorItem::Kind)

class TestMirrorModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs items() once for each row that items_data() adds, with the two matched by name.
    void items_data();
    void items();
    void window();
    void tabOrder();
    void placedOverTheControls();
    void hiddenControlsLeftOut();
    void refreshTellsWhatChanged();
    void panelsReadOnlyWhenRefreshed();
    void announcements_data();
    void announcements();
    void otherWindowsNotAnnounced();

private:
    // Kept from initTestCase to cleanupTestCase, so that record is uninstalled and the handler
    // from before is back at the end.
    QAccessible::UpdateHandler previousHandler_ = nullptr;
};

void TestMirrorModel::initTestCase()
{
    FormFixture::initializePlatform();
    // The offscreen platform, like the browser's, has no bridge that would switch
    // accessibility on; the page's mirror switches it on itself.
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(accessibility);
    accessibility->setActive(true);
    QVERIFY(QAccessible::isActive());
    previousHandler_ = QAccessible::installUpdateHandler(record);
}

void TestMirrorModel::cleanupTestCase() { QAccessible::installUpdateHandler(previousHandler_); }

void TestMirrorModel::items_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QByteArray>("group");
    // The control's name serves both as the row's label and as the key to find it by. An empty
    // group means that the item belongs to none.
    auto row = [](const char* control, Kind kind, const char16_t* name, const char16_t* description,
                  bool enabled, bool checked, const char* group) {
        QTest::newRow(control) << QByteArray(control) << kind << QString::fromUtf16(name)
                               << QString::fromUtf16(description) << enabled << checked
                               << QByteArray(group);
    };
    // As a screen reader reads them on Linux, at start-up.
    row("Command1", Kind::Button, u"計算開始", u"", true, false, "");
    row("Command2", Kind::Button, u"計算停止", u"", false, false, "");
    row("Command3", Kind::Button, u"終\u3000了", u"", true, false, "");
    row("Command4", Kind::Button, u"初期化", u"", false, false, "");
    row("Frame1", Kind::OptionGroup, u"", u"", true, false, "");
    row("Option1", Kind::Option, u"高\u3000速", u"", true, false, "Frame1");
    row("Option2", Kind::Option, u"中\u3000速", u"", true, false, "Frame1");
    row("Option3", Kind::Option, u"低\u3000速", u"", true, true, "Frame1");
    row("Option4", Kind::Option, u"光\u3000速", u"", true, false, "Frame1");
    // An empty panel has no name; its label describes it.
    row("Picture2", Kind::Text, u"", u"ｎ＝", true, false, "");
    row("Picture1", Kind::Text, u"", u"ｅ＝", true, false, "");
}

void TestMirrorModel::items()
{
    QFETCH(QByteArray, control);
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(QByteArray, group);
    FormFixture form;
    const MirrorModel model(*form.form);
    // findControl does not return a QObject, so the cast crosses over to that base. It yields null
    // for a name that is not found, which the check below turns into a failure.
    const auto* object = dynamic_cast<QObject*>(form->findControl(control.constData()));
    QVERIFY(object);
    const MirrorItem& item = itemOf(model, object);
    QCOMPARE(item.kind, kind);
    QCOMPARE(item.name, name);
    QCOMPARE(item.description, description);
    QCOMPARE(item.enabled, enabled);
    QCOMPARE(item.checked, checked);
    // An item's group is an index into the same model's items, or -1 for none. The sign is checked
    // before the cast, since -1 as a size_t would become a huge index.
    if (group.isEmpty()) {
        QCOMPARE(item.group, -1);
    } else {
        QVERIFY(item.group >= 0);
        QCOMPARE(model.items().at(std::size_t(item.group)).object->objectName(),
                 QString::fromLatin1(group));
    }
}

void TestMirrorModel::window()
{
    FormFixture form;
    const MirrorModel model(*form.form);
    // Compares addresses: the model must refer to the very window it was given.
    QCOMPARE(&model.window(), form.form.get());
    QCOMPARE(model.windowName(), QStringLiteral(" 自然対数の底ｅの近似"));
    QCOMPARE(model.windowDescription(), QStringLiteral("e = lim (1 + 1/n)^n, n → ∞"));
}

void TestMirrorModel::tabOrder()
{
    FormFixture form;
    const MirrorModel model(*form.form);
    // Buttons in the window's tab order, the speed group where Tab enters it with its options
    // from the top (as the arrow keys walk them), then the panels in reading order.
    QCOMPARE(objectNames(model),
             (QStringList{"Command2", "Command1", "Command3", "Command4", "Frame1", "Option4",
                          "Option1", "Option2", "Option3", "Picture2", "Picture1"}));

    // A page visits its enabled buttons and the selected option of a group in element order:
    // the same sequence as Tab in the window, in each state.
    for (const char* state : {"idle", "running", "paused", "fastest"}) {
        // The states build on each other in one form: the count is started, then stopped, then the
        // speed is changed. Reordering the list would change what each state means.
        if (QByteArray(state) == "running")
            form->Command1().click();
        if (QByteArray(state) == "paused")
            form->Command2().click();
        if (QByteArray(state) == "fastest")
            click(form->Option4());
        // A model keeps what it read when it was built, so each state needs a new one.
        MirrorModel now(*form.form);
        QStringList page;
        // At start-up, Command1 and Command3 are enabled and Option3 is checked, so the page is
        // Command1, Command3, Option3, and Tab is pressed twice below.
        for (const MirrorItem& item : now.items())
            if ((item.kind == Kind::Button && item.enabled) ||
                (item.kind == Kind::Option && item.checked))
                page << item.object->objectName();
        // Two entries are the least that make the loop below press Tab at all; the check also
        // keeps front() from being called on an empty list.
        QVERIFY2(page.size() >= 2, state);
        QWidget* first = form->findChild<QWidget*>(page.front());
        first->setFocus(Qt::TabFocusReason);
        QStringList window{first->objectName()};
        for (qsizetype i = 1; i < page.size(); ++i) {
            // The focus widget is asked for anew at each step, because every Tab moves it. With
            // one press fewer than there are entries, the wrap from last to first is not covered.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            window << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(window, page);
    }
}

void TestMirrorModel::placedOverTheControls()
{
    FormFixture form;
    const MirrorModel model(*form.form);
    // Four buttons, the frame, its four options and two panels make 11.
    QCOMPARE(model.items().size(), std::size_t(11));
    for (const MirrorItem& item : model.items()) {
        const auto* widget = qobject_cast<const QWidget*>(item.object);
        QVERIFY(widget);
        // Item rectangles are in global coordinates, so they go stale when the window moves, until
        // the item is refreshed.
        QCOMPARE(item.rect, QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    }
    // The window's own rectangle on its screen holds every item.
    const QRect window(form->mapToGlobal(QPoint(0, 0)), form->size());
    for (const MirrorItem& item : model.items())
        QVERIFY(window.contains(item.rect));
}

void TestMirrorModel::hiddenControlsLeftOut()
{
    FormFixture form;
    // The hidden multimedia control has no element.
    QCOMPARE(MirrorModel(*form.form).indexOf(form->findChild<QWidget*>("MMControl1")), -1);
    form->Command4().hide();
    form->Option2().hide();
    const MirrorModel model(*form.form);
    QCOMPARE(model.indexOf(&form->Command4()), -1);
    QCOMPARE(model.indexOf(&form->Option2()), -1);
    QVERIFY(model.indexOf(&form->Option1()) >= 0);
    // Built before the window is shown, it holds the same items as after.
    FormFixture unshown(false);
    // isVisible() is false for every child of a window not yet shown, so a model that went by it
    // would come out empty here.
    QCOMPARE(objectNames(MirrorModel(*unshown.form)).size(), 11);
}

void TestMirrorModel::refreshTellsWhatChanged()
{
    FormFixture form;
    MirrorModel model(*form.form);
    // An object without an item gives index -1, for which refresh reports NoChange; a wrong
    // control therefore looks like an unchanged one.
    const auto refresh = [&model](const QObject& object) {
        return model.refresh(model.indexOf(&object));
    };
    QCOMPARE(refresh(form->Command1()), int(MirrorModel::NoChange));

    form->Command1().click();
    // One click changes two buttons, but each refresh reads a single item and reports only its own
    // change. Asking again for Command2 gives NoChange, since the first call has stored the new
    // state.
    QCOMPARE(refresh(form->Command1()), int(MirrorModel::EnabledChanged));
    QVERIFY(!itemOf(model, &form->Command1()).enabled);
    QCOMPARE(refresh(form->Command2()), int(MirrorModel::EnabledChanged));
    QVERIFY(itemOf(model, &form->Command2()).enabled);
    QCOMPARE(refresh(form->Command2()), int(MirrorModel::NoChange));

    // Choosing Option1 also clears Option3, so both items report a change while Option2, never
    // checked, reports none.
    click(form->Option1());
    QCOMPARE(refresh(form->Option1()), int(MirrorModel::CheckedChanged));
    QCOMPARE(refresh(form->Option3()), int(MirrorModel::CheckedChanged));
    QVERIFY(itemOf(model, &form->Option1()).checked);
    QVERIFY(!itemOf(model, &form->Option3()).checked);
    QCOMPARE(refresh(form->Option2()), int(MirrorModel::NoChange));

    form->Picture2().setAccessibleDescription(QStringLiteral("count"));
    QCOMPARE(refresh(form->Picture2()), int(MirrorModel::DescriptionChanged));

    form->move(form->pos() + QPoint(7, 3));
    QCOMPARE(refresh(form->Command4()), int(MirrorModel::PlaceChanged));
    QCOMPARE(itemOf(model, &form->Command4()).rect.topLeft(),
             form->Command4().mapToGlobal(QPoint(0, 0)));
    // Nothing outside the range: no item, nothing changed.
    QCOMPARE(model.refresh(-1), int(MirrorModel::NoChange));
    // The size is the first index past the end.
    QCOMPARE(model.refresh(int(model.items().size())), int(MirrorModel::NoChange));
}

void TestMirrorModel::panelsReadOnlyWhenRefreshed()
{
    FormFixture form;
    MirrorModel model(*form.form);
    form->Command1().click();
    for (int i = 0; i < 25; ++i)
        tick(*form);
    // The count does not reach the items by itself: they are read when refreshed.
    QCOMPARE(itemOf(model, &form->Picture2()).name, QString());
    // Both panels have changed, but in the same way, so the result is NameChanged alone.
    QCOMPARE(model.refreshAll(Kind::Text), int(MirrorModel::NameChanged));
    QCOMPARE(itemOf(model, &form->Picture2()).name, shown(form->Picture2()));
    QCOMPARE(itemOf(model, &form->Picture1()).name, shown(form->Picture1()));
    QCOMPARE(shown(form->Picture2()), QStringLiteral("25"));
    QCOMPARE(model.refreshAll(Kind::Text), int(MirrorModel::NoChange));
    // Refreshing the panels reads nothing else: the start button is kept as it was read.
    QVERIFY(!form->Command1().isEnabled());
    QVERIFY(itemOf(model, &form->Command1()).enabled);
    QCOMPARE(model.refreshAll(Kind::Button), int(MirrorModel::EnabledChanged));
    QVERIFY(!itemOf(model, &form->Command1()).enabled);
}

void TestMirrorModel::announcements_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("stop") << QStringList{"start", "count", "stop"};
    QTest::newRow("stop, initialize") << QStringList{"start", "count", "stop", "initialize"};
    QTest::newRow("stop before a tick") << QStringList{"start", "stop", "initialize"};
    QTest::newRow("resume, stop again")
        << QStringList{"start", "count", "stop", "start", "count", "stop"};
}

void TestMirrorModel::announcements()
{
    QFETCH(QStringList, steps);
    FormFixture form;
    // Declared after the form, so it is destroyed first, and events from the closing form find no
    // listener.
    const Listening listener(*form.form);
    QStringList expected;
    for (const QString& step : steps) {
        // Read before the step acts, because the step itself may fill or clear the panel.
        const bool blank = shown(form->Picture2()).isEmpty();
        if (step == "start") {
            form->Command1().click();
        } else if (step == "count") {
            for (int i = 0; i < 40; ++i)
                tick(*form);
        } else if (step == "stop") {
            form->Command2().click();
            // Nothing is expected if the panel was blank before the stop and still is after it.
            // Otherwise the text is made from the panels as they stand after the click.
            if (!blank || !shown(form->Picture2()).isEmpty())
                expected << QStringLiteral("ｎ＝ %1、ｅ＝ %2")
                                .arg(shown(form->Picture2()), shown(form->Picture1()));
        } else if (step == "initialize") {
            form->Command4().click();
            // Clearing is announced only if there was something to clear, so the row that stops
            // before a tick expects silence here if the panel is still blank.
            if (!blank)
                expected << QStringLiteral("ｎ＝、ｅ＝ を消去しました");
        }
        // Compared after every step, not just at the end, so an announcement made by a start or a
        // count fails at that step.
        QCOMPARE(announced, expected);
    }
}

void TestMirrorModel::otherWindowsNotAnnounced()
{
    FormFixture form;
    FormFixture other;
    // Listens to the second window only. The first then goes through start, tick and stop, the
    // same steps that yield one announcement in the second.
    const Listening listener(*other.form);
    form->Command1().click();
    tick(*form);
    form->Command2().click();
    QCOMPARE(announced, QStringList());
    other->Command1().click();
    tick(*other);
    other->Command2().click();
    QCOMPARE(announced.size(), 1);
    QVERIFY(announced.front().startsWith(QStringLiteral("ｎ＝ 1、ｅ＝ ")));
}

QTEST_MAIN(TestMirrorModel)
#include "tst_mirrormodel.moc"
