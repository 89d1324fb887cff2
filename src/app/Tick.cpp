// SPDX-License-Identifier: MIT
#include "app/Tick.h"

#include "core/ApproxState.h"
#include "core/FirstSelected.h"
#include "core/RuntimeError.h"
#include "forms/Boolean.h"
#include "forms/OptionButton.h"
#include "forms/PictureBox.h"

#include <cstdint>

namespace {
// Clears the panel and prints the number as the only item of its first line.
template <typename Number>
void ShowInPanel(PictureBox& panel, Number value)
{
    panel.Cls();
    panel.SetCurrentX(1.0f);
    panel.SetCurrentY(1.0f);
    panel.Print(value);
}
} // namespace

TickOutcome RunTick(ApproxState& state, const SpeedOptions& options, const ResultPanels& panels)
{
    // An option after the first selected one is not read.
    std::array<bool, 4> selected{};
    if (const auto first = FirstSelected(options.size(),
                                         [&](std::size_t i) { return isVBTrue(options[i]->Value()); }))
        selected[*first] = true;
    state.SelectStep(selected[0], selected[1], selected[2], selected[3]);

    try {
        state.AdvanceCount();
    } catch (const RuntimeError& error) {
        if (error.number() != RuntimeErrors::Overflow)
            throw;
        return TickOutcome::CountAtEnd;
    }
    const double value = state.Evaluate();
    ShowInPanel(panels.count, state.n());
    ShowInPanel(panels.value, value);
    return TickOutcome::Shown;
}
