// SPDX-License-Identifier: MIT
#include "core/CorrectlyRoundedPow.h"

#include "core/BitCast.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// How the rounding is decided.
//
// The fast path computes x^n = 2^K * M, M in double-double, as exp(n log x):
//   log x = log(1/r1) + log(1/r2) + log1p(z), with r1 from x's leading 8 bits after the point,
//   r2 from the leading bits of what is left, so that |z| < 2^-17.99; z is formed exactly by
//   error-free products and sums, and log1p(z) = z - z^2/2 + z^3 (1/3 - z/4 + z^2/5), the
//   first two terms in double-double, the rest in double.
//   Relative error of log x: truncation z^5/6 < 2^-92, the cubic tail's roundings < 2^-88,
//   tables (double-double from 200-bit values) and the double-double sums < 2^-100: < 2^-87.
//   y = n log x keeps that relative error, so its absolute error is below 710 * 2^-87 < 2^-77
//   (beyond y = 710 the result overflows whatever the error).
//   exp y = 2^(k/4096) exp(t), k = round(y 4096/ln 2), ln 2/4096 split into three parts so that
//   t is formed without rounding beyond 2^-100; |t| < 2^-13.5; 2^(k/4096) from two tables of
//   double-double powers of two; exp t = 1 + t + t^2/2 + t^3 (1/6 + t/24 + t^2/120), truncation
//   < 2^-90, the tail's roundings < 2^-94, the double-double products < 2^-100.
//   In all, |M - M_exact| < 2^-76 M. The test allows 2^-70: M's two neighbours at that distance
//   are rounded to double, and when both give the same double, so does the exact value
//   between them, rounding being monotonic. That fails only within 2^-70 of a rounding
//   boundary, about once in 2^16 random cases, and always at an exact midpoint.
//
// The slow path, taken then, works on integers alone: x is an exact binary number X 2^-52,
// and x^n is bracketed by powering by squaring in binary floating point of P bits twice,
// once rounding every product down and once up. Every product is of the form x^m with
// m <= n, so the bracket holds the exact value; when both ends round to the same double that
// is the answer, otherwise P is doubled and the powering repeated. If no product needed
// rounding at all, the lower end is the exact value and is rounded with ties to even: that is
// how exact midpoints (x^n with 54 significant bits, such as (2^27 - 1)^2 / 2^52) are
// settled, since all their partial powers are exact too. Any other value lies at a nonzero
// distance from every midpoint, which the bracket, shrinking with P, eventually excludes.
// It starts at 256 bits, enough for a bracket of width about n 2^-250.
//
// The arithmetic relies on IEEE binary64 with round to nearest and no contraction of a * b + c
// into one fused operation (x86-64's SSE2 on Linux and on Windows alike); the error-free
// products use the FMA instruction where the processor has it, otherwise Dekker's split, and
// both give the same exact result. It must be built with -ffp-contract=off: GCC fuses a * b + c
// in C++ by default wherever the target has FMA, which would break those error-free sums and
// products. std::fma is used only where it is that instruction, never
// the C library's (MinGW's has been inexact).

