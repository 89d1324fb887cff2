// SPDX-License-Identifier: MIT
#include "forms/ControlColours.h"

#include <QPalette>

// Ground and text both ask fixedBackground first and turn to the palette only when it returns an
// invalid colour, so the two switch together.
QColor ControlColours::fixedBackground(BackColor background)
{
    switch (background) {
    case BackColor::White:
        return QColor(255, 255, 255);
    case BackColor::Default:
        break;
    }
    return {};
}

QColor ControlColours::background(BackColor background, const QPalette& palette)
{
    const QColor fixed = fixedBackground(background);
    // The Active group is named so that the colour stays the same while the window is inactive.
    return fixed.isValid() ? fixed : palette.color(QPalette::Active, QPalette::Window);
}

QColor ControlColours::text(BackColor background, const QPalette& palette)
{
    return fixedBackground(background).isValid()
               ? QColor::fromRgb(kStandardText)
               : palette.color(QPalette::Active, QPalette::WindowText);
}
