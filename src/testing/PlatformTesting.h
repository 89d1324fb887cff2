// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// What tests and benchmarks do to the platform that the program never does: they run many
// windows in one process and must see the end of the program instead of losing the process.
namespace PlatformTesting {
// Platform::End calls the hook instead of ending the process; an empty hook restores the end.
void setEndHook(std::function<void(int)> hook);
// Makes the platform usable again after an end or a reported error, for the next window.
void reset();
} // namespace PlatformTesting
