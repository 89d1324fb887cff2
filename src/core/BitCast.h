// SPDX-License-Identifier: MIT
#pragma once

#include <cstring>
#include <type_traits>

// The object representation of a value read as another type of the same size: what
// std::bit_cast does, for the standard libraries that lack it (libc++ 13). Copied byte by byte,
// which compilers turn into a plain move, so every system reads the very same bits.
template <class To, class From> To bitCast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From), "the two types differ in size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}
