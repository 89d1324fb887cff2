// SPDX-License-Identifier: MIT
#include "core/NumberText.h"

#include "core/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {
std::string withSignPosition(const char* first, const char* last)
{
    if (first != last && *first == '-')
        return std::string(first, last);
    std::string text(1, ' ');
    text.append(first, last);
    return text;
}
} // namespace

std::string NumberText(std::int32_t value)
{
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return withSignPosition(buffer.data(), result.ptr);
}

std::string NumberText(double value)
{
    // General format at precision 15 is printf's %.15g: it already drops trailing zeros and
    // a point with no digit after it.
    if (value == 0.0)
        value = 0.0; // a negative zero prints as zero, with a blank sign position
    std::array<char, 32> buffer{};
    const char* end = DecimalText::general(value, 15, buffer.data(), buffer.data() + buffer.size());
    return withSignPosition(buffer.data(), end);
}
