// SPDX-License-Identifier: MIT
#include "forms/WindowFrame.h"

// The desktop's own frame: a title bar with the system menu, minimize and close, and no way
// to resize.
Qt::WindowFlags WindowFrame::topLevelFlags()
{
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}
