// SPDX-License-Identifier: MIT
// Built from the core's sources with no Qt on the include path: a dependency on Qt or on the
// widgets would fail this build.
#include "core/ApproxState.h"
#include "core/RuntimeError.h"
#include "testing/ApproxStateTesting.h"

#include <cstdio>

int main()
{
    ApproxState state;
    state.SelectStep(false, false, true, false);
    for (int i = 0; i < 21; ++i)
        state.AdvanceCount();
    const double value = state.Evaluate();
    if (state.n() != 21 || value != 2.656263213926108) {
        std::fprintf(stderr, "n = %d, value = %.17g\n", state.n(), value);
        return 1;
    }
    try {
        ApproxStateTesting::setCount(state, 2147483647);
        state.AdvanceCount();
        std::fputs("no overflow past the last count\n", stderr);
        return 1;
    } catch (const RuntimeError& error) {
        if (error.number() != RuntimeErrors::Overflow)
            return 1;
    }
    // The one fault of the evaluation, also where the arithmetic keeps no flags.
    try {
        ApproxStateTesting::setCount(state, 0);
        state.Evaluate();
        std::fputs("no division by zero at n = 0\n", stderr);
        return 1;
    } catch (const RuntimeError& error) {
        return error.number() == RuntimeErrors::DivisionByZero ? 0 : 1;
    }
}
