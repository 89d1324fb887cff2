// SPDX-License-Identifier: MIT
#pragma once

// Whether the evaluation's arithmetic faulted (division by zero, invalid, overflow): told by the
// processor's floating-point flags where it keeps them, from the operands where it keeps none.
namespace FloatingPointFaults {
// Forgets the faults raised so far.
void clear() noexcept;
// Whether the division 1 / divisor, and the sums after it, faulted since clear().
bool raised(double divisor) noexcept;
} // namespace FloatingPointFaults
