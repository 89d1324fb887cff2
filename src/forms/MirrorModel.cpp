// SPDX-License-Identifier: MIT
#include "forms/MirrorModel.h"

#include "forms/Control.h"
#include "forms/Form.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

namespace {
// An item on its way into the model, with the sort key that is needed only while the constructor
// orders the window. Options stay inside their group's entry, so sorting the top level moves a
// group as one block.
struct Found {
    Found(MirrorItem::Kind kind, QObject* object, int at) : order(at)
    {
        item.kind = kind;
        item.object = object;
    }
    MirrorItem item;
    int order;
    std::vector<Found> options; // of a group
};

// The design's tab index of a control; a widget that is no control of a form comes last.
int tabIndexOf(const QObject* object)
{
    // Control is a second base beside the Qt class, so it takes a dynamic_cast to get from the
    // object to its description.
    const auto* control = dynamic_cast<const Control*>(object);
    return control && control->description().tabIndex >= 0 ? control->description().tabIndex
                                                           : std::numeric_limits<int>::max() / 2;
}

// Where a panel comes: after every control that takes the focus, in the order its window reads
// the labelled ones.
int textOrderOf(const QWidget& window, const QObject* object)
{
    // tabIndexOf gives max / 2 to an object without a tab index; starting one above it puts the
    // panels behind even those.
    constexpr int afterControls = std::numeric_limits<int>::max() / 2 + 1;
    std::span<const LabelPair> labels;
    if (const auto* form = qobject_cast<const Form*>(&window))
        labels = form->description().labels;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (object->objectName() == QLatin1String(labels[i].control))
            return afterControls + static_cast<int>(i);
    // Panels without a label follow the labelled ones. Adding the whole fallback of max / 2 would
    // overflow an int, a quarter of it does not. With two labels, a panel of tab index 8 comes at
    // afterControls + 2 + 2.
    return afterControls + static_cast<int>(labels.size()) + tabIndexOf(object) / 4;
}

// Shown with the window, also while the window itself is not (yet) on the screen.
bool shownIn(const QWidget& window, QAccessibleInterface& iface)
{
    // isVisibleTo asks whether the widget would show if the window did; the state's invisible flag
    // serves only for interfaces that have no widget.
    const auto* widget = qobject_cast<const QWidget*>(iface.object());
    return widget ? widget->isVisibleTo(&window) : !iface.state().invisible;
}

// Tells a group of options from a frame that merely surrounds other controls. Only direct children
// count.
bool holdsOptions(QAccessibleInterface& iface)
{
    for (int i = 0; i < iface.childCount(); ++i)
        if (QAccessibleInterface* child = iface.child(i);
            child && child->role() == QAccessible::RadioButton)
            return true;
    return false;
}
} // namespace

