/*
 * Turns one raw BSS record into numbers and texts that are ready to show. A constructor first
 * copies the fixed fields, then Decode hands the same bytes to the library's parser and makes the
 * texts from its outputs. Neither constructor is told a length, so IsWholeRecord must have
 * accepted the bytes beforehand. Rate lists and channel triplets are looked up in the
 * CBssEntryTexts by their raw bytes first and composed only when they are new there.
 */
#include "networks/BssEntry.h"

#include "app/QalapiError.h"
#include "networks/BssEntryTexts.h"
#include "networks/MacToText.h"
#include "networks/SignalLevel.h"
#include "qalapi.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr UINT IDS_SECURITY_PRIVACY = 3037;
constexpr UINT IDS_SECURITY_CLASS3 = 3053;
constexpr UINT IDS_SECURITY_CLASS2 = 3054;
constexpr UINT IDS_FEATURE_FLAG = 3064;
constexpr UINT IDS_FEATURE_CAPABILITY = 3065;
constexpr UINT IDS_POWER_UNIT = 3066;

constexpr std::size_t kNameSize = 33;
constexpr std::size_t kInfoTextSize = 256;
constexpr std::uint32_t kMaxRates = 32;
constexpr std::size_t kCountrySize = 4;
constexpr std::uint32_t kMaxTriplets = 32;

// Low byte first, whatever the host's order or the pointer's alignment: 0x34 0x12 gives 0x1234.
std::uint16_t readU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t readU32(const std::uint8_t* p)
{
    // The casts come before the shifts: a plain byte would be promoted to a signed int, and one of
    // 0x80 or more shifted by 24 would reach its sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A text of a fixed-size field: up to its first zero byte, or the whole field without one.
std::string fieldText(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

void appendNumber(std::string& text, int value)
{
    // Sixteen characters hold the longest int, "-2147483648", so the conversion cannot run out of
    // room. It writes no terminating zero, hence the explicit length below.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

// Each rate is a count of 500 kbit/s units, shown in Mbit/s with one decimal ("%.1f" of half the
// count): the half is exact, so the decimal is 0 or 5 and no floating-point formatting is needed.
std::string composeRates(const std::uint32_t* rates, std::uint32_t count)
{
    // The caller's array holds kMaxRates values; a larger count would read past it.
    count = std::min(count, kMaxRates);
    std::string text;
    // "127.5, " is the longest a rate can take.
    text.reserve(7 * count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i != 0) {
            text.append(", ", 2);
        }
        // A count of 11 gives "5" and, being odd, ".5"; 108 gives "54.0". Half of a 32-bit
        // unsigned value fits an int.
        appendNumber(text, static_cast<int>(rates[i] / 2));
        text.append((rates[i] & 1) != 0 ? ".5" : ".0", 2);
    }
    return text;
}

struct ChannelPower
{
    std::uint8_t channel;
    std::int8_t power;
};

// Each triplet is a first channel, a number of channels and a power. They are expanded to one pair
// per channel, sorted, and written with the power after each run of equal power.
std::string composeChannelPower(const std::uint8_t* triplets, std::uint32_t count, CBssEntryTexts& texts)
{
    // A scan decodes thousands of entries on one thread: the pairs reuse one buffer.
    thread_local std::vector<ChannelPower> pairs;
    // Drops the previous entry's pairs but keeps the capacity.
    pairs.clear();
    for (std::uint32_t t = 0; t < std::min(count, kMaxTriplets); ++t) {
        const std::uint8_t first = triplets[3 * t];
        const std::uint8_t number = triplets[3 * t + 1];
        const auto power = static_cast<std::int8_t>(triplets[3 * t + 2]);
        for (unsigned i = 0; i < number; ++i) {
            pairs.push_back({static_cast<std::uint8_t>(first + i), power});
        }
    }
    // Leaving here keeps the unit text from being loaded, so a missing unit raises nothing for an
    // entry without channels. It also makes front() below valid.
    if (pairs.empty()) {
        return {};
    }
    // Sorting by power first makes each group one unbroken run. The triplets (1, 3, 20) and (36,
    // 2, 17) become 36, 37 at 17, then 1, 2, 3 at 20.
    std::sort(pairs.begin(), pairs.end(), [](const ChannelPower& a, const ChannelPower& b) {
        return a.power != b.power ? a.power < b.power : a.channel < b.channel;
    });

    const std::string& unit = texts.Required(IDS_POWER_UNIT).str();
    std::string text;
    // "255, " per channel; a group's close is rarely needed more than a few times.
    text.reserve(5 * pairs.size() + 4 * (unit.size() + 8));
    const auto closeGroup = [&](int power) {
        text += '(';
        appendNumber(text, power);
        text += ' ';
        text += unit;
        text += ')';
    };
    int group = pairs.front().power;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A change of power closes the group before the comma is written, so the power stands
        // behind its last channel.
        if (pairs[i].power != group) {
            text += ' ';
            closeGroup(group);
            group = pairs[i].power;
        }
        if (i != 0) {
            text += ", ";
        }
        appendNumber(text, pairs[i].channel);
    }
    // The loop closes a group only when another follows, so the last one is closed here, without
    // the space before the bracket.
    closeGroup(group);
    return text;
}

// The key of a composed text: its kind, then the parser's output bytes that it is made of.
template <std::size_t Size>
std::string_view composedKey(std::array<char, Size>& key, char kind, const void* bytes, std::size_t size)
{
    key[0] = kind;
    std::memcpy(key.data() + 1, bytes, size);
    return {key.data(), size + 1};
}

// The kind starts the key, so that equal bytes from different sorts of list never find each
// other's text.
CSharedText sharedRatesText(char kind, const std::uint32_t* rates, std::uint32_t count, CBssEntryTexts& texts)
{
    // Limited before the key is built: the count also decides how many bytes composedKey copies
    // into the fixed buffer.
    count = std::min(count, kMaxRates);
    std::array<char, 1 + sizeof(std::uint32_t) * kMaxRates> buffer;
    const std::string_view key = composedKey(buffer, kind, rates, sizeof(std::uint32_t) * count);
    if (const CSharedText* known = texts.FindComposed(key)) {
        return *known;
    }
    // An empty list is kept too, under a key of the kind alone; its empty text is then found like
    // the others.
    return texts.KeepComposed(key, composeRates(rates, count));
}

CSharedText sharedChannelPowerText(const std::uint8_t* triplets, std::uint32_t count, CBssEntryTexts& texts)
{
    count = std::min(count, kMaxTriplets);
    std::array<char, 1 + 3 * kMaxTriplets> buffer;
    const std::string_view key = composedKey(buffer, 'P', triplets, 3 * std::size_t{count});
    if (const CSharedText* known = texts.FindComposed(key)) {
        return *known;
    }
    // The text is composed before KeepComposed is entered, so a missing unit text raises without
    // leaving anything under this key.
    return texts.KeepComposed(key, composeChannelPower(triplets, count, texts));
}

} // namespace

