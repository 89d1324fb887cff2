// SPDX-License-Identifier: MIT
#include "core/FloatingPointFaults.h"

#include <cmath>

// WebAssembly's arithmetic keeps no floating-point flags (its <cfenv> defines none). The
// operations in question are 1 / divisor, then a sum with 1: the division faults when it is by
// zero, when its quotient is too large (a divisor below 2^-1024) and when the divisor is not a
// number; then the quotient is not finite. A finite quotient plus 1 cannot overflow.
void FloatingPointFaults::clear() noexcept {}

bool FloatingPointFaults::raised(double divisor) noexcept
{
    return !std::isfinite(1.0 / divisor);
}
