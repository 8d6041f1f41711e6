/*
 * Keeps the adapter's profile list and converts it between binary records, scenario seeds and the
 * JSON text of the state file. Each way in ends with binary records passed to checkList(), which
 * checks them one by one with checkRecord() and then looks for repeated names. m_profiles is
 * assigned only from the finished result, so a refused list leaves the former one unchanged. Key
 * material is held apart from the records, whose key block tells just the default index and which
 * keys exist.
 */
#include "ProfileMemory.h"

#include "ApiError.h"
#include "ByteText.h"
#include "Bytes.h"
#include "Json.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

namespace qalsim {

namespace {

constexpr size_t kSlot = QAL_KEY_SLOT_SIZE;

// A record as written, checked field by field. The key block's requests are resolved against
// the profile of the same name that the memory holds already (previous may be null).
// channels: the adapter's channels for the ad hoc channel check, or null for no check.
StoredProfile checkRecord(const uint8_t* in, const StoredProfile* previous,
                          const std::vector<uint32_t>* channels)
{
    StoredProfile profile;
    std::memcpy(profile.record.data(), in, QAL_PROFILE_SIZE);
    const uint8_t* ssid = in + QAL_PROF_OFF_SSID;
    const uint8_t* name = in + QAL_PROF_OFF_PROFILE_NAME;
    // Both texts must be non-empty and end with a zero byte inside their field. A field filled to
    // its last byte without one is refused.
    if (ssid[0] == 0 || !std::memchr(ssid, 0, QAL_PROF_SSID_SIZE))
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_SSID);
    if (name[0] == 0 || !std::memchr(name, 0, QAL_PROF_PROFILE_NAME_SIZE))
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST);
    const int32_t mode = profile.networkMode();
    if (mode < 0 || mode > 2)
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_MACPROTOCOL);
    // Only mode 2 is tied to the adapter's channels: with a list of 1, 6 and 11, channel 3 is
    // refused. Modes 0 and 1 skip this check.
    if (mode == 2 && channels &&
        std::find(channels->begin(), channels->end(), profile.channel()) == channels->end())
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL);
    const int32_t wep = profile.wepMode();
    if ((wep < 0 || wep > 4) && wep != QAL_WEP_MODE_OTHER)
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING);
    const int32_t auth = profile.authMode();
    // Authentication mode 1 is accepted only with WEP on.
    if (auth < 0 || auth > 1 || (auth == 1 && !profile.wepOn()))
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING);
    const int32_t level = profile.advancedLevel();
    if (level < 1 || level > 5)
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_AP_DENSITY);

    const uint8_t* keys = in + QAL_PROF_OFF_KEYS;
    uint32_t defaultIndex = bytes::getU32(keys + QAL_KEYS_OFF_DEFAULT_INDEX);
    // A request for a new default overrides the index in the record: with index 1, the flag set
    // and 2 as the new index, 2 is checked and stored.
    if (keys[QAL_KEYS_OFF_SET_DEFAULT] != 0)
        defaultIndex = bytes::getU32(keys + QAL_KEYS_OFF_NEW_DEFAULT_INDEX);
    if (defaultIndex > 3) {
        // Only a profile that uses its keys needs a sound index; a WEP-off profile keeps 0.
        if (profile.wepOn())
            throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING);
        defaultIndex = 0;
    }
    for (size_t k = 0; k < 4; ++k) {
        const uint32_t action = bytes::getU32(keys + QAL_KEYS_OFF_ACTION + 4 * k);
        switch (action) {
        case QAL_KEY_ACTION_KEEP:
            // Without an old profile of this name the slot stays empty, so a renamed profile does
            // not carry its kept keys over.
            if (previous)
                profile.keys[k] = previous->keys[k];
            break;
        case QAL_KEY_ACTION_SET: {
            // The whole slot is stored, whatever the length of the key in it, so each entry holds
            // either nothing or kSlot bytes.
            const uint8_t* material = keys + QAL_KEYS_OFF_MATERIAL + kSlot * k;
            profile.keys[k].assign(material, material + kSlot);
            break;
        }
        case QAL_KEY_ACTION_REMOVE:
            profile.keys[k].clear();
            break;
        default:
            throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING);
        }
    }
    // Tested after all four actions, since the same write may set or remove the default key. With
    // WEP on and index 2, removing key 2 is refused.
    if (profile.wepOn() && profile.keys[defaultIndex].empty())
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_VEK_PROP_MAC_SETTING);

    // The record as the adapter will report it: the key block tells which keys exist, no more.
    uint8_t* block = profile.record.data() + QAL_PROF_OFF_KEYS;
    // Clears the requests and key bytes that were copied in with the record, so that neither
    // writeRecords() nor the record part of serialize() gives out key material.
    std::memset(block, 0, QAL_KEYS_SIZE);
    bytes::putU32(block + QAL_KEYS_OFF_DEFAULT_INDEX, defaultIndex);
    for (size_t k = 0; k < 4; ++k)
        block[QAL_KEYS_OFF_PRESENT + k] = profile.keys[k].empty() ? 0 : 1;
    return profile;
}