namespace {

struct DoubleDouble {
    double hi;
    double lo;
};

struct Log1Entry {
    double r;
    double logHi;
    double logLo;
};

#include "core/CorrectlyRoundedPowTables.inc"

DoubleDouble twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Only for |a| >= |b|.
DoubleDouble fastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

#if defined(__GNUC__)
#define EAPPROX_INLINE [[gnu::always_inline]] inline
#else
#define EAPPROX_INLINE inline
#endif

// a b exactly, as a double and its rounding error: by the fused multiply-add instruction, or by
// Dekker's split into halves whose products are exact. Both give the same two doubles.
template <bool kFused> EAPPROX_INLINE DoubleDouble twoProd(double a, double b)
{
    const double p = a * b;
    if constexpr (kFused) {
        return {p, std::fma(a, b, -p)};
    } else {
        constexpr double split = 134217729.0; // 2^27 + 1
        const double ca = split * a;
        const double ah = ca - (ca - a);
        const double al = a - ah;
        const double cb = split * b;
        const double bh = cb - (cb - b);
        const double bl = b - bh;
        return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
    }
}

template <bool kFused> EAPPROX_INLINE DoubleDouble mul(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble p = twoProd<kFused>(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fastTwoSum(p.hi, p.lo);
}

DoubleDouble add(DoubleDouble a, DoubleDouble b)
{
    DoubleDouble s = twoSum(a.hi, b.hi);
    s.lo += a.lo + b.lo;
    return fastTwoSum(s.hi, s.lo);
}

double twoTo(int k) // 2^k for -1022 <= k <= 1023
{
    return bitCast<double>(static_cast<std::uint64_t>(1023 + k) << 52);
}

// +inf, raising FE_OVERFLOW and FE_INEXACT as the rounding of a too large result does.
double overflowed()
{
    volatile double largest = std::numeric_limits<double>::max();
    return largest * 2.0;
}

// v 2^k for 0.5 <= v < 4 and 0 <= k <= 1100: exact, or +inf with the overflow flags.
double scaled(double v, int k)
{
    const int k1 = k / 2;
    return v * twoTo(k1) * twoTo(k - k1);
}

constexpr double kFastBound = 0x1p-70;
constexpr double kLargestExponent = 710.0; // above log(2^1024)

template <bool kFused> EAPPROX_INLINE bool fastPath(double x, std::int32_t n, double& result)
{
    // log x, first step: x - 1 is exact for x in [1, 2].
    const double xm1 = x - 1.0;
    const int i = static_cast<int>(xm1 * kLog1Size);
    DoubleDouble z1{xm1, 0.0};
    if (i != 0) {
        const DoubleDouble p = twoProd<kFused>(x, kLog1[i].r);
        z1 = twoSum(p.hi - 1.0, p.lo); // p.hi is within 2^-7 of 1: the difference is exact
    }
    // Second step.
    // Rounded to the nearest integer by truncating a positive number (std::floor may be a call);
    // a boundary case rounded either way only moves z by 2^-60 more.
    const int j = static_cast<int>(z1.hi * 0x1p17 + 1024.5) - 1024;
    DoubleDouble z = z1;
    if (j != 0) {
        const Log1Entry& e = kLog2[j - kLog2Min];
        const DoubleDouble p = twoProd<kFused>(z1.hi, e.r);
        const DoubleDouble s = twoSum(e.r - 1.0, p.hi); // r2 - 1 is exact
        z = twoSum(s.hi, s.lo + (p.lo + z1.lo * e.r));
    }
    // log1p z, |z| < 2^-17.99.
    DoubleDouble square = twoProd<kFused>(z.hi, z.hi);
    square.lo += 2.0 * z.hi * z.lo;
    const double cubic = z.hi * square.hi * (1.0 / 3.0 + z.hi * (-0.25 + z.hi * 0.2));
    DoubleDouble logX = twoSum(z.hi, -0.5 * square.hi);
    logX = fastTwoSum(logX.hi, logX.lo + (z.lo - 0.5 * square.lo + cubic));
    if (j != 0)
        logX = add({kLog2[j - kLog2Min].logHi, kLog2[j - kLog2Min].logLo}, logX);
    if (i != 0)
        logX = add({kLog1[i].logHi, kLog1[i].logLo}, logX);

    // y = n log x
    const double nd = static_cast<double>(n);
    DoubleDouble y = twoProd<kFused>(nd, logX.hi);
    y = fastTwoSum(y.hi, y.lo + nd * logX.lo);
    if (y.hi > kLargestExponent) {
        result = overflowed();
        return true;
    }

    // exp y = 2^(k/4096) exp t
    const int k = static_cast<int>(y.hi * kInvLn2Scaled + 0.5); // y > 0
    const double kd = k;
    const double th = y.hi - kd * kLn2Part1; // exact: kd * part 1 is, and lies near y.hi
    DoubleDouble t = twoSum(th, -(kd * kLn2Part2));
    t = twoSum(t.hi, t.lo + (y.lo - kd * kLn2Part3));
    DoubleDouble tSquare = twoProd<kFused>(t.hi, t.hi);
    tSquare.lo += 2.0 * t.hi * t.lo;
    const double tail = t.hi * tSquare.hi * (1.0 / 6.0 + t.hi * (1.0 / 24.0 + t.hi * (1.0 / 120.0)));
    DoubleDouble s = twoSum(t.hi, 0.5 * tSquare.hi);
    s.lo += t.lo + 0.5 * tSquare.lo + tail;
    DoubleDouble expT = fastTwoSum(1.0, s.hi);
    expT = fastTwoSum(expT.hi, expT.lo + s.lo);
    const DoubleDouble m = mul<kFused>(mul<kFused>(kExp1[(k >> 6) & 63], kExp2[k & 63]), expT);

    const double bound = m.hi * kFastBound;
    const double below = m.hi + (m.lo - bound);
    const double above = m.hi + (m.lo + bound);
    if (below != above)
        return false;
    result = scaled(below, k >> kExpBits);
    return true;
}

bool fastPathSplit(double x, std::int32_t n, double& result)
{
    return fastPath<false>(x, n, result);
}

// The fused multiply-add where the processor has it, chosen when the program runs, since a build
// for x86-64 may not assume it. The results are the same bits either way.
#if defined(__GNUC__) && defined(__x86_64__)
[[gnu::target("fma")]] bool fastPathFused(double x, std::int32_t n, double& result)
{
    return fastPath<true>(x, n, result);
}
bool hasFusedMultiplyAdd()
{
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}
#elif defined(__FMA__) || defined(__FP_FAST_FMA)
bool fastPathFused(double x, std::int32_t n, double& result)
{
    return fastPath<true>(x, n, result);
}
bool hasFusedMultiplyAdd() { return true; }
#else
bool fastPathFused(double x, std::int32_t n, double& result)
{
    return fastPath<false>(x, n, result);
}
bool hasFusedMultiplyAdd() { return false; }
#endif

} // namespace

bool PowFastPath(double x, std::int32_t n, double& result, PowProducts products)
{
    if (!(x > 1.0 && x < 2.0) || n < 1)
        return false;
    if (products == PowProducts::Best && hasFusedMultiplyAdd())
        return fastPathFused(x, n, result);
    return fastPathSplit(x, n, result);
}

namespace {

// A positive binary floating-point number of a fixed number of 32-bit limbs: the integer of
// the limbs, least significant first, its top bit set, times 2^exponent.
struct BigFloat {
    std::vector<std::uint32_t> limbs;
    std::int64_t exponent = 0;
};

BigFloat fromDouble(double x, std::size_t size)
{
    const auto bits = bitCast<std::uint64_t>(x);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int binaryExponent = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    const std::uint64_t top = mantissa << 11;
    BigFloat value;
    value.limbs.assign(size, 0);
    value.limbs[size - 1] = static_cast<std::uint32_t>(top >> 32);
    value.limbs[size - 2] = static_cast<std::uint32_t>(top);
    value.exponent = binaryExponent - 11 - 32 * static_cast<std::int64_t>(size - 2);
    return value;
}

// a b rounded down, or up, to the limbs of a; inexact is set when anything was dropped.
BigFloat multiply(const BigFloat& a, const BigFloat& b, bool roundUp, bool& inexact)
{
    const std::size_t size = a.limbs.size();
    std::vector<std::uint32_t> product(2 * size, 0);
    for (std::size_t i = 0; i < size; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < size; ++j) {
            const std::uint64_t sum = std::uint64_t{a.limbs[i]} * b.limbs[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        product[i + size] = static_cast<std::uint32_t>(carry);
    }
    std::int64_t exponent = a.exponent + b.exponent + 32 * static_cast<std::int64_t>(size);
    if ((product.back() & 0x80000000u) == 0) { // the product of two normalized numbers lacks at most one bit
        for (std::size_t i = product.size(); i-- > 0;)
            product[i] = (product[i] << 1) | (i > 0 ? product[i - 1] >> 31 : 0);
        --exponent;
    }
    bool dropped = false;
    for (std::size_t i = 0; i < size; ++i)
        dropped = dropped || product[i] != 0;
    BigFloat result;
    result.limbs.assign(product.begin() + static_cast<std::ptrdiff_t>(size), product.end());
    result.exponent = exponent;
    if (dropped) {
        inexact = true;
        if (roundUp) {
            std::size_t i = 0;
            while (i < size && ++result.limbs[i] == 0)
                ++i;
            if (i == size) { // carried out of the top: 2^(32 size)
                result.limbs.back() = 0x80000000u;
                ++result.exponent;
            }
        }
    }
    return result;
}

// Left to right, so that every partial power is x^m with m <= n.
BigFloat power(double x, std::int32_t n, std::size_t size, bool roundUp, bool& inexact)
{
    const BigFloat base = fromDouble(x, size);
    BigFloat value = base;
    for (int bit = std::bit_width(static_cast<std::uint32_t>(n)) - 2; bit >= 0; --bit) {
        value = multiply(value, value, roundUp, inexact);
        if ((static_cast<std::uint32_t>(n) >> bit) & 1u)
            value = multiply(value, base, roundUp, inexact);
    }
    return value;
}

// The double nearest the big number, ties to even, as its bits; or nothing when it is too large.
struct Rounded {
    bool overflow = false;
    std::uint64_t bits = 0;
    bool operator==(const Rounded&) const = default;
};

Rounded roundToDouble(const BigFloat& value)
{
    const std::size_t size = value.limbs.size();
    const std::uint64_t top = (std::uint64_t{value.limbs[size - 1]} << 32) | value.limbs[size - 2];
    std::uint64_t mantissa = top >> 11;
    const bool half = (top >> 10) & 1u;
    bool sticky = (top & 0x3ffu) != 0;
    for (std::size_t i = 0; i + 2 < size; ++i)
        sticky = sticky || value.limbs[i] != 0;
    std::int64_t binaryExponent = value.exponent + 32 * static_cast<std::int64_t>(size) - 1;
    if (half && (sticky || (mantissa & 1u)))
        ++mantissa;
    if (mantissa == (std::uint64_t{1} << 53)) {
        mantissa >>= 1;
        ++binaryExponent;
    }
    Rounded rounded;
    if (binaryExponent > 1023) {
        rounded.overflow = true;
        return rounded;
    }
    // The value is at least 1: no subnormal can arise.
    rounded.bits = (static_cast<std::uint64_t>(binaryExponent + 1023) << 52) |
                   (mantissa & ((std::uint64_t{1} << 52) - 1));
    return rounded;
}

} // namespace

double PowSlowPath(double x, std::int32_t n)
{
    for (std::size_t size = 8;; size *= 2) {
        bool inexact = false;
        const Rounded below = roundToDouble(power(x, n, size, false, inexact));
        bool ignored = false;
        const Rounded above = inexact ? roundToDouble(power(x, n, size, true, ignored)) : below;
        if (below == above)
            return below.overflow ? overflowed() : bitCast<double>(below.bits);
    }
}

double CorrectlyRoundedPow(double x, std::int32_t n)
{
    if (!(x > 1.0 && x <= 2.0) || n < 1)
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 2.0)
        return n <= 1023 ? twoTo(n) : overflowed();
    double result;
    if (PowFastPath(x, n, result))
        return result;
    return PowSlowPath(x, n);
}
