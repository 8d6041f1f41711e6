#pragma once
// Records and access points for the profile tests.

#include "BssRecordBuilder.h"
#include "ResourceModuleScope.h"

#include "networks/BssEntry.h"
#include "profiles/ProfileRecord.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_profiles {

using Bytes = std::vector<std::uint8_t>;

// The records' multi-byte fields sit at unaligned addresses, and an assertion binds references
// to its arguments: hand it a copy.
template <class T>
T Copy(T value)
{
    return value;
}

inline Bytes BytesOf(const QALAPI_PROFILE& record)
{
    Bytes bytes(QALAPI_PROFILE::kSize);
    record.ToBytes(bytes.data());
    return bytes;
}

inline void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    testing_bss::putU32(bytes, at, value);
}

inline void PutText(Bytes& bytes, std::size_t at, const std::string& text)
{
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    bytes[at + text.size()] = 0;
}

// The bytes of a new, empty profile.
inline Bytes DefaultBytes()
{
    Bytes bytes(QALAPI_PROFILE::kSize, 0);
    PutU32(bytes, 295, 0xFFFFFFFF);
    PutU32(bytes, 299, 3);
    PutU32(bytes, 319, 5);
    PutU32(bytes, 335, 0xFFFFFFFF);
    PutU32(bytes, 339, 0xFFFFFFFF);
    return bytes;
}

// A record as an adapter might report it, with no two neighbouring bytes alike, names
// terminated where the given texts end.
inline Bytes PatternBytes(const std::string& ssid = "office", const std::string& name = "office")
{
    Bytes bytes(QALAPI_PROFILE::kSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    PutText(bytes, 0, ssid);
    PutText(bytes, 33, name);
    return bytes;
}

// A signal value for each level 1 to 5.
constexpr std::int8_t kSignalForLevel[] = {0, 0, 10, 30, 50, 80};

struct EntryFields
{
    std::array<std::uint8_t, 6> bssid{0x00, 0x0a, 0x1b, 0xff, 0x00, 0x01};
    int level = 3;
    std::optional<std::string> name = std::string("office");
    std::uint16_t capability = 0x0001; // infrastructure, open
    bool wpa = false;                  // security class 2
    bool rsn = false;                  // security class 3
};

// An access point decoded by the library's parser. Security texts come from the current
// resource module (ResourceModuleScope with "kiv_test_bss_texts").
inline CBssEntry MakeEntry(const EntryFields& e)
{
    testing_bss::ApFields apFields;
    apFields.bssid = e.bssid;
    apFields.signal = kSignalForLevel[e.level];
    apFields.ssid = e.name;
    apFields.capability = e.capability;
    apFields.wpa = e.wpa;
    apFields.rsn = e.rsn;
    apFields.country.clear();
    const Bytes record = testing_bss::BuildBssRecord(apFields);
    return CBssEntry(record.data());
}

} // namespace testing_profiles
