// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "core/CorrectlyRoundedPow.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// What the panels must show, worked out here from the definition rather than through the
// window's code: (1 + 1/n)^n in IEEE double with the base rounded to double before the power,
// printed as printf's %.15g after the blank that stands for a plus sign. The power alone is the
// program's own (eApprox below), checked on its own against an arbitrary-precision reference.
namespace Reference {
// The power is the core's correctly rounded one, which tst_correctlyroundedpow and power_sweep
// check against an arbitrary-precision reference: the C library's pow is not correctly rounded
// at a few counts (glibc at n = 3481, for one) and would then disagree with the right digits.
inline double eApprox(double n)
{
    return CorrectlyRoundedPow(1.0 + 1.0 / n, static_cast<std::int32_t>(n));
}

// The lower panel's text for the count n.
inline QString valueText(double n)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.15g", eApprox(n));
    return QLatin1Char(' ') + QString::fromLatin1(digits);
}

// The upper panel's text for the count n.
inline QString countText(std::int64_t n) { return QLatin1Char(' ') + QString::number(n); }
} // namespace Reference
