#pragma once

#include "MacAddress.h"
#include "qalapi.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qalsim {

// One profile as the adapter keeps it: the record as the adapter reports it (its key block
// holds only DefaultKeyIndex and KeyPresent) and, apart from it, the secret key material.
struct StoredProfile
{
    std::array<uint8_t, QAL_PROFILE_SIZE> record{};
    // Per key the whole 13-byte slot as it was set, or empty when the key is not set. A 40-bit
    // key is the first 5 bytes of its slot.
    std::array<std::vector<uint8_t>, 4> keys;

    std::string_view ssid() const;
    std::string_view profileName() const;
    MacAddress bssid() const;
    bool anyBssid() const; // all 0x00 or all 0xFF
    int32_t networkMode() const;
    int32_t authMode() const;
    int32_t wepMode() const;
    int32_t advancedLevel() const;
    uint32_t channel() const;
    uint32_t defaultKeyIndex() const;

    bool wepOn() const { return wepMode() >= 1 && wepMode() <= 4; }
    // 5 for WepMode 1 and 3, 13 for 2 and 4, 0 otherwise.
    size_t keyLength() const;
    // The default key as WEP uses it (keyLength() bytes), empty when it is not set.
    std::vector<uint8_t> defaultKey() const;
};

} // namespace qalsim
