// SPDX-License-Identifier: MIT
#include "forms/FrameControl.h"

FrameControl::FrameControl(const ControlDescription& description, QWidget* parent)
    : QFrame(parent), Control(description)
{
    // An etched rectangle, as a frame without a caption shows.
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(0);
    setEnabled(description.enabled);
}
