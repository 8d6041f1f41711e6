#include "profiles/Profile.h"

#include "networks/MacToText.h"
#include "profiles/SecureZero.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::uint8_t kAnyBssid[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A text of a fixed-size field: up to its first zero byte, or the whole field without one.
std::string fieldText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Writes a text and its terminator from the start of a field, cut so that both fit.
void putFieldText(char* field, std::size_t size, std::string_view text)
{
    // One byte is kept for the terminator: a 40-character text in the 33-byte Ssid is cut to 32.
    // Bytes behind the terminator keep their old values.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// One hexadecimal digit as the editor lets it through: digits, then upper, then lower case.
unsigned hexDigit(unsigned char digit)
{
    // Relies on the ASCII order of the three ranges and does not check its input: '7' gives 7, 'C'
    // gives 12, 'f' gives 15.
    if (digit < 'A') {
        return digit - '0';
    }
    if (digit < 'a') {
        return digit - 'A' + 10;
    }
    return digit - 'a' + 10;
}

void wipeKeys(QALAPI_WEP_KEY_UPDATE& keys)
{
    SecureZero(&keys, sizeof keys);
}

} // namespace

int SecurityClassOf(std::int32_t wepMode)
{
    if (wepMode == 0) {
        return 0;
    }
    return wepMode >= 1 && wepMode <= 4 ? 1 : 2;
}

CProfile& CProfile::operator=(const CProfile& other)
{
    if (this != &other) {
        m_data = other.m_data;
        m_networkName = other.m_networkName;
        m_network = other.m_network;
        m_securityClass = other.m_securityClass;
        m_pendingKeys = other.m_pendingKeys;
        m_keysUnconfirmed = other.m_keysUnconfirmed;
    }
    return *this;
}

CProfile::~CProfile()
{
    wipeKeys(m_data.KeyUpdate);
    wipeKeys(m_pendingKeys);
}

CProfile CProfile::FromData(const QALAPI_PROFILE& data)
{
    CProfile profile;
    profile.m_networkName = fieldText(data.ProfileName, sizeof data.ProfileName);
    profile.m_data = data;
    std::memset(profile.m_data.Cleared440, 0, sizeof profile.m_data.Cleared440);
    // With both blocks equal, keyChangePending starts out false, so a masked key passed to SetKey
    // first becomes "keep".
    profile.m_pendingKeys = data.KeyUpdate;
    profile.m_securityClass = SecurityClassOf(data.WepMode);
    return profile;
}

CProfile CProfile::FromNetwork(const CSsid& network)
{
    if (network.entries().empty()) {
        throw std::invalid_argument("a profile needs a network with an access point");
    }
    const CBssEntry& strongest = network.entries().front();

    CProfile profile;
    profile.m_networkName = strongest.ssid();
    profile.m_network = network;
    // Only the record fields are cut; m_networkName keeps the full name, which MatchesBss
    // compares.
    putFieldText(profile.m_data.Ssid, sizeof profile.m_data.Ssid, profile.m_networkName);
    putFieldText(profile.m_data.ProfileName, sizeof profile.m_data.ProfileName, profile.m_networkName);
    std::memcpy(profile.m_data.Bssid, kAnyBssid, sizeof kAnyBssid);
    profile.m_data.NetworkMode = (strongest.record().Capability & BSS_CAPABILITY_ESS) != 0 ? 0 : 1;
    // Taken from the access point and not from WepMode: class 3 is also stored as WepMode 255,
    // from which SecurityClassOf could only give 2.
    profile.m_securityClass = strongest.security();
    profile.m_data.WepMode = strongest.security() == 0 ? 0 : strongest.security() == 1 ? 1 : WEP_MODE_OTHER;
    return profile;
}

void CProfile::SetName(std::string_view text)
{
    m_networkName = text;
    putFieldText(m_data.Ssid, sizeof m_data.Ssid, text);
    putFieldText(m_data.ProfileName, sizeof m_data.ProfileName, text);
}

bool CProfile::HasAnyBssid() const
{
    const std::uint8_t* bssid = m_data.Bssid;
    const auto all = [bssid](std::uint8_t value) {
        return std::all_of(bssid, bssid + 6, [value](std::uint8_t b) { return b == value; });
    };
    // All six bytes must agree on one value; a mix such as 00 00 00 FF FF FF counts as a fixed
    // address.
    return all(0x00) || all(0xFF);
}

bool CProfile::MatchesBss(const CBssEntry& entry) const
{
    if (m_networkName != entry.ssid()) {
        return false;
    }
    return HasAnyBssid() || MacToText(m_data.Bssid) == entry.bssidText();
}

