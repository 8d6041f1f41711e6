#include "InfoElements.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace qalsim {

namespace {

constexpr int32_t kStatusSuccess = 0;
constexpr int32_t kStatusInvalidParm = 1;
constexpr int32_t kStatusParserDidNotFindAllIEs = 17;

constexpr uint8_t kIdSsid = 0;
constexpr uint8_t kIdSupportedRates = 1;
constexpr uint8_t kIdCountry = 7;
constexpr uint8_t kIdRsn = 48;
constexpr uint8_t kIdExtendedRates = 50;
constexpr uint8_t kIdVendorSpecific = 221;

constexpr uint8_t kMicrosoftOui[3] = {0x00, 0x50, 0xF2};
constexpr uint8_t kOuiTypeWpa = 1;
constexpr uint8_t kOuiTypeWmm = 2;
constexpr uint8_t kWmmSubtypeInformation = 0;
constexpr uint8_t kWmmSubtypeParameter = 1;

constexpr size_t kMaxSsidLength = 32;
constexpr size_t kMaxElementBody = 255;
constexpr size_t kCountryStringLength = 3;
constexpr size_t kTripletSize = 3;
// 83 triplets make a body of 252 bytes; 84 would make 255, and the pad byte that keeps the
// length even would not fit.
constexpr size_t kMaxTriplets = 83;
constexpr uint8_t kBasicRateBit = 0x80;
// Channel triplets number channels 1 to 200; a first byte from 201 up starts an operating
// triplet (extension id, regulatory class, coverage class) instead.
constexpr uint8_t kFirstOperatingExtensionId = 201;

// Bytes of one element body or of the whole element area. Reads never pass the end.
struct ByteRange
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// A cursor over a body that checks every read against what is left.
struct BodyReader
{
    const uint8_t* pos;
    size_t left;

