// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The count, its step and the last value of (1 + 1/n)^n. Kept free of any user interface so that
// the arithmetic can be checked on its own, bit for bit.
class ApproxState {
public:
    // The steps of the four speeds, in the order in which the options are examined.
    static constexpr std::int16_t StepOption1 = 100;   // 高　速
    static constexpr std::int16_t StepOption2 = 10;    // 中　速
    static constexpr std::int16_t StepOption3 = 1;     // 低　速, selected at start-up
    static constexpr std::int16_t StepOption4 = 10000; // 光　速

    void ResetCount() noexcept { n_ = 0; }
    // The first true flag decides; with none true the step stays as it was.
    void SelectStep(bool option1, bool option2, bool option3, bool option4) noexcept;
    // Throws the overflow RuntimeError, leaving n unchanged, when n + nStep leaves 32 bits.
    void AdvanceCount();
    // Throws the division-by-zero RuntimeError, leaving eApprox unchanged, at n = 0.
    double Evaluate();

    std::int32_t n() const noexcept { return n_; }
    std::int16_t nStep() const noexcept { return nStep_; }
    double eApprox() const noexcept { return eApprox_; }

private:
    friend struct ApproxStateTesting; // testing/: tests start near the end of the count

    std::int32_t n_ = 0;
    std::int16_t nStep_ = 0;
    double eApprox_ = 0.0;
};