void CProfile::AddBss(const CBssEntry& entry)
{
    m_network.AddOrUpdate(entry);
}

bool CProfile::keyChangePending() const
{
    const QALAPI_WEP_KEY_UPDATE& sent = m_data.KeyUpdate;
    const QALAPI_WEP_KEY_UPDATE& pending = m_pendingKeys;
    if (m_keysUnconfirmed) {
        return true;
    }
    if (sent.DefaultKeyIndex != pending.DefaultKeyIndex || sent.SetDefaultKey != pending.SetDefaultKey ||
        sent.NewDefaultKeyIndex != pending.NewDefaultKeyIndex ||
        std::memcmp(sent.KeyPresent, pending.KeyPresent, sizeof sent.KeyPresent) != 0 ||
        std::memcmp(sent.KeyMaterial, pending.KeyMaterial, sizeof sent.KeyMaterial) != 0) {
        return true;
    }
    for (int k = 0; k < WEP_KEY_COUNT; ++k) {
        // A "keep" recorded for a masked key is no change of its own: without this, resetting
        // the first key after a write would hold every later key at its old action.
        if (pending.KeyAction[k] != WEP_KEY_ACTION_KEEP && pending.KeyAction[k] != sent.KeyAction[k]) {
            return true;
        }
    }
    return false;
}

void CProfile::SetKey(int index, bool ascii, int state, std::string_view keyText)
{
    if (index < 0 || index >= WEP_KEY_COUNT) {
        throw std::out_of_range("WEP key index out of range");
    }
    std::uint8_t* slot = m_pendingKeys.KeyMaterial[index];
    switch (state) {
    case WEP_KEY_LEFT:
        // Protects an edit still to be sent: if key 0 was typed and is then passed as left, its
        // action stays "set". Once ToData has made the blocks equal, the same call turns it into
        // "keep", so the key is not set again.
        if (!keyChangePending()) {
            m_pendingKeys.KeyAction[index] = WEP_KEY_ACTION_KEEP;
        }
        break;
    case WEP_KEY_EMPTIED:
        m_pendingKeys.KeyPresent[index] = 0;
        m_pendingKeys.KeyAction[index] = WEP_KEY_ACTION_REMOVE;
        SecureZero(slot, WEP_KEY_SLOT_SIZE);
        break;
    case WEP_KEY_TYPED:
        m_pendingKeys.KeyPresent[index] = 1;
        m_pendingKeys.KeyAction[index] = WEP_KEY_ACTION_SET;
        if (ascii) {
            const std::size_t length = std::min(keyText.size(), WEP_KEY_SLOT_SIZE);
            std::memcpy(slot, keyText.data(), length);
        } else {
            // Two digits make one byte, so 10 digits fill 5 bytes and 26 fill all 13; an odd last
            // digit is dropped.
            const std::size_t length = std::min(keyText.size() / 2, WEP_KEY_SLOT_SIZE);
            for (std::size_t i = 0; i < length; ++i) {
                const unsigned high = hexDigit(static_cast<unsigned char>(keyText[2 * i]));
                const unsigned low = hexDigit(static_cast<unsigned char>(keyText[2 * i + 1]));
                slot[i] = static_cast<std::uint8_t>((high << 4) | (low & 0x0F));
            }
        }
        break;
    default:
        break;
    }
}

void CProfile::SetDefaultKeyIndex(int index)
{
    // Both index fields keep their earlier values here; any other index is stored as given, so the
    // caller keeps it within 0 to 3.
    if (index == -1) {
        m_pendingKeys.SetDefaultKey = 0;
        return;
    }
    m_pendingKeys.SetDefaultKey = 1;
    m_pendingKeys.NewDefaultKeyIndex = static_cast<std::uint32_t>(index);
    m_pendingKeys.DefaultKeyIndex = static_cast<std::uint32_t>(index);
}

QALAPI_PROFILE CProfile::ToData()
{
    // The record is packed: its actions are read by value, never through a pointer.
    bool changes = m_pendingKeys.SetDefaultKey != 0;
    for (int k = 0; k < WEP_KEY_COUNT; ++k) {
        const std::uint32_t action = m_pendingKeys.KeyAction[k];
        changes = changes || action != WEP_KEY_ACTION_KEEP;
    }
    m_keysUnconfirmed = m_keysUnconfirmed || changes;
    m_data.KeyUpdate = m_pendingKeys;
    QALAPI_PROFILE data = m_data;
    std::memset(data.Cleared440, 0, sizeof data.Cleared440);
    return data;
}
