// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>

// The frame a top-level form's window gets from its system.
namespace WindowFrame {
Qt::WindowFlags topLevelFlags();
} // namespace WindowFrame
