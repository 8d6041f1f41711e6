/*
 * Decodes fields of a stored profile straight from its packed record on each call, so the
 * accessors follow any change to the bytes. The secret keys come from separate slots, chosen by
 * the index and WEP mode in the record.
 */
#include "StoredProfile.h"

#include "Bytes.h"

namespace qalsim {

std::string_view StoredProfile::ssid() const
{
    return bytes::getText(record.data() + QAL_PROF_OFF_SSID, QAL_PROF_SSID_SIZE);
}

std::string_view StoredProfile::profileName() const
{
    return bytes::getText(record.data() + QAL_PROF_OFF_PROFILE_NAME, QAL_PROF_PROFILE_NAME_SIZE);
}

MacAddress StoredProfile::bssid() const
{
    return MacAddress(record.data() + QAL_PROF_OFF_BSSID);
}

bool StoredProfile::anyBssid() const
{
    return bssid().isZero() || bssid().isBroadcast();
}

int32_t StoredProfile::networkMode() const
{
    // Offset 299 is not a multiple of four, so the field is read through the byte helper, not a
    // cast pointer.
    return static_cast<int32_t>(bytes::getU32(record.data() + QAL_PROF_OFF_NETWORK_MODE));
}

int32_t StoredProfile::authMode() const
{
    return static_cast<int32_t>(bytes::getU32(record.data() + QAL_PROF_OFF_AUTH_MODE));
}

int32_t StoredProfile::wepMode() const
{
    return static_cast<int32_t>(bytes::getU32(record.data() + QAL_PROF_OFF_WEP_MODE));
}

int32_t StoredProfile::advancedLevel() const
{
    return static_cast<int32_t>(bytes::getU32(record.data() + QAL_PROF_OFF_ADVANCED_LEVEL));
}

uint32_t StoredProfile::channel() const
{
    return bytes::getU32(record.data() + QAL_PROF_OFF_CHANNEL);
}

uint32_t StoredProfile::defaultKeyIndex() const
{
    return bytes::getU32(record.data() + QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_DEFAULT_INDEX);
}

size_t StoredProfile::keyLength() const
{
    switch (wepMode()) {
    case 1:
    case 3:
        return 5;
    case 2:
    case 4:
        return 13;
    // Mode 255 lands here along with 0, so defaultKey() returns nothing for WPA networks.
    default:
        return 0;
    }
}

std::vector<uint8_t> StoredProfile::defaultKey() const
{
    const uint32_t index = defaultKeyIndex();
    // The index is tested first because it guards the access to the four slots.
    if (index > 3 || keys[index].empty() || keyLength() == 0)
        return {};
    // Mode 1 copies 5 bytes of the 13-byte slot; a filled slot must hold at least keyLength()
    // bytes.
    return {keys[index].begin(), keys[index].begin() + static_cast<std::ptrdiff_t>(keyLength())};
}

} // namespace qalsim
