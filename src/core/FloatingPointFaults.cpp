// SPDX-License-Identifier: MIT
#include "core/FloatingPointFaults.h"

#include <cfenv>
#include <cmath>

// What the C library's <cfenv> has, not which system it is built for.
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)
void FloatingPointFaults::clear() noexcept { std::feclearexcept(FE_ALL_EXCEPT); }

// The flags tell every fault of the operations since clear(), whichever it was.
bool FloatingPointFaults::raised(double) noexcept
{
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}
#else
// Arithmetic that keeps no floating-point flags (WebAssembly's: its <cfenv> defines none). The
// operations in question are 1 / divisor, then a sum with 1: the division faults when it is by
// zero, when its quotient is too large (a divisor below 2^-1024) and when the divisor is not a
// number; then the quotient is not finite. A finite quotient plus 1 cannot overflow.
void FloatingPointFaults::clear() noexcept {}

bool FloatingPointFaults::raised(double divisor) noexcept
{
    return !std::isfinite(1.0 / divisor);
}
#endif
