// SPDX-License-Identifier: MIT
// The window's frame on the desktop systems (linux, windows): WindowFrame.
#include "forms/WindowFrame.h"

// The desktop's own frame: a title bar with the system menu, minimize and close, and no way
// to resize.
Qt::WindowFlags WindowFrame::topLevelFlags()
{
    return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}
