// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Boolean.h"
#include "forms/Control.h"

#include <QRadioButton>

// Options that share a container form one group: selecting one clears the others. Of a group
// only the selected option is a tab stop.
class OptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    OptionButton(const ControlDescription& description, QWidget* parent);

    void SetValue(VBBoolean value);
    VBBoolean Value() const;

private:
    void updateTabStop(bool checked);
};
