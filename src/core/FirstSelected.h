// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>

// The one rule by which a group of options chooses: they are looked at in their order and the
// first one selected wins; the ones after it are not looked at at all (reading an option is an
// operation on a control, which may fail). Nothing when none is selected.
template <typename IsSelected>
std::optional<std::size_t> FirstSelected(std::size_t count, IsSelected isSelected)
{
    for (std::size_t i = 0; i < count; ++i)
        if (isSelected(i))
            return i;
    return std::nullopt;
}
