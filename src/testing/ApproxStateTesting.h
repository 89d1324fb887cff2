// SPDX-License-Identifier: MIT
#pragma once

#include "core/ApproxState.h"

#include <cstdint>

// What tests and benchmarks do to the state that the program never does.
struct ApproxStateTesting {
    // Starts near the end of the count without 200 million ticks.
    static void setCount(ApproxState& state, std::int32_t n) noexcept { state.n_ = n; }
};
