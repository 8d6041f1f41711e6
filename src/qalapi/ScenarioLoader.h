#pragma once
// Reads scenario files (JSON, schema in docs/scenarios.md) into a Scenario. Every fault names
// the source, the line and column of the value at fault, and what is wrong with it; unknown
// members are faults too, so that a misspelt key does not pass unnoticed.

#include "Scenario.h"
#include "ScenarioError.h"

#include <string>
#include <string_view>

namespace qalsim {

namespace json {
class Document;
}

class ScenarioLoader
{
public:
    // The largest scenario text, in bytes: well above what 20000 access points take, and small
    // enough that the parse of a scenario that is refused late costs little memory. Anything
    // larger is refused before it is parsed, and a file before it is read whole.
    static constexpr size_t kMaxTextSize = 4u << 20;

    // Throws ScenarioError; an unreadable or too large file is named with the reason.
    static Scenario loadFile(const std::string& path);

    // Throws ScenarioError naming sourceName.
    static Scenario loadText(std::string_view text, const std::string& sourceName);

    // One access point in the schema of the scenario's "accessPoints" entries (qalsim's
    // "ap add" uses it), the whole of description. Throws ScenarioError naming sourceName.
    static AccessPointInfo accessPoint(const json::Document& description, const std::string& sourceName);

    // Parses a key as scenarios write it: 5 or 13 characters taken as they are, or 10 or 26
    // hexadecimal digits. Nothing for anything else.
    static std::optional<std::vector<uint8_t>> parseKey(std::string_view text);

    // The largest number of access points a scenario may describe, generated ones included.
    static constexpr size_t kMaxAccessPoints = 20000;
};

} // namespace qalsim
