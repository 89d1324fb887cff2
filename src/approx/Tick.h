// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

class ApproxState;
class OptionButton;
class PictureBox;

// Clears the panel and prints the number as the only item of its first line.
void ShowInPanel(PictureBox& panel, std::int32_t value);
void ShowInPanel(PictureBox& panel, double value);

enum class TickOutcome {
    Shown,      // n advanced, both panels show the new values
    CountAtEnd, // n cannot grow by the step: nothing was changed, the panels keep their values
};

// One tick: the options are read in their order up to the first selected one, the count
// advances and is evaluated, then the upper panel shows n and the lower one the value.
// Every run-time error but the end of the count leaves the tick.
TickOutcome RunTick(ApproxState& state, const OptionButton& option1, const OptionButton& option2,
                    const OptionButton& option3, const OptionButton& option4, PictureBox& upper,
                    PictureBox& lower);
