#pragma once
// The connection-profile record that the adapter library reads and writes, and its WEP key
// block. Both are interfaces with the library and are carried byte for byte: packed, without
// padding, integers little-endian. The library exchanges arrays of back-to-back records.

#include <bit>
#include <cstddef>
#include <cstdint>

// Fields and arrays of these records sit at unaligned offsets. Read and write them by value
// (a copy, an assignment); never take a pointer or a reference to a multi-byte field.
#pragma pack(push, 1)

// The state of a profile's four WEP keys, and the changes asked of the library. The library
// reports which keys exist and the default key, never a key's value; on writing, each key's
// action says whether the library keeps, sets or removes it.
struct QALAPI_WEP_KEY_UPDATE
{
    std::uint32_t DefaultKeyIndex = 0; // 0 to 3: the key used for sending
    std::uint8_t KeyPresent[4] = {};   // per key, nonzero when the key is set
    std::uint8_t SetDefaultKey = 0;    // 1: apply NewDefaultKeyIndex
    std::uint32_t NewDefaultKeyIndex = 0;
    std::uint32_t KeyAction[4] = {};      // per key, one of the WEP_KEY_ACTION_* values
    std::uint8_t KeyMaterial[4][13] = {}; // per key its secret bytes from the start of the slot
};

// One profile as the library keeps it. A value-initialised record is a new, empty profile.
struct QALAPI_PROFILE
{
    char Ssid[33] = {};         // network name, NUL-terminated, at most 32 characters
    char ProfileName[256] = {}; // profile name, NUL-terminated; Kiv writes the network name
    std::uint8_t Bssid[6] = {}; // fixed access point; all 0x00 or all 0xFF: any access point
    std::uint32_t Opaque295 = 0xFFFFFFFF;
    std::int32_t NetworkMode = 3; // 0 infrastructure, 1 ad hoc, 2 ad hoc on Channel
    std::uint32_t Opaque303 = 0;
    std::uint32_t Opaque307 = 0;
    std::int32_t AuthMode = 0;      // 0 or 1; 1 only with WEP on
    std::int32_t WepMode = 0;       // 0 off, 1 or 3 40-bit keys, 2 or 4 104-bit keys, 255 not WEP
    std::int32_t AdvancedLevel = 5; // 1 to 5
    std::uint32_t Opaque323 = 0;
    std::uint32_t Channel = 0; // the channel of NetworkMode 2
    std::uint32_t Opaque331 = 0;
    std::uint32_t Opaque335 = 0xFFFFFFFF;
    std::uint32_t Opaque339 = 0xFFFFFFFF;
    QALAPI_WEP_KEY_UPDATE KeyUpdate;
    std::uint8_t Opaque424[16] = {};
    std::uint8_t Cleared440[48] = {}; // Kiv does not keep these bytes and always sends zero
    std::uint32_t Opaque488 = 0;
    std::uint32_t Opaque492 = 0;

    static constexpr std::size_t kSize = 496;

    // The record in the first kSize bytes at `bytes`, every byte as it stands.
    static QALAPI_PROFILE FromBytes(const std::uint8_t* bytes);
    // Writes the record's kSize bytes to `out`.
    void ToBytes(std::uint8_t* out) const;
};

#pragma pack(pop)

constexpr int WEP_KEY_COUNT = 4;
constexpr std::size_t WEP_KEY_SLOT_SIZE = 13;
constexpr std::uint32_t WEP_KEY_ACTION_KEEP = 0;
constexpr std::uint32_t WEP_KEY_ACTION_SET = 1;
constexpr std::uint32_t WEP_KEY_ACTION_REMOVE = 2;
constexpr std::int32_t WEP_MODE_OTHER = 255; // security other than WEP

// The records are copied to and from the library's buffers as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the profile record is little-endian");

static_assert(sizeof(QALAPI_WEP_KEY_UPDATE) == 81);
static_assert(offsetof(QALAPI_WEP_KEY_UPDATE, KeyPresent) == 4 &&
              offsetof(QALAPI_WEP_KEY_UPDATE, SetDefaultKey) == 8 &&
              offsetof(QALAPI_WEP_KEY_UPDATE, NewDefaultKeyIndex) == 9 &&
              offsetof(QALAPI_WEP_KEY_UPDATE, KeyAction) == 13 &&
              offsetof(QALAPI_WEP_KEY_UPDATE, KeyMaterial) == 29);

static_assert(sizeof(QALAPI_PROFILE) == QALAPI_PROFILE::kSize);
static_assert(offsetof(QALAPI_PROFILE, ProfileName) == 33 && offsetof(QALAPI_PROFILE, Bssid) == 289 &&
              offsetof(QALAPI_PROFILE, Opaque295) == 295 && offsetof(QALAPI_PROFILE, NetworkMode) == 299 &&
              offsetof(QALAPI_PROFILE, Opaque303) == 303 && offsetof(QALAPI_PROFILE, Opaque307) == 307 &&
              offsetof(QALAPI_PROFILE, AuthMode) == 311 && offsetof(QALAPI_PROFILE, WepMode) == 315 &&
              offsetof(QALAPI_PROFILE, AdvancedLevel) == 319 && offsetof(QALAPI_PROFILE, Opaque323) == 323 &&
              offsetof(QALAPI_PROFILE, Channel) == 327 && offsetof(QALAPI_PROFILE, Opaque331) == 331 &&
              offsetof(QALAPI_PROFILE, Opaque335) == 335 && offsetof(QALAPI_PROFILE, Opaque339) == 339 &&
              offsetof(QALAPI_PROFILE, KeyUpdate) == 343 && offsetof(QALAPI_PROFILE, Opaque424) == 424 &&
              offsetof(QALAPI_PROFILE, Cleared440) == 440 && offsetof(QALAPI_PROFILE, Opaque488) == 488 &&
              offsetof(QALAPI_PROFILE, Opaque492) == 492);
