// SPDX-License-Identifier: MIT
#include "core/DecimalText.h"

#include <cstdio>

// libc++ 13 has no floating-point std::to_chars. The browser's C library (musl) prints exactly
// (its printf rounds the exact binary value, as to_chars does) and writes "." for the point
// in every locale.
char* DecimalText::general(double value, int precision, char* first, char* last) noexcept
{
    const int size = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*g",
                                   precision, value);
    return size > 0 && size < last - first ? first + size : first;
}
