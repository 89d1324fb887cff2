// SPDX-License-Identifier: MIT
// The cost of one evaluation of (1 + 1/n)^n, the arithmetic of every tick, beside the C
// library's pow on the same bases: over counts spread across the whole range, as the fastest
// speed sweeps them, and over the small counts of the slowest one. The best of several rounds
// is printed, in nanoseconds a call; nothing is judged by the exit status.
#include "core/ApproxState.h"
#include "testing/ApproxStateTesting.h"
#include "core/CorrectlyRoundedPow.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

volatile std::uint64_t sink;

template <typename F> double bestNsPerCall(const std::vector<std::int32_t>& ns, F&& f)
{
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        std::uint64_t sum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const std::int32_t n : ns)
            sum += std::bit_cast<std::uint64_t>(f(n));
        const auto stop = std::chrono::steady_clock::now();
        sink = sum;
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() /
                                  double(ns.size()));
    }
    return best;
}

void measure(const char* what, const std::vector<std::int32_t>& ns)
{
    ApproxState state;
    const double evaluate = bestNsPerCall(ns, [&](std::int32_t n) {
        ApproxStateTesting::setCount(state, n);
        return state.Evaluate();
    });
    const double power = bestNsPerCall(ns, [](std::int32_t n) {
        return CorrectlyRoundedPow(1.0 + 1.0 / double(n), n);
    });
    const double libm = bestNsPerCall(ns, [](std::int32_t n) {
        const double x = double(n);
        return std::pow(1.0 / x - (-1.0), x);
    });
    // The evaluation as it was before the power was the core's own: the same fault test, then
    // the C library's pow.
    const double before = bestNsPerCall(ns, [](std::int32_t n) {
        const double x = double(n);
        std::feclearexcept(FE_ALL_EXCEPT);
        volatile double q = 1.0 / x;
        volatile double base = q - (-1.0);
        if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW))
            return 0.0;
        return std::pow(static_cast<double>(base), x);
    });
    int slow = 0;
    for (const std::int32_t n : ns) {
        double ignored;
        slow += PowFastPath(1.0 + 1.0 / double(n), n, ignored) ? 0 : 1;
    }
    std::printf("%s (%zu counts):\n", what, ns.size());
    std::printf("  Evaluate               %7.1f ns a call (%.2f x the evaluation with pow)\n", evaluate,
                evaluate / before);
    std::printf("  Evaluate with pow      %7.1f ns (the same fault test, then the C library's pow)\n",
                before);
    std::printf("  the power alone        %7.1f ns (%.2f x the C library's pow; target <= 3)\n", power,
                power / libm);
    std::printf("  the C library's pow    %7.1f ns\n", libm);
    std::printf("  slow path taken        %d times\n", slow);
    std::vector<std::int32_t> hard;
    for (const std::int32_t n : ns) {
        double ignored;
        if (!PowFastPath(1.0 + 1.0 / double(n), n, ignored))
            hard.push_back(n);
    }
    if (!hard.empty())
        std::printf("  the slow path alone    %7.0f ns a call\n", bestNsPerCall(hard, [](std::int32_t n) {
            return PowSlowPath(1.0 + 1.0 / double(n), n);
        }));
}

} // namespace

int main()
{
    constexpr std::size_t kCount = 1 << 20;
    std::vector<std::int32_t> whole(kCount), small(kCount);
    std::uint64_t state = 1;
    for (std::size_t i = 0; i < kCount; ++i) {
        whole[i] = std::int32_t(1 + nextRandom(state) % 2147483647u);
        small[i] = std::int32_t(1 + i % 100000);
    }
    std::printf("Evaluate, the arithmetic of one tick\n");
    measure("counts over the whole range", whole);
    measure("counts 1 to 100000, in order", small);
    return 0;
}
