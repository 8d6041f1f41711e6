/*
 * Ties the packed profile record to the adapter library's own description of it and copies it to
 * and from raw bytes. The assertions compare sizes, offsets and constants at compile time, so a
 * mismatch stops the build instead of shifting fields at run time. FromBytes and ToBytes can then
 * be plain memory copies that convert no single field.
 */
#include "profiles/ProfileRecord.h"

#include "qalapi.h"

#include <cstring>
#include <type_traits>

// The adapter library describes the same record from its side; both must agree byte for byte.
static_assert(QALAPI_PROFILE::kSize == QAL_PROFILE_SIZE && sizeof(QALAPI_WEP_KEY_UPDATE) == QAL_KEYS_SIZE);
static_assert(offsetof(QALAPI_PROFILE, Ssid) == QAL_PROF_OFF_SSID &&
              sizeof(QALAPI_PROFILE::Ssid) == QAL_PROF_SSID_SIZE &&
              offsetof(QALAPI_PROFILE, ProfileName) == QAL_PROF_OFF_PROFILE_NAME &&
              sizeof(QALAPI_PROFILE::ProfileName) == QAL_PROF_PROFILE_NAME_SIZE &&
              offsetof(QALAPI_PROFILE, Bssid) == QAL_PROF_OFF_BSSID &&
              offsetof(QALAPI_PROFILE, NetworkMode) == QAL_PROF_OFF_NETWORK_MODE &&
              offsetof(QALAPI_PROFILE, AuthMode) == QAL_PROF_OFF_AUTH_MODE &&
              offsetof(QALAPI_PROFILE, WepMode) == QAL_PROF_OFF_WEP_MODE &&
              offsetof(QALAPI_PROFILE, AdvancedLevel) == QAL_PROF_OFF_ADVANCED_LEVEL &&
              offsetof(QALAPI_PROFILE, Channel) == QAL_PROF_OFF_CHANNEL &&
              offsetof(QALAPI_PROFILE, KeyUpdate) == QAL_PROF_OFF_KEYS);
static_assert(offsetof(QALAPI_WEP_KEY_UPDATE, DefaultKeyIndex) == QAL_KEYS_OFF_DEFAULT_INDEX &&
              offsetof(QALAPI_WEP_KEY_UPDATE, KeyPresent) == QAL_KEYS_OFF_PRESENT &&
              offsetof(QALAPI_WEP_KEY_UPDATE, SetDefaultKey) == QAL_KEYS_OFF_SET_DEFAULT &&
              offsetof(QALAPI_WEP_KEY_UPDATE, NewDefaultKeyIndex) == QAL_KEYS_OFF_NEW_DEFAULT_INDEX &&
              offsetof(QALAPI_WEP_KEY_UPDATE, KeyAction) == QAL_KEYS_OFF_ACTION &&
              offsetof(QALAPI_WEP_KEY_UPDATE, KeyMaterial) == QAL_KEYS_OFF_MATERIAL &&
              sizeof(QALAPI_WEP_KEY_UPDATE::KeyMaterial[0]) == QAL_KEY_SLOT_SIZE);
// These values travel inside the record, so they must match just as the layout does.
static_assert(WEP_KEY_ACTION_KEEP == QAL_KEY_ACTION_KEEP && WEP_KEY_ACTION_SET == QAL_KEY_ACTION_SET &&
              WEP_KEY_ACTION_REMOVE == QAL_KEY_ACTION_REMOVE && WEP_MODE_OTHER == QAL_WEP_MODE_OTHER);
// Copying a record with memcpy is defined only for a trivially copyable type, and offsetof is
// portable only for standard layout.
static_assert(std::is_trivially_copyable_v<QALAPI_PROFILE> && std::is_standard_layout_v<QALAPI_PROFILE>);

// Copying, rather than casting the pointer, lets `bytes` have any alignment. The caller must
// supply at least 496 readable bytes.
QALAPI_PROFILE QALAPI_PROFILE::FromBytes(const std::uint8_t* bytes)
{
    QALAPI_PROFILE record;
    std::memcpy(&record, bytes, kSize);
    return record;
}

void QALAPI_PROFILE::ToBytes(std::uint8_t* out) const
{
    std::memcpy(out, this, kSize);
}