// Walks the accessible tree once, sorts what it finds and flattens it into items_. The names of
// the window and the set and order of items are fixed from here on: refresh rereads single items
// but adds or removes none, so a control shown later needs a new model. Without an interface for
// the window the model stays empty.
MirrorModel::MirrorModel(QWidget& window) : window_(window)
{
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    if (!root)
        return;
    windowName_ = root->text(QAccessible::Name);
    windowDescription_ = root->text(QAccessible::Description);

    const auto byOrder = [](const Found& a, const Found& b) { return a.order < b.order; };
    // Options in the order the arrow keys walk them: by where they are drawn.
    const auto byPlace = [](const Found& a, const Found& b) {
        // The rows are compared by their exact top, so options that differ by one pixel in height
        // count as different rows; the left edge decides only between equal tops.
        const QRect& p = a.item.rect;
        const QRect& q = b.item.rect;
        return p.top() != q.top() ? p.top() < q.top() : p.left() < q.left();
    };

    // Each interface below the window, a group with its options; any other container is looked
    // through, its controls counted as the window's own.
    std::vector<Found> top;
    // A stack of containers still to be looked through, instead of recursion. The order of the
    // visits matters only between equal sort keys, since the stable sort below keeps it there.
    std::vector<QAccessibleInterface*> pending{root};
    while (!pending.empty()) {
        QAccessibleInterface* parent = pending.back();
        pending.pop_back();
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* iface = parent->child(i);
            if (!iface || !iface->isValid() || !shownIn(window, *iface))
                continue;
            std::optional<MirrorItem::Kind> kind;
            switch (iface->role()) {
            case QAccessible::PushButton:
                kind = MirrorItem::Kind::Button;
                break;
            case QAccessible::StaticText:
                kind = MirrorItem::Kind::Text;
                break;
            case QAccessible::Grouping:
                if (holdsOptions(*iface))
                    kind = MirrorItem::Kind::OptionGroup;
                break;
            default:
                break;
            }
            // Neither a button, a panel nor a group with options: its children are examined in its
            // place. An interface that did get a kind is not searched further, apart from the
            // options of a group.
            if (!kind) {
                pending.push_back(iface);
                continue;
            }
            Found found(*kind, iface->object(),
                        *kind == MirrorItem::Kind::Text ? textOrderOf(window, iface->object())
                                                        : tabIndexOf(iface->object()));
            read(found.item);
            if (*kind == MirrorItem::Kind::OptionGroup) {
                for (int j = 0; j < iface->childCount(); ++j) {
                    QAccessibleInterface* option = iface->child(j);
                    if (!option || option->role() != QAccessible::RadioButton ||
                        !shownIn(window, *option))
                        continue;
                    Found item(MirrorItem::Kind::Option, option->object(),
                               tabIndexOf(option->object()));
                    // Must come before the sort by place, which compares the rectangles filled in
                    // here.
                    read(item.item);
                    found.options.push_back(item);
                }
                // A group comes where Tab enters it: at its first option in tab order.
                for (const Found& option : found.options)
                    found.order = std::min(found.order, option.order);
                std::stable_sort(found.options.begin(), found.options.end(), byPlace);
            }
            top.push_back(std::move(found));
        }
    }
    std::stable_sort(top.begin(), top.end(), byOrder);
    for (Found& found : top) {
        items_.push_back(found.item);
        // The group has just been appended, so its index is the last one, and its options follow
        // it directly. A button at 0 and a group of two options give the group index 1 and the
        // options 2 and 3, both with group 1.
        const int group = static_cast<int>(items_.size()) - 1;
        for (Found& option : found.options) {
            option.item.group = group;
            items_.push_back(option.item);
        }
    }
}

// Compares addresses only. The -1 for an unknown object can go straight to refresh, which answers
// it with NoChange.
int MirrorModel::indexOf(const QObject* object) const
{
    const auto it = std::find_if(items_.begin(), items_.end(), [object](const MirrorItem& item) {
        return item.object == object;
    });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Fills in what the interface tells and leaves kind, object and group alone. On failure it returns
// before the first assignment, so the item stays as it was. The item holds a plain pointer, so its
// object must still exist.
bool MirrorModel::read(MirrorItem& item)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item.object);
    if (!iface || !iface->isValid())
        return false;
    item.name = iface->text(QAccessible::Name);
    item.description = iface->text(QAccessible::Description);
    const QAccessible::State state = iface->state();
    item.enabled = !state.disabled;
    item.checked = state.checked;
    // The whole widget, as elsewhere a screen reader is told (an option's interface gives only
    // its indicator and text).
    const auto* widget = qobject_cast<const QWidget*>(item.object);
    item.rect = widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : iface->rect();
    return true;
}

int MirrorModel::refresh(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return NoChange;
    MirrorItem& kept = items_[static_cast<std::size_t>(index)];
    // A copy to read into, so that the old values are there to compare with and the kind, object
    // and group carry over.
    MirrorItem now = kept;
    if (!read(now))
        return NoChange;
    // The flags are separate bits: a new name together with a new check mark gives 1 | 8 = 9.
    int changes = NoChange;
    if (now.name != kept.name)
        changes |= NameChanged;
    if (now.description != kept.description)
        changes |= DescriptionChanged;
    if (now.enabled != kept.enabled)
        changes |= EnabledChanged;
    if (now.checked != kept.checked)
        changes |= CheckedChanged;
    if (now.rect != kept.rect)
        changes |= PlaceChanged;
    kept = now;
    return changes;
}

// The result joins the flags of the items of that kind: it tells what sort of change occurred, not
// in which item.
int MirrorModel::refreshAll(MirrorItem::Kind kind)
{
    int changes = NoChange;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == kind)
            changes |= refresh(static_cast<int>(i));
    return changes;
}

QString MirrorModel::announcedBy(QAccessibleEvent& event) const
{
    if (event.type() != QAccessible::ObjectShow)
        return {};
    QAccessibleInterface* iface = event.accessibleInterface();
    if (!iface || iface->role() != QAccessible::Notification)
        return {};
    const auto* widget = qobject_cast<const QWidget*>(event.object());
    // Announcements of other top-level windows, such as a message box, are not this model's to
    // tell.
    if (!widget || widget->window() != &window_)
        return {};
    return iface->text(QAccessible::Name);
}
