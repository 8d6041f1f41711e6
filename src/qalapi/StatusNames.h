#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qalsim {

// The names of the library's statuses, for messages and for the qalsim command line.
class StatusNames
{
public:
    // "eQALAPI_STATUS_NO_ADAPTER", or "UNKNOWN" for a value without a name.
    static std::string_view name(int32_t status);

    // Reads a status given as a number ("2"), a full name ("eQALAPI_STATUS_NO_ADAPTER") or a
    // name without its prefix, in any letter case ("no_adapter"). Nothing for anything else.
    static std::optional<int32_t> parse(std::string_view text);
};

} // namespace qalsim
