// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

namespace Forms {
// Sets up the application-wide look: style, default font, Japanese standard buttons, and what
// assistive technology learns of the controls. Once per process, before any window is built.
void initialize(QApplication& app);
} // namespace Forms
