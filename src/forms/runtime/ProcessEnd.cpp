// SPDX-License-Identifier: MIT
#include "forms/runtime/ProcessEnd.h"

#include <QApplication>
#include <QWidget>

void ProcessEnd::leave(int exitStatus)
{
    // Hidden, not closed: closing the last window would quit with status 0.
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->hide();
    leaveSystem(exitStatus);
}
