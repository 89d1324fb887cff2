// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The text that Print gives a number: a sign position (blank or "-"), then the digits; a double
// is rounded to 15 significant digits with trailing zeros and a bare point dropped.
std::string NumberText(std::int32_t value);
std::string NumberText(double value);
