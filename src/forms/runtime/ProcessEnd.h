// SPDX-License-Identifier: MIT
#pragma once

// How the program leaves its system once it has ended: what Platform::End does last.
namespace ProcessEnd {
// The windows hidden, then the system's own way out.
void leave(int exitStatus);

// The system's own way out, once no window shows; each system's file defines it (the list in
// CMakeLists.txt).
void leaveSystem(int exitStatus);
} // namespace ProcessEnd
