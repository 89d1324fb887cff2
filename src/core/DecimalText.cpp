// SPDX-License-Identifier: MIT
#include "core/DecimalText.h"

#include <charconv>

// std::to_chars is correctly rounded and ignores the locale.
char* DecimalText::general(double value, int precision, char* first, char* last) noexcept
{
    const auto result = std::to_chars(first, last, value, std::chars_format::general, precision);
    return result.ec == std::errc() ? result.ptr : first;
}