QALAPI_BSS_RECORD QALAPI_BSS_RECORD::FromBytes(const std::uint8_t* bytes)
{
    QALAPI_BSS_RECORD record;
    record.Opaque0 = readU16(bytes + 0);
    std::memcpy(record.Bssid, bytes + 2, sizeof record.Bssid);
    record.Opaque8[0] = readU32(bytes + 8);
    record.Opaque8[1] = readU32(bytes + 12);
    record.Opaque16 = readU16(bytes + 16);
    record.Capability = readU16(bytes + 18);
    record.TypeCode = readU32(bytes + 20);
    record.Indicator = bytes[24];
    record.Signal = static_cast<std::int8_t>(bytes[25]);
    record.Opaque26 = bytes[26];
    record.Channel = bytes[27];
    return record;
}

bool CBssEntry::IsWholeRecord(const std::uint8_t* payload, std::size_t length)
{
    // Without this test the subtraction below could wrap around for a short payload.
    if (payload == nullptr || length < QAL_BSS_OFF_IES) {
        return false;
    }
    // Compared with what remains rather than added to the offset, so a huge length in the record
    // cannot overflow. Bytes after the elements are allowed.
    return readU32(payload + QAL_BSS_OFF_IE_LENGTH) <= length - QAL_BSS_OFF_IES;
}

CBssEntry::CBssEntry(const std::uint8_t* record) : m_record(QALAPI_BSS_RECORD::FromBytes(record))
{
    // Lives for this one entry only; nothing loaded here is reused by the next.
    CBssEntryTexts texts;
    Decode(record, texts);
}