const StoredProfile* findByName(const std::vector<StoredProfile>& list, std::string_view name)
{
    for (const auto& p : list)
        if (p.profileName() == name)
            return &p;
    return nullptr;
}

std::vector<StoredProfile> checkList(const uint8_t* records, uint32_t count,
                                     const std::vector<StoredProfile>& old,
                                     const std::vector<uint32_t>* channels)
{
    if (count > QAL_MAX_PROFILES)
        throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_COUNT);
    std::vector<StoredProfile> list;
    list.reserve(count);
    std::set<std::string_view> names;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* in = records + static_cast<size_t>(i) * QAL_PROFILE_SIZE;
        const auto* name = reinterpret_cast<const char*>(in + QAL_PROF_OFF_PROFILE_NAME);
        // checkRecord() has not seen this record yet, so the name may lack its zero byte; strnlen
        // keeps the read inside the field.
        const StoredProfile* previous =
            findByName(old, std::string_view(name, strnlen(name, QAL_PROF_PROFILE_NAME_SIZE)));
        list.push_back(checkRecord(in, previous, channels));
    }
    // Runs once the list is complete, because the set holds views of the names in it. A list with
    // both a bad record and a repeated name therefore reports the bad record.
    for (const auto& p : list)
        if (!names.insert(p.profileName()).second)
            throw ApiError(eQALAPI_STATUS_PROFILES_NOT_UNIQUE);
    return list;
}

// Both failures become runtime_error, which deserialize() lets through. The messages do not quote
// the text, as it may be a key.
std::vector<uint8_t> fromHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        throw std::runtime_error("odd number of hexadecimal digits");
    std::optional<std::vector<uint8_t>> out = bytes::fromHex(text);
    if (!out)
        throw std::runtime_error("not a hexadecimal digit");
    return std::move(*out);
}

} // namespace

void ProfileMemory::replace(const uint8_t* records, uint32_t count, const std::vector<uint32_t>& channels)
{
    // The current list is passed as the old one, so a record can keep the keys of the profile with
    // the same name.
    m_profiles = checkList(records, count, m_profiles, &channels);
}

void ProfileMemory::replace(const std::vector<ProfileSeed>& seeds, const std::vector<uint32_t>& channels)
{
    // Seeds become records with "set" requests for their keys, so that they pass the same checks
    // as a list written through the interface.
    std::vector<uint8_t> records(seeds.size() * QAL_PROFILE_SIZE);
    for (size_t i = 0; i < seeds.size(); ++i) {
        const ProfileSeed& seed = seeds[i];
        uint8_t* r = records.data() + i * QAL_PROFILE_SIZE;
        const std::string ssid(seed.ssid.begin(), seed.ssid.end());
        // A 33-byte SSID or a 256-byte name is refused before it is written into its fixed field.
        if (ssid.size() > 32)
            throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_SSID);
        if (seed.name.size() > 255)
            throw ApiError(eQALAPI_STATUS_INVALID_PROFILE_SSIDLIST);
        bytes::putText(r + QAL_PROF_OFF_SSID, QAL_PROF_SSID_SIZE, ssid);
        // A seed without a name takes its SSID as the name, so two such seeds with the same SSID
        // fail the uniqueness check.
        bytes::putText(r + QAL_PROF_OFF_PROFILE_NAME, QAL_PROF_PROFILE_NAME_SIZE,
                       seed.name.empty() ? ssid : seed.name);
        std::memcpy(r + QAL_PROF_OFF_BSSID, seed.bssid.data(), 6);
        bytes::putU32(r + 295, 0xFFFFFFFF);
        bytes::putU32(r + QAL_PROF_OFF_NETWORK_MODE, static_cast<uint32_t>(seed.networkMode));
        bytes::putU32(r + QAL_PROF_OFF_AUTH_MODE, static_cast<uint32_t>(seed.authMode));
        bytes::putU32(r + QAL_PROF_OFF_WEP_MODE, static_cast<uint32_t>(seed.wepMode));
        bytes::putU32(r + QAL_PROF_OFF_ADVANCED_LEVEL, static_cast<uint32_t>(seed.advancedLevel));
        bytes::putU32(r + QAL_PROF_OFF_CHANNEL, seed.channel);
        bytes::putU32(r + 335, 0xFFFFFFFF);
        bytes::putU32(r + 339, 0xFFFFFFFF);
        uint8_t* block = r + QAL_PROF_OFF_KEYS;
        bytes::putU32(block + QAL_KEYS_OFF_DEFAULT_INDEX, seed.defaultKey);
        for (size_t k = 0; k < 4; ++k) {
            if (seed.keys[k].empty())
                continue;
            bytes::putU32(block + QAL_KEYS_OFF_ACTION + 4 * k, QAL_KEY_ACTION_SET);
            // A shorter key is followed by the zeros the vector started with: 5 bytes fill the
            // first 5 of the slot. Bytes beyond kSlot are not copied.
            std::memcpy(block + QAL_KEYS_OFF_MATERIAL + kSlot * k, seed.keys[k].data(),
                        std::min(seed.keys[k].size(), kSlot));
        }
    }
    // The old list is empty here, so seeded profiles inherit no keys from those they replace.
    m_profiles = checkList(records.data(), static_cast<uint32_t>(seeds.size()), {}, &channels);
}

