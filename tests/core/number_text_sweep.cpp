// SPDX-License-Identifier: MIT
// Prints "bits|text" for the text Print gives each double of a fixed sample (the bits as 16
// hexadecimal digits), for number_text_sweep.py to check against Python's own correctly rounded
// formatting, and last "end|N", the number of lines before it, so that a line lost on the way
// is told from a sample that changed. Standard C++ and the core alone, so that the same program can be built for
// another system and run there, under an emulator.
#include "core/ApproxState.h"
#include "core/BitCast.h"
#include "core/NumberText.h"
#include "testing/ApproxStateTesting.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
// splitmix64: the same sequence on every system.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

long printed = 0;

void print(double value)
{
    ++printed;
    const std::string text = NumberText(value);
    std::printf("%016" PRIx64 "|%s\n", bitCast<std::uint64_t>(value), text.c_str());
}
} // namespace

int main()
{
    // What the panel shows: the evaluation over the first counts and at the count's far end,
    // where the 15th digit rounds away from e.
    ApproxState state;
    for (std::int32_t n = 1; n <= 20000; ++n) {
        ApproxStateTesting::setCount(state, n);
        print(state.Evaluate());
    }
    for (std::int32_t n = 2147483647; n > 2147483647 - 20000; --n) {
        ApproxStateTesting::setCount(state, n);
        print(state.Evaluate());
    }
    // Any finite double, by its bits: every exponent, both signs, subnormals.
    std::uint64_t random = 20261219;
    for (int k = 0; k < 40000; ++k) {
        const double value = bitCast<double>(nextRandom(random));
        if (std::isfinite(value))
            print(value);
    }
    // Decimal ties at the 15th digit, and the neighbours of each, where a rounding that is not
    // exact goes wrong first; the powers of ten and their neighbours.
    for (int k = 0; k < 20000; ++k) {
        const double digits = static_cast<double>(100000000000000 + nextRandom(random) % 900000000000000);
        const double tie = (digits + 0.5) * std::pow(10.0, static_cast<int>(nextRandom(random) % 40) - 30);
        print(tie);
        print(std::nextafter(tie, 0.0));
        print(std::nextafter(tie, 1e300));
    }
    for (int e = -320; e <= 308; ++e) {
        const double power = std::pow(10.0, e);
        print(power);
        print(std::nextafter(power, 0.0));
        print(std::nextafter(power, 1e308));
    }
    print(0.0);
    print(-0.0);
    std::printf("end|%ld\n", printed);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
