/*
 * Turns plain field values into raw little-endian bytes, with defaults so that a test sets only
 * what it is about. BuildBssRecord calls BuildElements first, because the size of the finished
 * elements goes into two length fields of the fixed part that precedes them. EventRecord can then
 * put an event header before such a record, and Concat can join several events into one buffer.
 * Nothing is shared between calls: the put and append helpers write into the caller's vector, and
 * the other functions return a new one.
 */
#pragma once
// Builds adapter-library BSS records (the payload of scan-entry events) for tests: the 28 fixed
// bytes, the length of the information elements, and the elements as a beacon carries them,
// so that the library's own parser reads them back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_bss {

// A run of consecutive channels under one power limit: {36, 2, 17} covers channels 36 and 37 at
// 17. A count of 0 covers no channel.
struct Triplet
{
    std::uint8_t firstChannel;
    std::uint8_t channelCount;
    std::int8_t power;
};

struct ApFields
{
    std::array<std::uint8_t, 6> bssid{0x00, 0x0a, 0x1b, 0xff, 0x00, 0x01};
    std::uint16_t capability = 0x0001;
    std::uint32_t typeCode = 1;
    std::uint8_t indicator = 0;
    std::int8_t signal = 80;
    std::uint8_t channel = 6;
    std::uint64_t timestamp = 0x1122334455667788ull;
    std::uint16_t beaconInterval = 100;
    std::uint8_t noise = 0xA0;

    std::optional<std::string> ssid = std::string("office");          // nullopt: no name element at all
    std::vector<std::uint8_t> supportedRates{0x82, 0x84, 0x8b, 0x96}; // empty: no element
    std::vector<std::uint8_t> extendedRates;                          // empty: no element
    // Two characters of country code, then one more character that the entry reports separately;
    // here that is a space.
    std::string country = "DE ";                                      // empty: no element
    std::vector<Triplet> triplets{{1, 13, 20}};
    bool rsn = false;
    bool wpa = false;
    bool wmm = false;
};

// Writes the low 16 bits of v, low byte first, and drops the rest: 0x0411 becomes 11 04. The
// vector must already reach past at + 1, since nothing is grown here.
inline void putU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    putU16(out, at, v & 0xFFFF);
    putU16(out, at + 2, v >> 16);
}

// The length goes into one byte, so a body must stay within 255 bytes for the length to match what
// follows.
inline void appendElement(std::vector<std::uint8_t>& out, std::uint8_t id,
                          const std::vector<std::uint8_t>& body)
{
    out.push_back(id);
    out.push_back(static_cast<std::uint8_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

inline std::vector<std::uint8_t> BuildElements(const ApFields& apFields)
{
    std::vector<std::uint8_t> ies;
    // Tests for presence, not for content: an empty name still gives an element of length 0, and
    // only nullopt leaves it out.
    if (apFields.ssid) {
        appendElement(ies, 0, std::vector<std::uint8_t>(apFields.ssid->begin(), apFields.ssid->end()));
    }
    if (!apFields.supportedRates.empty()) {
        appendElement(ies, 1, apFields.supportedRates);
    }
    // The triplets travel inside the country element, so an empty country drops them too.
    if (!apFields.country.empty()) {
        std::vector<std::uint8_t> body(apFields.country.begin(), apFields.country.end());
        for (const Triplet& t : apFields.triplets) {
            body.push_back(t.firstChannel);
            body.push_back(t.channelCount);
            body.push_back(static_cast<std::uint8_t>(t.power));
        }
        // Pads the body to an even size before its length is taken, so the pad byte is counted: 3
        // characters and one triplet make 6 bytes, but two triplets make 9 and are padded to 10.
        if (body.size() % 2 != 0) {
            body.push_back(0);
        }
        appendElement(ies, 7, body);
    }
    if (!apFields.extendedRates.empty()) {
        appendElement(ies, 50, apFields.extendedRates);
    }
    if (apFields.rsn) {
        appendElement(ies, 48, {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F,
                                0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x02, 0x00, 0x00});
    }
    if (apFields.wpa) {
        appendElement(ies, 221, {0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x01,
                                 0x00, 0x00, 0x50, 0xF2, 0x02, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02});
    }
    if (apFields.wmm) {
        appendElement(ies, 221, {0x00, 0x50, 0xF2, 0x02, 0x00, 0x01, 0x00});
    }
    return ies;
}

// The whole record: fixed part, element length, elements.
inline std::vector<std::uint8_t> BuildBssRecord(const ApFields& apFields)
{
    const std::vector<std::uint8_t> ies = BuildElements(apFields);
    std::vector<std::uint8_t> record(32, 0);
    // Total size including these two bytes. The default fields give 22 bytes of elements, hence 54
    // here and 22 at offset 28.
    putU16(record, 0, static_cast<std::uint32_t>(32 + ies.size()));
    for (std::size_t i = 0; i < 6; ++i) {
        record[2 + i] = apFields.bssid[i];
    }
    // The low half goes first, so all eight bytes together read as one little-endian 64-bit
    // number.
    putU32(record, 8, static_cast<std::uint32_t>(apFields.timestamp));
    putU32(record, 12, static_cast<std::uint32_t>(apFields.timestamp >> 32));
    putU16(record, 16, apFields.beaconInterval);
    putU16(record, 18, apFields.capability);
    putU32(record, 20, apFields.typeCode);
    record[24] = apFields.indicator;
    record[25] = static_cast<std::uint8_t>(apFields.signal);
    record[26] = apFields.noise;
    record[27] = apFields.channel;
    putU32(record, 28, static_cast<std::uint32_t>(ies.size()));
    record.insert(record.end(), ies.begin(), ies.end());
    return record;
}

// One event record: type, payload length, payload.
inline std::vector<std::uint8_t> EventRecord(std::uint32_t type,
                                             const std::vector<std::uint8_t>& payload = {})
{
    std::vector<std::uint8_t> out(8, 0);
    putU32(out, 0, type);
    // Counts the payload alone, without the 8 header bytes; an event without payload carries 0.
    putU32(out, 4, static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

} // namespace testing_bss