    bool atEnd() const { return left == 0; }
    bool skip(size_t n)
    {
        if (n > left)
            return false;
        pos += n;
        left -= n;
        return true;
    }
    bool readU8(uint8_t& value)
    {
        if (left < 1)
            return false;
        value = *pos;
        return skip(1);
    }
    bool readU16(uint16_t& value)
    {
        if (left < 2)
            return false;
        value = static_cast<uint16_t>(pos[0] | (pos[1] << 8));
        return skip(2);
    }
};

// RSN and WPA bodies share one layout: version, group suite, pairwise suite list, key
// management suite list, capabilities; RSN may go on with PMKIDs and a group management suite.
// Up to the suite lists, the body may stop after any complete field, but a field that is begun
// must be whole. After complete suite lists the fields are optional extras that peers read only
// when they are whole: one to three bytes of a field cut short there (capabilities, the PMKID
// count, the group management suite) are stepped over as access points in the field send them,
// and so are bytes after the last field we know, which belong to later revisions of the
// standard. A PMKID count whose list is not all there is still malformed.
bool isWellFormedSuiteBody(BodyReader reader, bool withRsnTail)
{
    uint16_t version = 0;
    if (!reader.readU16(version) || version != 1)
        return false;
    if (reader.atEnd())
        return true;
    if (!reader.skip(4))
        return false;
    for (int list = 0; list < 2; ++list) {
        if (reader.atEnd())
            return true;
        uint16_t count = 0;
        if (!reader.readU16(count) || !reader.skip(size_t{count} * 4))
            return false;
    }
    if (!reader.skip(2) || !withRsnTail)
        return true;
    uint16_t pmkidCount = 0;
    if (!reader.readU16(pmkidCount))
        return true;
    return reader.skip(size_t{pmkidCount} * 16);
}

bool isWellFormedWmmBody(BodyReader reader)
{
    uint8_t subtype = 0;
    uint8_t version = 0;
    if (!reader.readU8(subtype) || !reader.readU8(version) || version != 1)
        return false;
    // Sizes after OUI, type, subtype and version: one QoS-info byte for the information
    // element; QoS info, a reserved byte and four 4-byte access-category records for the
    // parameter element.
    if (subtype == kWmmSubtypeInformation)
        return reader.left >= 1;
    if (subtype == kWmmSubtypeParameter)
        return reader.left >= 18;
    return false;
}

// The first well-formed copy of each element of interest.
struct FoundElements
{
    bool hasSsid = false;
    bool hasSupportedRates = false;
    bool hasExtendedRates = false;
    bool hasCountry = false;
    ByteRange ssid;
    ByteRange supportedRates;
    ByteRange extendedRates;
    ByteRange country;
    bool rsn = false;
    bool wpa = false;
    bool wmm = false;
};

void noteVendorElement(const ByteRange& body, FoundElements& found)
{
    if (body.size < 4 || std::memcmp(body.data, kMicrosoftOui, 3) != 0)
        return;
    const BodyReader rest{body.data + 4, body.size - 4};
    if (body.data[3] == kOuiTypeWpa && !found.wpa)
        found.wpa = isWellFormedSuiteBody(rest, false);
    else if (body.data[3] == kOuiTypeWmm && !found.wmm)
        found.wmm = isWellFormedWmmBody(rest);
}

void noteElement(uint8_t id, const ByteRange& body, FoundElements& found)
{
    switch (id) {
    case kIdSsid:
        if (!found.hasSsid && body.size <= kMaxSsidLength) {
            found.hasSsid = true;
            found.ssid = body;
        }
        break;
    case kIdSupportedRates:
        if (!found.hasSupportedRates && body.size > 0) {
            found.hasSupportedRates = true;
            found.supportedRates = body;
        }
        break;
    case kIdExtendedRates:
        if (!found.hasExtendedRates && body.size > 0) {
            found.hasExtendedRates = true;
            found.extendedRates = body;
        }
        break;
    case kIdCountry:
        if (!found.hasCountry && body.size >= kCountryStringLength) {
            found.hasCountry = true;
            found.country = body;
        }
        break;
    case kIdRsn:
        if (!found.rsn)
            found.rsn = isWellFormedSuiteBody(BodyReader{body.data, body.size}, true);
        break;
    case kIdVendorSpecific:
        noteVendorElement(body, found);
        break;
    default:
        break;
    }
}

FoundElements walkElements(const ByteRange& area)
{
    FoundElements found;
    size_t offset = 0;
    while (area.size - offset >= 2) {
        const uint8_t id = area.data[offset];
        const size_t length = area.data[offset + 1];
        offset += 2;
        // A length that runs past the area means the element is cut off; nothing after it can
        // be trusted either, so the walk ends here.
        if (length > area.size - offset)
            break;
        noteElement(id, ByteRange{area.data + offset, length}, found);
        offset += length;
    }
    return found;
}

// Selector values that share the rate elements with real rates but name a required PHY or
// feature (HT 127, VHT 126, GLK 125, EPD 124, SAE hash-to-element 123, HE 122, EHT 121).
// They always carry the basic-rate bit.
bool isMembershipSelector(uint8_t raw)
{
    const uint8_t value = raw & ~kBasicRateBit;
    return (raw & kBasicRateBit) != 0 && value >= 121 && value <= 127;
}

// Writes the rates of a rate element (at most `capacity` of them, `*count` tells how many) and
// returns how many rates the element holds, written or not.
uint32_t writeRates(const ByteRange& body, uint32_t* rates, uint32_t capacity, uint32_t* count)
{
    uint32_t all = 0;
    for (size_t i = 0; i < body.size; ++i) {
        if (isMembershipSelector(body.data[i]))
            continue;
        if (all < capacity)
            rates[all] = body.data[i] & ~kBasicRateBit;
        ++all;
    }
    *count = std::min(all, capacity);
    return all;
}

// The longest summary there is: a name of 32 bytes that all need \xNN, both rate elements full
// (510 rates, three digits), a country whose two letters both need \xNN, and all three security
// elements.
constexpr size_t kLongestSummary =
    std::string_view("SSID \"").size() + 4 * kMaxSsidLength + 1 + std::string_view(", 510 rates").size() +
    std::string_view(", country ").size() + 4 * 2 + std::string_view(", RSN, WPA, WMM").size();

// Writes the summary without checking for room: the parser runs once per access point of every
// scan, and every piece of the text would otherwise ask whether it still fits. The buffer is
// either the caller's, when it holds the longest summary, or a local one that is then cut to the
// caller's size.
class SummaryText
{
public:
    explicit SummaryText(char* out) : m_end(out) {}

