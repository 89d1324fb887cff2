// SPDX-License-Identifier: MIT
#include "core/FloatingPointFaults.h"

#include <cfenv>

void FloatingPointFaults::clear() noexcept { std::feclearexcept(FE_ALL_EXCEPT); }

// The flags tell every fault of the operations since clear(), whichever it was.
bool FloatingPointFaults::raised(double) noexcept
{
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}
