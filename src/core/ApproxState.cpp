// SPDX-License-Identifier: MIT
#include "core/ApproxState.h"

#include "core/FirstSelected.h"
#include "core/FloatingPointFaults.h"
#include "core/RuntimeError.h"
#include "core/CorrectlyRoundedPow.h"

#include <array>
#include <cstdint>
#include <limits>

void ApproxState::SelectStep(bool option1, bool option2, bool option3, bool option4) noexcept
{
    static constexpr std::array<std::int16_t, 4> steps{StepOption1, StepOption2, StepOption3,
                                                       StepOption4};
    const std::array<bool, 4> selected{option1, option2, option3, option4};
    if (const auto first = FirstSelected(selected.size(), [&](std::size_t i) { return selected[i]; }))
        nStep_ = steps[*first];
}

void ApproxState::AdvanceCount()
{
    // Summed in 64 bits, where two 32-bit values cannot overflow, then tested against the
    // count's range: plain C++ that every compiler takes.
    const std::int64_t sum = std::int64_t{n_} + std::int64_t{nStep_};
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max())
        throw RuntimeErrors::overflow();
    n_ = static_cast<std::int32_t>(sum);
}

double ApproxState::Evaluate()
{
    // The base is rounded to double before the power is taken: that rounding is part of the
    // value shown, so the sum must not be folded into a log1p or similar. volatile keeps the
    // compiler from moving the arithmetic across the fault test.
    const double x = static_cast<double>(n_);
    FloatingPointFaults::clear();
    volatile double q = 1.0 / x;
    // The design subtracts the constant -1.0 rather than adding 1.0. In IEEE arithmetic both
    // give the same double for every q, so the value is unchanged; it is written as designed so
    // that the operation whose faults are tested below is the one the design performs.
    volatile double base = q - (-1.0);
    // The design has one run-time error for a faulting evaluation, the division-by-zero one:
    // every fault raises it. Only the division at n = 0 can fault; invalid and overflow
    // are tested as well so that no fault could pass unreported into the power.
    if (FloatingPointFaults::raised(x))
        throw RuntimeErrors::divisionByZero();
    // The power is the core's own, correctly rounded, so that every system shows the same
    // digits: C libraries' pow differ, some by millions of units in the last place.
    eApprox_ = CorrectlyRoundedPow(static_cast<double>(base), n_);
    return eApprox_;
}
