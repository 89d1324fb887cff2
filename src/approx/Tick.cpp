// SPDX-License-Identifier: MIT
#include "approx/Tick.h"

#include "approx/ApproxState.h"
#include "approx/RuntimeError.h"
#include "forms/Boolean.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"

namespace {
// Shared by both ShowInPanel overloads, so count and value are printed by the same steps.
template <typename Number>
void show(PictureBox& panel, Number value)
{
    panel.Cls();
    panel.SetCurrentX(1.0f);
    panel.SetCurrentY(1.0f);
    panel.Print(value);
}
} // namespace

void ShowInPanel(PictureBox& panel, std::int32_t value) { show(panel, value); }

void ShowInPanel(PictureBox& panel, double value) { show(panel, value); }

TickOutcome RunTick(ApproxState& state, const OptionButton& option1, const OptionButton& option2,
                    const OptionButton& option3, const OptionButton& option4, PictureBox& upper,
                    PictureBox& lower)
{
    // Short-circuit: an option after the first selected one is not read.
    const bool first = isVBTrue(option1.Value());
    // Each flag requires all earlier ones false, so at most one is set: with option2 the first
    // selected, options 3 and 4 stay unread.
    const bool second = !first && isVBTrue(option2.Value());
    const bool third = !first && !second && isVBTrue(option3.Value());
    const bool fourth = !first && !second && !third && isVBTrue(option4.Value());
    state.SelectStep(first, second, third, fourth);

    try {
        state.AdvanceCount();
    } catch (const RuntimeError& error) {
        // Overflow is thrown before n is stored, so returning here leaves the count intact; other
        // errors propagate.
        if (error.number() != RuntimeErrors::Overflow)
            throw;
        return TickOutcome::CountAtEnd;
    }
    // Runs before either panel is touched: if it throws at n = 0, both keep their old contents
    // although n has already advanced.
    state.Evaluate();
    ShowInPanel(upper, state.n());
    ShowInPanel(lower, state.eApprox());
    return TickOutcome::Shown;
}
