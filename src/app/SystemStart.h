// SPDX-License-Identifier: MIT
#pragma once

// The parts of start-up that differ by system.
namespace SystemStart {
// Before the QApplication: the windowing system chosen and a missing display reported. False
// when the program cannot start (it ends with status 1).
bool chooseDisplay(const char* programName);
// Builds the window and runs it until the program ends; the status the process ends with.
int runWindow();
} // namespace SystemStart
