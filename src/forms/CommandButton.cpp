// SPDX-License-Identifier: MIT
#include "forms/CommandButton.h"

CommandButton::CommandButton(const ControlDescription& description, QWidget* parent)
    : QPushButton(QString::fromUtf16(description.caption), parent), Control(description)
{
    // A focused command button answers Enter as well as Space.
    setAutoDefault(true);
    setEnabled(description.enabled);
}

void CommandButton::SetEnabled(VBBoolean enabled)
{
    check("Enabled");
    setEnabled(isVBTrue(enabled));
}
