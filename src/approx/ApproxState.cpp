// SPDX-License-Identifier: MIT
#include "approx/ApproxState.h"

#include "approx/RuntimeError.h"
#include "core/CorrectlyRoundedPow.h"

#include <cfenv>
#include <cstdint>
#include <limits>

void ApproxState::SelectStep(bool option1, bool option2, bool option3, bool option4) noexcept
{
    if (option1)
        nStep_ = StepOption1;
    else if (option2)
        nStep_ = StepOption2;
    else if (option3)
        nStep_ = StepOption3;
    else if (option4)
        nStep_ = StepOption4;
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
    // compiler from moving the arithmetic across the flag test.
    const double x = static_cast<double>(n_);
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double q = 1.0 / x;
    volatile double base = q - (-1.0);
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW))
        throw RuntimeErrors::divisionByZero();
    // The power is the core's own, correctly rounded, so that every system shows the same
    // digits: C libraries' pow differ, some by millions of units in the last place.
    eApprox_ = CorrectlyRoundedPow(static_cast<double>(base), n_);
    return eApprox_;
}
