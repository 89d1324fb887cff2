// SPDX-License-Identifier: MIT
#pragma once

#include "forms/FormDescription.h"

#include <QFont>

namespace Fonts {
// The face that a control without a font of its own uses.
FontDescription platformDefault();
// The font to draw with: the stored face first, then the substitutes chosen for it, at the
// pixel size that the point size has at 96 dots per inch.
QFont resolve(const FontDescription& font);
int pixelSize(double points);
} // namespace Fonts
