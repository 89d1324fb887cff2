// SPDX-License-Identifier: MIT
#include "forms/OptionButton.h"

OptionButton::OptionButton(const ControlDescription& description, QWidget* parent)
    : QRadioButton(QString::fromUtf16(description.caption), parent), Control(description)
{
    setEnabled(description.enabled);
    setChecked(description.value);
    updateTabStop(description.value);
    connect(this, &QAbstractButton::toggled, this, &OptionButton::updateTabStop);
}

void OptionButton::SetValue(VBBoolean value)
{
    check("Value");
    const bool selected = isVBTrue(value);
    if (selected || !isChecked()) {
        setChecked(selected);
        return;
    }
    // An exclusive button refuses to be unchecked directly, but the program may clear the
    // selected option of its group.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

VBBoolean OptionButton::Value() const
{
    check("Value");
    return toVBBoolean(isChecked());
}

void OptionButton::updateTabStop(bool checked)
{
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}
