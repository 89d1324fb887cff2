// SPDX-License-Identifier: MIT
#pragma once

// The parts of start-up that differ by system; each system's file defines them (the list in
// CMakeLists.txt).
namespace SystemStart {
// Before the QApplication, while the program has one thread: what the system's libraries read
// from the environment once for good, the windowing system chosen and a missing display
// reported. False when the program cannot start (it ends with status 1).
bool prepare(const char* programName);
// Builds the window and runs it until the program ends; the status the process ends with.
int runWindow();
} // namespace SystemStart
