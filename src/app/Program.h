// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// The program's start-up, shared by main() and the start-up benchmark so that both measure and
// run the same thing.
namespace Program {
// Without a display Qt would abort with a trace: says plainly what is missing instead, in one
// line on stderr, and returns true.
bool reportMissingDisplay(const char* programName);
// Sets up the application, builds the window and runs it until the program ends.
int run(QApplication& app);
} // namespace Program
