// SPDX-License-Identifier: MIT
#pragma once

#include "forms/FormDescription.h"

#include <QColor>

class QPalette;

// The colours a control is drawn in. A control on the system colour follows the desktop's
// scheme for its ground and its text alike. A fixed ground stays what it is under every scheme,
// so its text cannot take the scheme's text colour (a dark scheme's light text vanished on the
// fixed white): it takes the text colour of the standard light scheme that the fixed colours
// were chosen against.
namespace ControlColours {
// The colour a fixed ground's text is drawn in: black, as in the standard scheme.
inline constexpr QRgb kStandardText = 0xff000000;

// Empty for the system colour: the scheme decides.
QColor fixedBackground(BackColor background);
QColor background(BackColor background, const QPalette& palette);
QColor text(BackColor background, const QPalette& palette);
} // namespace ControlColours
