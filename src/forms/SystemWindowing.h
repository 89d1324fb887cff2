// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

#include <optional>

class QWindow;

// What the forms layer asks of the windowing system itself, beyond Qt. Each system's file
// defines these (the list in CMakeLists.txt).
namespace SystemWindowing {
// Once the application exists, before any window is built.
void prepare();
// Where the windowing system has put a window's client area on the screen, asked of it; none
// where Qt's own record is all there is to ask.
std::optional<QPoint> clientPlace(const QWindow& window);
} // namespace SystemWindowing