    template <size_t N>
    void append(const char (&text)[N])
    {
        std::memcpy(m_end, text, N - 1);
        m_end += N - 1;
    }
    void appendNumber(uint32_t value)
    {
        char digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0)
            *m_end++ = digits[--n];
    }
    // Raw bytes as printable ASCII: quotes and backslashes escaped, anything else as \xNN.
    void appendEscaped(const uint8_t* bytes, size_t size)
    {
        static const char hex[] = "0123456789abcdef";
        for (size_t i = 0; i < size; ++i) {
            const uint8_t b = bytes[i];
            if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
                *m_end++ = static_cast<char>(b);
            } else if (b == '"' || b == '\\') {
                *m_end++ = '\\';
                *m_end++ = static_cast<char>(b);
            } else {
                *m_end++ = '\\';
                *m_end++ = 'x';
                *m_end++ = hex[b >> 4];
                *m_end++ = hex[b & 0x0F];
            }
        }
    }
    char* end() const { return m_end; }

private:
    char* m_end;
};

size_t nameLength(const FoundElements& found)
{
    if (!found.hasSsid)
        return 0;
    const auto* zero = std::find(found.ssid.data, found.ssid.data + found.ssid.size, uint8_t{0});
    return static_cast<size_t>(zero - found.ssid.data);
}

// `length`: the name's length (nameLength); `rates`: how many rates the two rate elements hold
// together.
void composeSummary(const FoundElements& found, size_t length, uint32_t rates, SummaryText& summary)
{
    if (!found.hasSsid) {
        summary.append("no SSID");
    } else if (length == 0) {
        summary.append("hidden SSID");
    } else {
        summary.append("SSID \"");
        summary.appendEscaped(found.ssid.data, length);
        summary.append("\"");
    }

    if (found.hasSupportedRates || found.hasExtendedRates) {
        summary.append(", ");
        summary.appendNumber(rates);
        if (rates == 1)
            summary.append(" rate");
        else
            summary.append(" rates");
    } else {
        summary.append(", no rates");
    }

    if (found.hasCountry) {
        summary.append(", country ");
        summary.appendEscaped(found.country.data, 2);
    } else {
        summary.append(", no country");
    }

    if (found.rsn)
        summary.append(", RSN");
    if (found.wpa)
        summary.append(", WPA");
    if (found.wmm)
        summary.append(", WMM");
}

void writeTriplets(const ByteRange& country, uint8_t* triplets, uint32_t capacity, uint32_t* count)
{
    uint32_t written = 0;
    // A trailing pad byte (or any incomplete triplet) is not read.
    for (size_t at = kCountryStringLength; at + kTripletSize <= country.size && written < capacity;
         at += kTripletSize) {
        if (country.data[at] >= kFirstOperatingExtensionId)
            continue;
        std::memcpy(triplets + size_t{written} * kTripletSize, country.data + at, kTripletSize);
        ++written;
    }
    *count = written;
}

bool bufferArgumentOk(const void* buffer, uint32_t size)
{
    return buffer != nullptr || size == 0;
}

