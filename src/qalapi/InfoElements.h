#pragma once
// Information elements of IEEE 802.11 beacons and probe responses: the builder with which the
// simulated radio makes the elements its access points send, and the parser behind
// qalParseInfoElts, which reads them back out of a BSS record.
//
// Element ids handled: 0 network name (SSID), 1 supported rates, 7 country, 48 RSN,
// 50 extended supported rates, 221 vendor specific (OUI 00:50:F2 type 1 is WPA, type 2 WMM).
// Everything else is stepped over.

#include <cstdint>
#include <string>
#include <vector>

namespace qalsim {

// One channel triplet of the country element: the first channel, how many channels follow it
// and the highest transmit power allowed on them in dBm.
struct CountryTriplet
{
    uint8_t firstChannel;
    uint8_t channelCount;
    int8_t maxPowerDbm;
};

// What an access point puts into its beacons, in the terms a scenario describes it.
struct InfoElementSet
{
    std::vector<uint8_t> ssid; // 0..32 bytes; empty = hidden network
    std::vector<uint8_t>
        supportedRates; // element 1: up to 8 rates in 500 kbit/s units, 0x80 marks a basic rate
    std::vector<uint8_t> extendedRates; // element 50: the rates beyond the first 8
    std::string country; // "" = no element 7; else 2 letters + environment char (' ', 'I', 'O')
    std::vector<CountryTriplet> triplets; // element 7's channel triplets
    bool rsn = false;                     // element 48
    bool wpa = false;                     // element 221, 00:50:F2 type 1
    bool wmm = false;                     // element 221, 00:50:F2 type 2
};

// Offsets inside a BSS record as the library hands it out: 28 bytes of fixed fields, then the
// little-endian 32-bit length L of the elements, then the L bytes of elements themselves.
constexpr uint32_t kBssRecordFixedSize = 28;
constexpr uint32_t kBssRecordElementsLengthOffset = 28;
constexpr uint32_t kBssRecordElementsOffset = 32;

// The raw elements as a beacon carries them, in the order the standard gives for beacons:
// SSID (always present; length 0 for a hidden network), supported rates, country (with a pad
// byte when its length would be odd), extended supported rates, RSN, WPA, WMM. Empty rate lists
// and an empty country leave their element out. The security elements carry realistic bodies:
// RSN with CCMP and PSK, WPA with TKIP and PSK, WMM as the parameter element with the usual
// access-category defaults.
// Throws std::invalid_argument when the set cannot be encoded: a name longer than 32 bytes, a
// rate list longer than 255, a country that is not exactly 3 characters, more than 83 triplets,
// or triplets without a country.
std::vector<uint8_t> buildInfoElements(const InfoElementSet& set);

// The parser behind qalParseInfoElts. Reads the BSS record's bytes 28 .. 32+L and nothing else.
//
// Outputs (all written on status 0 and 17, none on status 1):
// - name, nameSize: the SSID bytes, cut at the first zero byte and at nameSize-1, always
//   zero-terminated; "" when the element is absent or the name is hidden.
// - text, textSize: a short ASCII summary such as `SSID "home", 8 rates, country DE, RSN, WMM`,
//   cut to fit textSize-1 characters and zero-terminated; bytes of the name outside printable
//   ASCII appear as \xNN.
// - flag6 / flag7 / flag8: 1 when a well-formed WMM / WPA / RSN element is present, else 0.
// - ratesA, capacityA, countA: the supported rates (element 1) without the basic-rate bit, in
//   500 kbit/s units; ratesB, capacityB, countB: the same for the extended rates (element 50).
//   BSS membership selectors (HT, VHT, HE, ... which share the element with the rates) are not
//   rates and are left out. A list longer than its capacity is cut; the count tells how many
//   values were written.
// - country (4 bytes): the two country letters, zero-filled; "" when the element is absent.
// - countryChar: the environment octet (' ', 'I', 'O', ...), 0 when the element is absent.
// - triplets, capacityTriplets, countTriplets: the channel triplets, 3 bytes each (first
//   channel, number of channels, maximum power as a signed byte), cut at the capacity.
//   Operating triplets (first byte 201 or more) name a regulatory class, not channels, and are
//   left out.
//
// Which pointers are required: bssRecord, the three flags, the three counts, country and
// countryChar must not be NULL. name, text, ratesA, ratesB and triplets may be NULL only when
// their size or capacity is 0; a size of 0 means nothing is written to that buffer.
// A violation answers status 1 (invalid parameter) and writes nothing.
//
// Elements are walked in order. An element whose length runs past the end of the L bytes is
// truncated: it and everything after it count as absent. A malformed element counts as absent:
// an SSID longer than 32 bytes, a rate element of length 0, a country element shorter than its
// 3-byte string, an RSN or WPA element whose version is not 1, whose fields up to the suite
// lists are cut short or whose PMKID list runs past it, a WMM element too short for its
// subtype, with a version other than 1 or with a subtype other than the information (0) and
// parameter (1) elements. After complete suite lists, a field cut short (one to three bytes of
// the capabilities, the PMKID count or the group management suite) is stepped over, and the
// element counts as present. The first well-formed copy of an element wins; later copies are
// ignored.
//
// Status: 0 when the SSID, supported-rates and country elements were all found, 17 when any of
// them is absent (the other outputs are still valid), 1 as described above.
int32_t parseInfoElements(const uint8_t* bssRecord, char* name, uint32_t nameSize, char* text,
                          uint32_t textSize, uint8_t* flag6, uint8_t* flag7, uint8_t* flag8, uint32_t* ratesA,
                          uint32_t capacityA, uint32_t* countA, uint32_t* ratesB, uint32_t capacityB,
                          uint32_t* countB, char* country, uint32_t* countryChar, uint8_t* triplets,
                          uint32_t capacityTriplets, uint32_t* countTriplets) noexcept;

} // namespace qalsim