CBssEntry::CBssEntry(const std::uint8_t* record, CBssEntryTexts& texts)
    : m_record(QALAPI_BSS_RECORD::FromBytes(record))
{
    Decode(record, texts);
}

void CBssEntry::Decode(const std::uint8_t* record, CBssEntryTexts& texts)
{
    char name[kNameSize] = {};
    char info[kInfoTextSize] = {};
    std::uint8_t featureFlag = 0;
    std::uint8_t class2Flag = 0;
    std::uint8_t class3Flag = 0;
    // The lists are read only as far as their counts go, so only the counts start at 0 (an
    // answer without outputs, such as a scripted status, then gives empty lists).
    std::uint32_t ratesA[kMaxRates];
    std::uint32_t countA = 0;
    std::uint32_t ratesB[kMaxRates];
    std::uint32_t countB = 0;
    char country[kCountrySize] = {};
    std::uint32_t countryChar = 0;
    std::uint8_t triplets[3 * kMaxTriplets];
    std::uint32_t tripletCount = 0;

    // Capacities are counted in elements, not bytes: the triplet array is 96 bytes long but is
    // announced as 32 triplets.
    const std::int32_t status =
        qalParseInfoElts(record, name, kNameSize, info, kInfoTextSize, &featureFlag, &class2Flag, &class3Flag,
                         ratesA, kMaxRates, &countA, ratesB, kMaxRates, &countB, country, &countryChar,
                         triplets, kMaxTriplets, &tripletCount);
    // Raised before the first text is assigned; as Decode runs inside the constructor, no object
    // comes of it.
    if (status != eQALAPI_STATUS_SUCCESS && status != eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs) {
        throw vekutils::qalapi_error(status);
    }

    // The texts of this access point alone are made, copied and let go of together.
    auto [ssid, bssid, summary] = CSharedText::Together(
        fieldText(name, sizeof name), MacToText(m_record.Bssid), fieldText(info, sizeof info));
    m_ssid = std::move(ssid);
    m_bssidText = std::move(bssid);
    m_infoText = std::move(summary);
    // Only the low byte counts; zero leaves the text empty.
    if (const auto character = static_cast<char>(countryChar & 0xFF); character != 0) {
        m_countryChar = texts.Share(std::string(1, character));
    }
    if (country[0] != 0) {
        // Two letters are taken although the field has four bytes; what follows them is ignored.
        m_countryCode = texts.Share(fieldText(country, 2));
    }
    m_level = LevelFromSignal(m_record.Signal);

    // The first match wins, so the order is the ranking: with the class 2 flag and the privacy bit
    // both set the result is 2. With none set, the level stays 0 and the text empty.
    if (class3Flag != 0) {
        m_security = 3;
        m_securityText = texts.Optional(IDS_SECURITY_CLASS3);
    } else if (class2Flag != 0) {
        m_security = 2;
        m_securityText = texts.Required(IDS_SECURITY_CLASS2);
    } else if ((m_record.Capability & BSS_CAPABILITY_PRIVACY) != 0) {
        m_security = 1;
        m_securityText = texts.Required(IDS_SECURITY_PRIVACY);
    }

    const bool capabilityFeature = (m_record.Capability & BSS_CAPABILITY_FEATURE) != 0;
    if (featureFlag != 0 && capabilityFeature) {
        // The joined text is new each time, so it goes through Share to end in one buffer for all
        // entries that have both. The second lookup may add a text, but references to earlier ones
        // stay valid.
        m_featureText = texts.Share(texts.Required(IDS_FEATURE_FLAG).str() + ", " +
                                    texts.Required(IDS_FEATURE_CAPABILITY).str());
    } else if (featureFlag != 0) {
        m_featureText = texts.Required(IDS_FEATURE_FLAG);
    } else if (capabilityFeature) {
        m_featureText = texts.Required(IDS_FEATURE_CAPABILITY);
    }

    m_ratesTextA = sharedRatesText('A', ratesA, countA, texts);
    m_ratesTextB = sharedRatesText('B', ratesB, countB, texts);
    m_channelPowerText = sharedChannelPowerText(triplets, tripletCount, texts);
}
