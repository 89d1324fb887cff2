// SPDX-License-Identifier: MIT
#pragma once

#include "forms/Control.h"

#include <QFrame>

// A bordered container; the options placed in it form one group.
class FrameControl : public QFrame, public Control {
    Q_OBJECT
public:
    FrameControl(const ControlDescription& description, QWidget* parent);
};
