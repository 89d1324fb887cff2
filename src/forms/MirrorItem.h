// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QString>

class QObject;

// One object of a window as a page element tells it to assistive technology, read from the
// object's accessible interface: what kind of element it is, its name, description and states,
// and where it is drawn.
struct MirrorItem {
    enum class Kind {
        Button,      // a command button
        OptionGroup, // a container of options, one of which is selected
        Option,      // an option of a group
        Text,        // a panel: named by what it shows, described by its label
    };

    Kind kind = Kind::Text;
    QObject* object = nullptr;
    int group = -1; // the index of the group that holds an option; -1 for the window's own
    QString name;
    QString description;
    bool enabled = true;
    bool checked = false;
    QRect rect; // in the screen's logical pixels, as the accessible interface tells it

    bool operator==(const MirrorItem&) const = default;
};
