/*
 * Converts between qalsim profiles and NetworkManager connections, in both directions.
 * connectionSettings spreads a profile over the sections NetworkManager reads and puts a
 * hexadecimal copy of its record, with its list index, in the user data. kivProfiles rebuilds the
 * list from those two entries alone, so a change made elsewhere in a connection does not show in
 * the profile it returns. The stored record tells which keys are present but not what they are.
 */
#include "NmProfiles.h"

#include "ByteText.h"
#include "Bytes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

namespace qallinux {

// Tests only that the record entry exists, not that it can be read: a connection with a damaged
// record still counts as owned although kivProfiles leaves it out.
bool ownedByKiv(const StoredConnection& connection)
{
    return connection.userData.count(kRecordKey) != 0;
}

std::vector<std::pair<StoredConnection, qalsim::StoredProfile>>
kivProfiles(const std::vector<StoredConnection>& connections)
{
    std::vector<std::pair<size_t, std::pair<StoredConnection, qalsim::StoredProfile>>> found;
    for (const StoredConnection& c : connections) {
        if (!ownedByKiv(c))
            continue;
        const std::optional<std::vector<uint8_t>> record = qalsim::bytes::fromHex(c.userData.at(kRecordKey));
        // The size must match exactly before the copy below, because profile.record is a fixed
        // array of QAL_PROFILE_SIZE bytes.
        if (!record || record->size() != QAL_PROFILE_SIZE)
            continue;
        qalsim::StoredProfile profile;
        std::copy(record->begin(), record->end(), profile.record.begin());
        // A missing or unreadable place keeps SIZE_MAX and so sorts last: places 2, none and 0
        // come out as 0, 2, none.
        size_t order = SIZE_MAX;
        if (const auto it = c.userData.find(kOrderKey); it != c.userData.end()) {
            try {
                order = std::stoul(it->second);
            } catch (const std::exception&) {
            }
        }
        found.push_back({order, {c, profile}});
    }
    // Stable, so connections with equal places stay in the order they were passed in.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<StoredConnection, qalsim::StoredProfile>> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

Settings connectionSettings(const qalsim::StoredProfile& profile, const ConnectionOptions& options)
{
    using namespace qalsim;
    Settings s;
    const std::string name(profile.profileName());
    auto& connection = s["connection"];
    connection["id"] = name;
    connection["uuid"] = options.uuid;
    connection["type"] = std::string("802-11-wireless");
    connection["autoconnect"] = options.autoconnect;
    // Index 0 gets 999 and index 3 gets 996.
    connection["autoconnect-priority"] = kTopPriority - static_cast<int32_t>(options.index);
    if (!options.interfaceName.empty())
        connection["interface-name"] = options.interfaceName;
    // Private to the user, so that polkit's rule for one's own settings covers the changes.
    if (!options.user.empty())
        connection["permissions"] = std::vector<std::string>{"user:" + options.user + ":"};

    auto& wireless = s["802-11-wireless"];
    const std::string_view ssid = profile.ssid();
    // NetworkManager takes the network name as raw bytes, since it need not be valid text.
    wireless["ssid"] = std::vector<uint8_t>(ssid.begin(), ssid.end());
    wireless["mode"] = std::string(profile.networkMode() == 0 ? "infrastructure" : "adhoc");
    // Each mode but 0 is written as "adhoc", but only mode 2 fixes a channel. Channel numbers need
    // the band beside them: 6 goes with "bg", 36 with "a".
    if (profile.networkMode() == 2) {
        wireless["channel"] = profile.channel();
        wireless["band"] = std::string(profile.channel() <= 14 ? "bg" : "a");
    }
    if (!profile.anyBssid()) {
        const uint8_t* b = profile.record.data() + QAL_PROF_OFF_BSSID;
        wireless["bssid"] = std::vector<uint8_t>(b, b + 6);
    }

    // When neither branch applies, no security section is written and the connection describes an
    // open network.
    if (profile.wepOn()) {
        wireless["security"] = std::string("802-11-wireless-security");
        auto& security = s["802-11-wireless-security"];
        security["key-mgmt"] = std::string("none");
        security["auth-alg"] = std::string(profile.authMode() == 1 ? "shared" : "open");
        security["wep-tx-keyidx"] = profile.defaultKeyIndex();
        security["wep-key-type"] = uint32_t{1}; // the keys are given as hexadecimal digits
        if (options.withKeys) {
            for (size_t k = 0; k < 4; ++k) {
                if (profile.keys[k].empty())
                    continue;
                // Cuts a key that is longer than the profile's key length: 13 stored bytes at a
                // length of 5 give 10 digits. Empty slots are skipped without renumbering, so the
                // third key is still "wep-key2".
                const size_t length = std::min(profile.keyLength(), profile.keys[k].size());
                security["wep-key" + std::to_string(k)] =
                    qalsim::bytes::toHex(profile.keys[k].data(), length);
            }
        }
    } else if (profile.wepMode() == QAL_WEP_MODE_OTHER) {
        // WPA or WPA2: NetworkManager asks the desktop's secret agent for the passphrase.
        wireless["security"] = std::string("802-11-wireless-security");
        s["802-11-wireless-security"]["key-mgmt"] = std::string("wpa-psk");
    }

    // The record as it is read back: key block with DefaultKeyIndex and KeyPresent only.
    std::array<uint8_t, QAL_PROFILE_SIZE> record = profile.record;
    uint8_t* block = record.data() + QAL_PROF_OFF_KEYS;
    // Works on the copy, so the caller's profile keeps its keys. Presence is then taken from
    // profile.keys, not from what the record said, and this holds with or without withKeys.
    std::fill(block + QAL_KEYS_OFF_SET_DEFAULT, block + QAL_KEYS_SIZE, 0);
    for (size_t k = 0; k < 4; ++k)
        block[QAL_KEYS_OFF_PRESENT + k] = profile.keys[k].empty() ? 0 : 1;
    s["user"]["data"] =
        std::map<std::string, std::string>{{kRecordKey, qalsim::bytes::toHex(record.data(), record.size())},
                                           {kOrderKey, std::to_string(options.index)}};
    s["ipv4"]["method"] = std::string("auto");
    s["ipv6"]["method"] = std::string("auto");
    return s;
}

std::string newUuid()
{
    std::random_device device;
    std::mt19937_64 random(device());
    uint8_t b[16];
    for (size_t i = 0; i < 16; i += 8) {
        const uint64_t v = random();
        // Each 64-bit draw fills eight bytes, lowest byte first.
        for (size_t j = 0; j < 8; ++j)
            b[i + j] = static_cast<uint8_t>(v >> (8 * j));
    }
    // Marks the identifier as a version 4 (random) UUID: the high half of byte 6 becomes 4, so
    // 0xAB turns into 0x4B, and the top two bits of byte 8 become binary 10, so 0xFF turns into
    // 0xBF.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    // 32 digits, 4 hyphens and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

} // namespace qallinux
