// SPDX-License-Identifier: MIT
// The windowing systems that Qt alone speaks to (windows, web): SystemWindowing. Qt's record of
// a window is the system's own, and nothing needs preparing.
#include "forms/SystemWindowing.h"

void SystemWindowing::prepare() {}

std::optional<QPoint> SystemWindowing::clientPlace(const QWindow&) { return std::nullopt; }
