// SPDX-License-Identifier: MIT
// Prints "n bits" for the evaluation at every n of a fixed sample spread over the whole count
// (or at the n given as arguments), the bits as 16 hexadecimal digits, for power_sweep.py to
// check against an arbitrary-precision reference; after its own sample a last line "end N",
// the number of lines before it, so that a line lost on the way is told from a sample that
// changed (a caller that names the counts knows how many it asked for). Standard C++ and the core alone, so that
// the same program can be built for another system and run there, e.g. under an emulator.
#include "core/ApproxState.h"
#include "core/BitCast.h"
#include "testing/ApproxStateTesting.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::int64_t kLargest = 2147483647;

// splitmix64: the same sequence on every system.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::vector<std::int64_t> sample()
{
    std::vector<std::int64_t> ns;
    // Every small count, where the base is far from 1 and the digits move fastest.
    for (std::int64_t n = 1; n <= 40000; ++n)
        ns.push_back(n);
    // Evenly spread in log n above them, by integer steps of a fixed ratio.
    constexpr int kSpread = 40000;
    std::int64_t n = 40001;
    for (int k = 0; k < kSpread && n <= kLargest; ++k) {
        ns.push_back(n);
        // n grows by n/3700 + 1: beyond 2 x 10^9 after kSpread steps.
        n += n / 3700 + 1;
    }
    // Uniform over the whole count.
    std::uint64_t state = 20261219;
    for (int k = 0; k < 30000; ++k)
        ns.push_back(1 + static_cast<std::int64_t>(nextRandom(state) % kLargest));
    // Powers of two and ten with their neighbours, and the last counts of each step.
    for (int k = 1; k <= 31; ++k)
        for (std::int64_t d = -2; d <= 2; ++d)
            ns.push_back((std::int64_t{1} << k) + d);
    for (std::int64_t p = 10; p <= kLargest; p *= 10)
        for (std::int64_t d = -1; d <= 1; ++d)
            ns.push_back(p + d);
    for (std::int64_t k = 0; k < 1000; ++k) {
        ns.push_back(2147480000 - 10000 * k);
        ns.push_back(kLargest - k);
    }
    ns.erase(std::remove_if(ns.begin(), ns.end(),
                            [](std::int64_t v) { return v < 1 || v > kLargest; }),
             ns.end());
    std::sort(ns.begin(), ns.end());
    ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
    return ns;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::int64_t> ns;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long long n = std::strtoll(argv[i], &end, 10);
        if (*end != '\0' || n < 1 || n > kLargest) {
            std::fprintf(stderr, "power_sweep: not a count from 1 to %" PRId64 ": %s\n", kLargest,
                         argv[i]);
            return 2;
        }
        ns.push_back(n);
    }
    const bool ownSample = ns.empty();
    if (ownSample)
        ns = sample();
    ApproxState state;
    for (const std::int64_t n : ns) {
        ApproxStateTesting::setCount(state, static_cast<std::int32_t>(n));
        const double value = state.Evaluate();
        std::printf("%" PRId64 " %016" PRIx64 "\n", n, bitCast<std::uint64_t>(value));
    }
    if (ownSample)
        std::printf("end %zu\n", ns.size());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
