// SPDX-License-Identifier: MIT
#pragma once

// A double in printf's %.<precision>g, correctly rounded, into [first, last); returns the end of
// the text, or first when it does not fit.
namespace DecimalText {
char* general(double value, int precision, char* first, char* last) noexcept;
} // namespace DecimalText
