// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Controls exchange flags as 16-bit values; only -1 reads back as true.
using VBBoolean = std::int16_t;
inline constexpr VBBoolean vbTrue = -1;
inline constexpr VBBoolean vbFalse = 0;

constexpr VBBoolean toVBBoolean(bool b) noexcept { return b ? vbTrue : vbFalse; }
constexpr bool isVBTrue(VBBoolean b) noexcept { return b == vbTrue; }
