// SPDX-License-Identifier: MIT
#include "core/DecimalText.h"

#include <charconv>
#include <cstdio>

// What the C++ library has, not which system it is built for.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// std::to_chars is correctly rounded and ignores the locale.
char* DecimalText::general(double value, int precision, char* first, char* last) noexcept
{
    const auto result = std::to_chars(first, last, value, std::chars_format::general, precision);
    return result.ec == std::errc() ? result.ptr : first;
}
#else
// A library without floating-point std::to_chars (libc++ 13, the browser's). Its C library
// (musl) prints exactly (its printf rounds the exact binary value, as to_chars does) and writes
// "." for the point in every locale.
char* DecimalText::general(double value, int precision, char* first, char* last) noexcept
{
    const int size = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*g",
                                   precision, value);
    return size > 0 && size < last - first ? first + size : first;
}
#endif
