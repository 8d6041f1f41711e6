#pragma once
// The working copy of one connection profile: the library's record plus what Kiv knows beside
// it (the name as text, the access points seen for it, its security class, pending key edits).

#include "networks/BssEntry.h"
#include "networks/Ssid.h"
#include "profiles/ProfileRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// How the editor left one key field, for CProfile::SetKey.
constexpr int WEP_KEY_LEFT = 0;    // shown masked and not touched
constexpr int WEP_KEY_TYPED = 1;   // a new key text was typed
constexpr int WEP_KEY_EMPTIED = 2; // the field was emptied: the key goes

// The security class of a WepMode value, which picks the picture of a profile's row:
// 0 gives 0 (none); 1 to 4 give 1 (WEP); every other value, 255 and negatives included, gives
// 2 (other security).
int SecurityClassOf(std::int32_t wepMode);

// A value type. The record's key block holds the keys as the adapter last reported them (or as
// they were last sent); every key edit goes into a separate pending block, which ToData commits.
// Key material is secret: it lives only in these two blocks and is wiped when the profile is
// destroyed and when a key is removed.
class CProfile
{
public:
    // A new, empty profile: every field of the record at its default, no name, no access
    // points, security class 0, nothing pending.
    CProfile() = default;
    CProfile(const CProfile& other) = default;
    CProfile& operator=(const CProfile& other);
    ~CProfile();

    // A profile read from the adapter. Its name is the record's ProfileName; every field is
    // kept byte for byte except the 48 bytes from offset 440, which Kiv does not keep. The
    // pending key block starts as the reported one; the security class follows WepMode.
    static CProfile FromData(const QALAPI_PROFILE& data);

    // A new profile for a network seen in a scan, any access point, its settings taken from
    // the network's strongest access point: infrastructure unless that access point is an ad
    // hoc cell, WepMode 0, 1 or 255 for security class 0, 1 or 2 and 3. Keeps a copy of the
    // network. Raises std::invalid_argument for a network without access points.
    static CProfile FromNetwork(const CSsid& network);

    std::string Name() const { return m_networkName; }
    // The name becomes the record's Ssid and ProfileName as well. The editor allows at most
    // 32 characters; a longer text is cut to what each field holds with its terminator.
    void SetName(std::string_view text);

    // True when the record's Bssid is all 0x00 or all 0xFF: any access point will do.
    bool HasAnyBssid() const;
    // Whether a scanned access point belongs to this profile: the same network name, byte for
    // byte, and either any access point or the one whose address text equals the record's.
    bool MatchesBss(const CBssEntry& entry) const;
    // Records a matching access point in the profile's network (replacing the one with the
    // same address, strongest first).
    void AddBss(const CBssEntry& entry);
    // The level 1 to 5 of the strongest access point seen; 0 when none has been seen.
    int SignalLevel() const { return m_network.GetLevel(); }

    // Records the change of key `index` (0 to 3) in the pending block. `state` is one of the
    // WEP_KEY_* values:
    // - WEP_KEY_LEFT: the key's action becomes "keep" unless a key change is still waiting to
    //   be sent, which then stays as it is;
    // - WEP_KEY_EMPTIED: the key is marked absent, its action becomes "remove" and its slot is
    //   wiped;
    // - WEP_KEY_TYPED: the key is marked present, its action becomes "set", and its bytes go
    //   into the start of its slot (the rest of the slot is left alone): the characters
    //   themselves when `ascii` is set, else the text read as pairs of hexadecimal digits. The
    //   editor checks key texts first (5 or 13 characters, 10 or 26 digits); at most one slot
    //   (13 bytes) is ever written.
    // Raises std::out_of_range for an index outside 0 to 3.
    void SetKey(int index, bool ascii, int state, std::string_view keyText);
    // Records the default key index 0 to 3 in the pending block and asks for it to be applied;
    // -1 (none chosen) only withdraws that request.
    void SetDefaultKeyIndex(int index);

    // The record to send. Commits the pending key block into the profile's own record first,
    // so that after a write both blocks agree again. The result carries key material when a
    // key is to be set: wipe it (SecureZero) once the library has it.
    //
    // Until ConfirmWritten says the library took the record, a key change committed here still
    // counts as waiting to be sent: when the write fails and the profile is edited again, a key
    // left masked keeps its "set" or "remove" instead of falling back to "keep", which would
    // lose the user's key without a word.
    QALAPI_PROFILE ToData();
    // The record from the last ToData reached the adapter.
    void ConfirmWritten() { m_keysUnconfirmed = false; }

    // The record, for the editor's fields. Key edits go through SetKey and SetDefaultKeyIndex.
    const QALAPI_PROFILE& data() const { return m_data; }
    QALAPI_PROFILE& data() { return m_data; }
    // The access points seen in scans that match the profile, strongest first.
    const CSsid& network() const { return m_network; }
    // 0 no security, 1 WEP, 2 other; for a profile made from a scanned network, the access
    // point's class 0 to 3.
    int securityClass() const { return m_securityClass; }
    void setSecurityClass(int securityClass) { m_securityClass = securityClass; }
    // The key block that the next write sends.
    const QALAPI_WEP_KEY_UPDATE& pendingKeys() const { return m_pendingKeys; }

private:
    // True when the pending block holds a key change that has not been sent: it differs from
    // the record's block in anything but actions that were set back to "keep".
    bool keyChangePending() const;

    QALAPI_PROFILE m_data;
    std::string m_networkName;
    CSsid m_network;
    std::int32_t m_securityClass = 0;
    QALAPI_WEP_KEY_UPDATE m_pendingKeys;
    // The record's key block holds a change that ToData committed and no write has confirmed.
    bool m_keysUnconfirmed = false;
};
