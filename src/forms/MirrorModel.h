// SPDX-License-Identifier: MIT
#pragma once

#include "forms/MirrorItem.h"

#include <QString>

#include <vector>

class QAccessibleEvent;
class QWidget;

// The elements that stand for a window's controls where the platform has no accessibility
// bridge of its own (the browser), read from the very interfaces a bridge would read: the
// names, descriptions and states a screen reader meets elsewhere.
//
// The items come in the window's tab order, a group at the place of its first option and its
// options in the order the arrow keys walk them (as they are drawn, from the top), so that the
// elements' order in a page gives the same Tab and arrow keys; the panels, which take no focus,
// follow in the order their window reads them. Hidden
// controls are left out. What the window announces is not an item: it is read from the events
// that tell it (announcedBy).
class MirrorModel {
public:
    enum Change {
        NoChange = 0,
        NameChanged = 1,
        DescriptionChanged = 2,
        EnabledChanged = 4,
        CheckedChanged = 8,
        PlaceChanged = 16,
        AllChanged = 31,
    };

    explicit MirrorModel(QWidget& window);

    QWidget& window() const { return window_; }
    QString windowName() const { return windowName_; }
    QString windowDescription() const { return windowDescription_; }
    const std::vector<MirrorItem>& items() const { return items_; }
    // The item that stands for the object; -1 when none does.
    int indexOf(const QObject* object) const;

    // Reads the item's interface again and keeps what it says; tells what changed (Change
    // flags), so that only that is written to the page.
    int refresh(int index);
    // The same for every item of a kind.
    int refreshAll(MirrorItem::Kind kind);

    // The text announced by the event, when it is an announcement of this window (an object of
    // the Notification role shown); a null string otherwise.
    QString announcedBy(QAccessibleEvent& event) const;

private:
    void collect(QWidget& container, int group, std::vector<MirrorItem>& found) const;
    static bool read(MirrorItem& item);

    QWidget& window_;
    QString windowName_;
    QString windowDescription_;
    std::vector<MirrorItem> items_;
};
