// SPDX-License-Identifier: MIT
// The window's frame in the browser: WindowFrame.
#include "forms/WindowFrame.h"

// In the page the browser's tab is the window's frame and title: a second title bar drawn
// inside the page could only be dragged out of place.
Qt::WindowFlags WindowFrame::topLevelFlags() { return Qt::Window | Qt::FramelessWindowHint; }