// out must have room for QAL_PROFILE_SIZE bytes per profile; Library::profiles() compares the
// caller's count before it calls this.
void ProfileMemory::writeRecords(uint8_t* out) const
{
    for (size_t i = 0; i < m_profiles.size(); ++i)
        std::memcpy(out + i * QAL_PROFILE_SIZE, m_profiles[i].record.data(), QAL_PROFILE_SIZE);
}

// Each profile becomes its record in hexadecimal plus four key texts, where an empty text marks an
// unset slot. The result therefore contains the keys themselves. deserialize() accepts version 1
// only, so the two must change together.
std::string ProfileMemory::serialize() const
{
    std::string text = "{\"version\": 1, \"profiles\": [";
    for (size_t i = 0; i < m_profiles.size(); ++i) {
        const StoredProfile& p = m_profiles[i];
        text += i ? ",\n  " : "\n  ";
        text += "{\"record\": \"" + bytes::toHex(p.record.data(), p.record.size()) + "\", \"keys\": [";
        for (size_t k = 0; k < 4; ++k) {
            text += k ? ", \"" : "\"";
            text += bytes::toHex(p.keys[k].data(), p.keys[k].size());
            text += "\"";
        }
        text += "]}";
    }
    text += "\n]}\n";
    return text;
}

void ProfileMemory::deserialize(std::string_view text)
{
    // API, parse and JSON errors are turned into runtime_error, and those thrown directly in the
    // block pass unchanged. A missing field or a wrong type makes at() or get_ref() throw, which
    // the last handler catches.
    try {
        const json::Document document = json::Document::parse(text);
        const json::Value& root = document.root();
        if (json::wholeNumber(root.at("version")) != 1)
            throw std::runtime_error("unknown version");
        const json::Value& list = root.at("profiles");
        if (!list.is_array())
            throw std::runtime_error("not a stored profile list");
        if (list.size() > QAL_MAX_PROFILES)
            throw std::runtime_error("too many profiles");
        // Rebuild the list as writes with "set" requests, so that a damaged file cannot smuggle
        // in a profile that the interface would refuse.
        std::vector<uint8_t> records(list.size() * QAL_PROFILE_SIZE);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::vector<uint8_t> record = fromHex(list[i].at("record").get_ref<const std::string&>());
            const json::Value& keys = list[i].at("keys");
            if (record.size() != QAL_PROFILE_SIZE || !keys.is_array() || keys.size() != 4)
                throw std::runtime_error("record of the wrong size");
            uint8_t* r = records.data() + i * QAL_PROFILE_SIZE;
            std::memcpy(r, record.data(), QAL_PROFILE_SIZE);
            uint8_t* block = r + QAL_PROF_OFF_KEYS;
            for (size_t k = 0; k < 4; ++k) {
                const std::vector<uint8_t> key = fromHex(keys[k].get_ref<const std::string&>());
                if (!key.empty() && key.size() != kSlot)
                    throw std::runtime_error("key of the wrong size");
                // All four actions are overwritten, so none from the stored record survives. With
                // a key in slot 1 only, they become remove, set, remove, remove. The default index
                // stays as the record has it.
                bytes::putU32(block + QAL_KEYS_OFF_ACTION + 4 * k,
                              key.empty() ? QAL_KEY_ACTION_REMOVE : QAL_KEY_ACTION_SET);
                if (!key.empty())
                    std::memcpy(block + QAL_KEYS_OFF_MATERIAL + kSlot * k, key.data(), kSlot);
            }
        }
        // The channel is not checked again: the list was sound when it was written, and a
        // scenario with other channels must not cost the user the profiles.
        m_profiles = checkList(records.data(), static_cast<uint32_t>(list.size()), {}, nullptr);
    } catch (const ApiError& e) {
        throw std::runtime_error("a stored profile is not valid (status " + std::to_string(e.status()) + ")");
    } catch (const json::ParseError& e) {
        // Only the place: the reason might quote the text, and the text holds keys.
        throw std::runtime_error("not a stored profile list (line " + std::to_string(e.line()) + ", column " +
                                 std::to_string(e.column()) + ")");
    } catch (const nlohmann::json::exception& e) {
        // The library names types and the keys asked for, never the text.
        throw std::runtime_error("not a stored profile list (" + json::reasonOf(e) + ")");
    }
}

} // namespace qalsim
