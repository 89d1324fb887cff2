// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// x^n rounded to the nearest double, ties to even, for every double 1 < x <= 2 and every
// 1 <= n <= 2^31 - 1: the same bits on every system, since nothing here comes from the C
// library's pow, exp or log. A result beyond the largest double is +inf with FE_OVERFLOW and
// FE_INEXACT raised, as IEEE arithmetic rounds it; no other case raises anything but
// FE_INEXACT. Outside that domain the result is a quiet NaN.
double CorrectlyRoundedPow(double x, std::int32_t n);

// The two ways it is reached, for the tests. The fast one answers (true, with the result) only
// for 1 < x < 2 and only when its bound on the error leaves no doubt about the rounding; the
// slow one always answers.
// Split makes it form its exact products without the fused multiply-add even where the
// processor has one, for the tests to compare the two ways.
enum class PowProducts { Best, Split };
bool PowFastPath(double x, std::int32_t n, double& result, PowProducts products = PowProducts::Best);
double PowSlowPath(double x, std::int32_t n);