void appendElement(std::vector<uint8_t>& out, uint8_t id, const std::vector<uint8_t>& body)
{
    out.push_back(id);
    out.push_back(static_cast<uint8_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

std::vector<uint8_t> buildInfoElements(const InfoElementSet& set)
{
    if (set.ssid.size() > kMaxSsidLength)
        throw std::invalid_argument("network name longer than 32 bytes");
    if (set.supportedRates.size() > kMaxElementBody || set.extendedRates.size() > kMaxElementBody)
        throw std::invalid_argument("rate list longer than 255 entries");
    if (!set.country.empty() && set.country.size() != kCountryStringLength)
        throw std::invalid_argument("country must be two letters and an environment character");
    if (set.country.empty() && !set.triplets.empty())
        throw std::invalid_argument("channel triplets given without a country");
    if (set.triplets.size() > kMaxTriplets)
        throw std::invalid_argument("more than 83 channel triplets");

    std::vector<uint8_t> out;
    appendElement(out, kIdSsid, set.ssid);
    if (!set.supportedRates.empty())
        appendElement(out, kIdSupportedRates, set.supportedRates);
    if (!set.country.empty()) {
        std::vector<uint8_t> body(set.country.begin(), set.country.end());
        for (const CountryTriplet& t : set.triplets) {
            body.push_back(t.firstChannel);
            body.push_back(t.channelCount);
            body.push_back(static_cast<uint8_t>(t.maxPowerDbm));
        }
        // The element's length is kept even.
        if (body.size() % 2 != 0)
            body.push_back(0);
        appendElement(out, kIdCountry, body);
    }
    if (!set.extendedRates.empty())
        appendElement(out, kIdExtendedRates, set.extendedRates);
    if (set.rsn) {
        // Version 1; group CCMP; one pairwise suite, CCMP; one key management suite, PSK;
        // no capabilities set.
        appendElement(out, kIdRsn, {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F,
                                    0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x02, 0x00, 0x00});
    }
    if (set.wpa) {
        // OUI and type, version 1; group TKIP; one pairwise suite, TKIP; one key management
        // suite, PSK.
        appendElement(out, kIdVendorSpecific,
                      {0x00, 0x50, 0xF2, kOuiTypeWpa, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x01,
                       0x00, 0x00, 0x50, 0xF2,        0x02, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02});
    }
    if (set.wmm) {
        // Parameter element, version 1, QoS info 0, reserved; then best effort, background,
        // video and voice, each as ACI/AIFSN, ECWmin/ECWmax and TXOP limit.
        appendElement(out, kIdVendorSpecific, {0x00, 0x50, 0xF2, kOuiTypeWmm, kWmmSubtypeParameter,
                                               0x01, 0x00, 0x00, 0x03,        0xA4,
                                               0x00, 0x00, 0x27, 0xA4,        0x00,
                                               0x00, 0x42, 0x43, 0x5E,        0x00,
                                               0x62, 0x32, 0x2F, 0x00});
    }
    return out;
}

int32_t parseInfoElements(const uint8_t* bssRecord, char* name, uint32_t nameSize, char* text,
                          uint32_t textSize, uint8_t* flag6, uint8_t* flag7, uint8_t* flag8, uint32_t* ratesA,
                          uint32_t capacityA, uint32_t* countA, uint32_t* ratesB, uint32_t capacityB,
                          uint32_t* countB, char* country, uint32_t* countryChar, uint8_t* triplets,
                          uint32_t capacityTriplets, uint32_t* countTriplets) noexcept
{
    if (bssRecord == nullptr || flag6 == nullptr || flag7 == nullptr || flag8 == nullptr ||
        countA == nullptr || countB == nullptr || country == nullptr || countryChar == nullptr ||
        countTriplets == nullptr || !bufferArgumentOk(name, nameSize) || !bufferArgumentOk(text, textSize) ||
        !bufferArgumentOk(ratesA, capacityA) || !bufferArgumentOk(ratesB, capacityB) ||
        !bufferArgumentOk(triplets, capacityTriplets))
        return kStatusInvalidParm;

    const uint8_t* lengthBytes = bssRecord + kBssRecordElementsLengthOffset;
    const ByteRange area{bssRecord + kBssRecordElementsOffset, static_cast<size_t>(lengthBytes[0]) |
                                                                   static_cast<size_t>(lengthBytes[1]) << 8 |
                                                                   static_cast<size_t>(lengthBytes[2]) << 16 |
                                                                   static_cast<size_t>(lengthBytes[3]) << 24};
    const FoundElements found = walkElements(area);

    const size_t length = nameLength(found);
    if (nameSize > 0) {
        const size_t n = std::min<size_t>(length, nameSize - 1);
        if (n > 0)
            std::memcpy(name, found.ssid.data, n);
        name[n] = '\0';
    }

    *flag6 = found.wmm ? 1 : 0;
    *flag7 = found.wpa ? 1 : 0;
    *flag8 = found.rsn ? 1 : 0;

    uint32_t rates = 0;
    *countA = 0;
    if (found.hasSupportedRates)
        rates += writeRates(found.supportedRates, ratesA, capacityA, countA);
    *countB = 0;
    if (found.hasExtendedRates)
        rates += writeRates(found.extendedRates, ratesB, capacityB, countB);

    if (textSize > 0) {
        char whole[kLongestSummary];
        char* const out = textSize > kLongestSummary ? text : whole;
        SummaryText summary(out);
        composeSummary(found, length, rates, summary);
        const size_t n = std::min<size_t>(static_cast<size_t>(summary.end() - out), textSize - 1);
        if (out == whole)
            std::memcpy(text, whole, n);
        text[n] = '\0';
    }

    std::memset(country, 0, 4);
    *countryChar = 0;
    *countTriplets = 0;
    if (found.hasCountry) {
        std::memcpy(country, found.country.data, 2);
        *countryChar = found.country.data[2];
        writeTriplets(found.country, triplets, capacityTriplets, countTriplets);
    }

    return found.hasSsid && found.hasSupportedRates && found.hasCountry ? kStatusSuccess
                                                                        : kStatusParserDidNotFindAllIEs;
}

} // namespace qalsim
