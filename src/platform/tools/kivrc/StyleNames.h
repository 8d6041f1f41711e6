#pragma once
// The style names that a resource source may use, with their Win32 values.

#include <cstdint>
#include <optional>
#include <string>

class StyleNames
{
public:
    static std::optional<std::uint32_t> lookup(const std::string& name);
};
