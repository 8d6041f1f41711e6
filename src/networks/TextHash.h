#pragma once
// A hash of texts for maps keyed by std::string that are asked with a std::string_view.

#include <cstddef>
#include <functional>
#include <string_view>

// Transparent: with std::equal_to<> beside it, a map looks a name up as it is, without making a
// std::string of it first.
struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        return std::hash<std::string_view>{}(text);
    }
};
