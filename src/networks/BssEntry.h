#pragma once
// One access point (an infrastructure BSS or an ad hoc cell) as one scan saw it.

#include "networks/SharedText.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CBssEntryTexts;

// The fixed part of the adapter library's BSS record, the payload of a scan-entry event: 28
// bytes, little-endian, without padding. The library's own data (the length of the information
// elements and the elements themselves) follows it in the record; only the parser reads that.
struct QALAPI_BSS_RECORD
{
    std::uint16_t Opaque0 = 0;  // carried, given no role
    std::uint8_t Bssid[6] = {}; // in transmission order
    std::uint32_t Opaque8[2] = {};
    std::uint16_t Opaque16 = 0;
    std::uint16_t Capability = 0; // IEEE 802.11 capability bits (see the constants below)
    std::uint32_t TypeCode = 0;   // 0, 1 or 2; shown by the properties dialog
    std::uint8_t Indicator = 0;   // boolean; shown by the properties dialog
    std::int8_t Signal = 0;       // 113 stands for 100 %
    std::uint8_t Opaque26 = 0;
    std::uint8_t Channel = 0;

    static constexpr std::size_t kSize = 28;

    // Decodes the first 28 bytes of a record field by field, whatever the host's byte order.
    static QALAPI_BSS_RECORD FromBytes(const std::uint8_t* bytes);
};
static_assert(sizeof(QALAPI_BSS_RECORD) == QALAPI_BSS_RECORD::kSize);
static_assert(offsetof(QALAPI_BSS_RECORD, Bssid) == 2 && offsetof(QALAPI_BSS_RECORD, Opaque8) == 8 &&
              offsetof(QALAPI_BSS_RECORD, Opaque16) == 16 && offsetof(QALAPI_BSS_RECORD, Capability) == 18 &&
              offsetof(QALAPI_BSS_RECORD, TypeCode) == 20 && offsetof(QALAPI_BSS_RECORD, Indicator) == 24 &&
              offsetof(QALAPI_BSS_RECORD, Signal) == 25 && offsetof(QALAPI_BSS_RECORD, Opaque26) == 26 &&
              offsetof(QALAPI_BSS_RECORD, Channel) == 27);

// Capability bits that Kiv reads.
constexpr std::uint16_t BSS_CAPABILITY_ESS = 0x0001;     // set: infrastructure; clear: ad hoc
constexpr std::uint16_t BSS_CAPABILITY_PRIVACY = 0x0010; // the network is encrypted
constexpr std::uint16_t BSS_CAPABILITY_FEATURE = 0x0200; // shown as the second feature text

// A plain value: built once from a library record on the monitor callback's thread, then only
// copied and read. Every text is ready to show. The texts are shared texts, so that the many
// copies a scan's entries go through (the notification's clone, the networks, the profiles) cost
// no allocation, and equal texts of one scan's entries keep one buffer.
class CBssEntry
{
public:
    // All texts empty, all numbers 0. Only assignment gives such an entry a meaning.
    CBssEntry() = default;

    // Decodes a whole library BSS record (see IsWholeRecord): copies the fixed fields, asks the
    // library's parser for the information elements and composes the texts.
    // Raises vekutils::qalapi_error when the parser answers a status other than 0 or 17 (17:
    // not every element was found, which is normal). Texts 3037, 3054, 3064, 3065 and 3066 come
    // from the current resource module and are loaded only when the entry needs them; one that
    // is missing or empty raises the toolkit's resource exception (a CResourceException* the
    // catcher must Delete). Text 3053, when missing, leaves the security text empty. Either way
    // no entry results.
    explicit CBssEntry(const std::uint8_t* record);
    // The same, with the texts taken from `texts` (which loads each once): for decoding many
    // records in a row.
    CBssEntry(const std::uint8_t* record, CBssEntryTexts& texts);

    // True when `length` bytes at `payload` hold a whole BSS record: the fixed part, the length
    // of the information elements and that many bytes of elements. The parser trusts the
    // record's own length, so only a whole record may be decoded.
    static bool IsWholeRecord(const std::uint8_t* payload, std::size_t length);

    const QALAPI_BSS_RECORD& record() const { return m_record; }
    // The parser's short summary of the elements; shown nowhere.
    const std::string& infoText() const { return m_infoText.str(); }
    // The extended rates, as "54.0, 48.0" in Mbit/s; empty when there are none.
    const std::string& ratesTextB() const { return m_ratesTextB.str(); }
    // MacToText of the BSSID.
    const std::string& bssidText() const { return m_bssidText.str(); }
    // The channels of the country element grouped by their maximum transmit power, lowest
    // power first: "36, 37 (17 dBm), 1, 2, 3(20 dBm)"; empty without channel triplets.
    const std::string& channelPowerText() const { return m_channelPowerText.str(); }
    // The two letters of the country element; empty without one.
    const std::string& countryCode() const { return m_countryCode.str(); }
    // 0 open, 1 privacy bit only (text 3037), 2 second parser flag (text 3054), 3 third parser
    // flag (text 3053).
    int security() const { return m_security; }
    // The environment character of the country element, or empty.
    const std::string& countryChar() const { return m_countryChar.str(); }
    // LevelFromSignal of the signal, 1 to 5.
    int level() const { return m_level; }
    // Text 3064, text 3065, both joined by ", ", or empty.
    const std::string& featureText() const { return m_featureText.str(); }
    const std::string& securityText() const { return m_securityText.str(); }
    // The supported rates, as "1.0, 5.5, 54.0" in Mbit/s; empty when there are none.
    const std::string& ratesTextA() const { return m_ratesTextA.str(); }
    // The network name as the parser gives it (at most 32 bytes); empty for a hidden network.
    const std::string& ssid() const { return m_ssid.str(); }

private:
    // The parser's outputs and the texts made of them (construction after the fixed fields).
    void Decode(const std::uint8_t* record, CBssEntryTexts& texts);

    QALAPI_BSS_RECORD m_record;
    CSharedText m_infoText;
    CSharedText m_ratesTextB;
    CSharedText m_bssidText;
    CSharedText m_channelPowerText;
    CSharedText m_countryCode;
    std::int32_t m_security = 0;
    CSharedText m_countryChar;
    std::int32_t m_level = 0;
    CSharedText m_featureText;
    CSharedText m_securityText;
    CSharedText m_ratesTextA;
    CSharedText m_ssid;
};
