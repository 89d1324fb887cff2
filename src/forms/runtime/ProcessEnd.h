// SPDX-License-Identifier: MIT
#pragma once

// How the program leaves its system once it has ended: what Platform::End does last.
namespace ProcessEnd {
void leave(int exitStatus);
} // namespace ProcessEnd
