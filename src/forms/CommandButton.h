// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Boolean.h"
#include "forms/Control.h"

#include <QPushButton>

// A Qt push button whose enabled state travels as a VBBoolean; the setter passes Control's check
// before changing it, the getter asks nothing.
class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    CommandButton(const ControlDescription& description, QWidget* parent);

    void SetEnabled(VBBoolean enabled);
    VBBoolean Enabled() const { return toVBBoolean(isEnabled()); }
};
