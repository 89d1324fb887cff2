// SPDX-License-Identifier: MIT
#pragma once

#include <array>

class ApproxState;
class OptionButton;
class PictureBox;

// The four speed options in the order the tick reads them: Option1 to Option4.
using SpeedOptions = std::array<const OptionButton*, 4>;

// The two result panels by what they show.
struct ResultPanels {
    PictureBox& count; // n: Picture2, beside "ｎ＝"
    PictureBox& value; // (1 + 1/n)^n: Picture1, beside "ｅ＝"
};

enum class TickOutcome {
    Shown,      // n advanced, both panels show the new values
    CountAtEnd, // n cannot grow by the step: nothing was changed, the panels keep their values
};

// One tick: the options are read in their order up to the first selected one, the count
// advances and is evaluated, then the count panel shows n and the value panel the value.
// Every run-time error but the end of the count leaves the tick.
TickOutcome RunTick(ApproxState& state, const SpeedOptions& options, const ResultPanels& panels);
