// The information-element parser behind qalParseInfoElts and the builder the simulated access
// points use. The beacons below are laid out byte by byte as real access points send them.

#include "InfoElements.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Triplet = std::array<uint8_t, 3>;

// Neither flag value the parser reports (0 or 1) equals this byte, so a flag that was not written
// can't pass for a real answer.
constexpr uint8_t kGarbage = 0xCC;
// Larger than every capacity used here, so a count the parser leaves unset fails the check against
// its capacity in parseRecord instead of being used as a length.
constexpr uint32_t kGarbageWord = 0xDEADBEEF;
// Counted in entries of the buffer it follows: 8 bytes behind a text, 8 words behind a rate list,
// 8 triplets (24 bytes) behind the triplets.
constexpr size_t kGuard = 8;

// Joins the parts in the order given and adds nothing between them, so a part may also be a
// deliberately broken fragment such as a lone id byte.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Puts the id and a one-byte length in front of the body. The length is taken from the body as
// passed, so the result is consistent until a test patches it. A body may have at most 255 bytes:
// with 256 the cast would store 0 while all bytes are still appended.
Bytes element(uint8_t id, const Bytes& body)
{
    Bytes out{id, static_cast<uint8_t>(body.size())};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Goes by the string's size, not by a terminator, and an empty name gives the two bytes 0, 0.
Bytes ssidElement(const std::string& name)
{
    return element(0, Bytes(name.begin(), name.end()));
}

// A BSS record sized exactly to its elements, so that the sanitizer build catches any read past
// the L bytes. The fixed part is filled with a pattern the parser must not care about.
Bytes makeRecord(const Bytes& elements)
{
    Bytes record(qalsim::kBssRecordFixedSize, 0xA5);
    // The element length L goes directly behind the fixed part as four bytes, lowest first: 300
    // bytes of elements give 0x2C, 0x01, 0x00, 0x00. Tests that append to the finished record
    // leave L as it was.
    const auto length = static_cast<uint32_t>(elements.size());
    for (int shift = 0; shift < 32; shift += 8)
        record.push_back(static_cast<uint8_t>(length >> shift));
    record.insert(record.end(), elements.begin(), elements.end());
    return record;
}

// The sizes told to the parser: bytes including the terminator for the two texts, entries for the
// rate lists, groups of three bytes for the triplets. One test fills this struct by position, so
// the order of the members matters.
struct Capacities
{
    // Room for the longest name, 32 bytes, and its terminator.
    uint32_t name = 33;
    uint32_t text = 256;
    uint32_t ratesA = 32;
    uint32_t ratesB = 32;
    uint32_t triplets = 32;
};

// What one parser call reported, copied into containers that compare easily. The flags, the status
// and countryChar are taken over as they are; the texts and lists are filled only after status 0
// or 17 and stay empty otherwise.
struct Parsed
{
    // No test expects -1, so a result that was never assigned stands out.
    int32_t status = -1;
    std::string name;
    std::string text;
    uint8_t wmm = kGarbage;
    uint8_t wpa = kGarbage;
    uint8_t rsn = kGarbage;
    std::vector<uint32_t> ratesA;
    std::vector<uint32_t> ratesB;
    std::string country;
    uint32_t countryChar = kGarbageWord;
    std::vector<Triplet> triplets;
};

// Calls the parser the way the system does, with every output preset to garbage and guarded
// by canaries behind its capacity: whatever it reports must have been written by the parser,
// and nothing may land past a buffer.
Parsed parseRecord(const Bytes& record, const Capacities& caps = {})
{
    // Each buffer is longer than the capacity passed on, so a write just past the capacity lands
    // in the guard, where the loops below find it, and not in foreign memory.
    std::vector<char> name(caps.name + kGuard, static_cast<char>(kGarbage));
    std::vector<char> text(caps.text + kGuard, static_cast<char>(kGarbage));
    std::vector<uint32_t> ratesA(caps.ratesA + kGuard, kGarbageWord);
    std::vector<uint32_t> ratesB(caps.ratesB + kGuard, kGarbageWord);
    // The parser counts triplets while the buffer counts bytes, hence the factor 3 for both the
    // capacity and the guard.
    std::vector<uint8_t> triplets((caps.triplets + kGuard) * 3, kGarbage);
    char country[4 + kGuard];
    std::memset(country, kGarbage, sizeof country);
    uint32_t countA = kGarbageWord;
    uint32_t countB = kGarbageWord;
    uint32_t countTriplets = kGarbageWord;

    Parsed out;
    // The parser is given caps.name, not name.size(): the guard must stay unknown to it. The same
    // holds for the other buffers.
    out.status = qalsim::parseInfoElements(record.data(), name.data(), caps.name, text.data(), caps.text,
                                           &out.wmm, &out.wpa, &out.rsn, ratesA.data(), caps.ratesA, &countA,
                                           ratesB.data(), caps.ratesB, &countB, country, &out.countryChar,
                                           triplets.data(), caps.triplets, &countTriplets);

    // The guards are checked before the status is looked at, so a call that fails must keep to its
    // buffers too.
    for (size_t i = caps.name; i < name.size(); ++i)
        EXPECT_EQ(name[i], static_cast<char>(kGarbage)) << "name written past its size";
    for (size_t i = caps.text; i < text.size(); ++i)
        EXPECT_EQ(text[i], static_cast<char>(kGarbage)) << "text written past its size";
    for (size_t i = caps.ratesA; i < ratesA.size(); ++i)
        EXPECT_EQ(ratesA[i], kGarbageWord) << "rate list A written past its capacity";
    for (size_t i = caps.ratesB; i < ratesB.size(); ++i)
        EXPECT_EQ(ratesB[i], kGarbageWord) << "rate list B written past its capacity";
    for (size_t i = size_t{caps.triplets} * 3; i < triplets.size(); ++i)
        EXPECT_EQ(triplets[i], kGarbage) << "triplets written past their capacity";
    for (size_t i = 4; i < sizeof country; ++i)
        EXPECT_EQ(country[i], static_cast<char>(kGarbage)) << "country written past its 4 bytes";

    // Status 17 says that a required element is missing, but the outputs are filled all the same,
    // so it is read like 0. After any other status the buffers still hold garbage and are not
    // interpreted.
    if (out.status != 0 && out.status != 17)
        return out;
    // With a capacity of 0 there is no room even for a terminator, so none is demanded.
    if (caps.name > 0) {
        // The search stops at the capacity. A missing terminator is reported as a failure and does
        // not make the copy run on into the guard.
        const auto* end = static_cast<const char*>(std::memchr(name.data(), '\0', caps.name));
        EXPECT_NE(end, nullptr) << "name not terminated within its size";
        if (end != nullptr)
            out.name.assign(name.data(), static_cast<size_t>(end - name.data()));
    }
    if (caps.text > 0) {
        const auto* end = static_cast<const char*>(std::memchr(text.data(), '\0', caps.text));
        EXPECT_NE(end, nullptr) << "text not terminated within its size";
        if (end != nullptr)
            out.text.assign(text.data(), static_cast<size_t>(end - text.data()));
    }
    // These expectations record a failure but do not stop the function, so each copy below tests
    // its count again. Without that, an unset count of 0xDEADBEEF would send the iterators far
    // past the vector.
    EXPECT_LE(countA, caps.ratesA);
    EXPECT_LE(countB, caps.ratesB);
    EXPECT_LE(countTriplets, caps.triplets);
    if (countA <= caps.ratesA)
        out.ratesA.assign(ratesA.begin(), ratesA.begin() + countA);
    if (countB <= caps.ratesB)
        out.ratesB.assign(ratesB.begin(), ratesB.begin() + countB);
    if (countTriplets <= caps.triplets) {
        // The triplets lie packed without gaps: triplet i takes bytes 3i to 3i + 2, so triplet 2
        // is read from bytes 6, 7 and 8.
        for (uint32_t i = 0; i < countTriplets; ++i)
            out.triplets.push_back({triplets[i * 3], triplets[i * 3 + 1], triplets[i * 3 + 2]});
    }
    EXPECT_NE(std::memchr(country, '\0', 4), nullptr) << "country not terminated";
    // The country comes back as two letters in a field of four bytes, and the last byte must be
    // zero whatever the letters are.
    EXPECT_EQ(country[3], '\0');
    // Bounded to the field, so an unterminated country is already reported above and is not read
    // past its end here.
    out.country.assign(country, strnlen(country, 4));
    return out;
}

// --- Elements as access points send them -------------------------------------------------

const Bytes kRatesBg = element(1, {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24});
// The rate bytes count units of 500 kbit/s, with the top bit marking a basic rate. None is marked
// here, so 0x30 comes back as 48, which is 24 Mbit/s.
const Bytes kExtRatesG = element(50, {0x30, 0x48, 0x60, 0x6C});
// This element and the ones with ids 5, 42 and 45 have no output of their own in these tests. A
// beacon that contains them comes out right only if the parser steps over them by their length.
const Bytes kDsChannel6 = element(3, {0x06});
const Bytes kTim = element(5, {0x00, 0x01, 0x00, 0x00});
// Two letters, an environment character, then one triplet: first channel 1, 13 channels, at most
// 20 dBm.
const Bytes kCountryDe = element(7, {'D', 'E', ' ', 1, 13, 20});
const Bytes kErp = element(42, {0x00});
// Version 1, group CCMP, pairwise CCMP, key management PSK, capabilities 0x000C.
const Bytes kRsnPsk = element(48, {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F,
                                   0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x02, 0x0C, 0x00});
// Version 1, group CCMP, pairwise CCMP, key management 802.1X, capabilities MFP-capable,
// no PMKIDs, group management cipher BIP-CMAC-128: every optional field present.
const Bytes kRsnEnterprise =
    element(48, {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01,
                 0x00, 0x00, 0x0F, 0xAC, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xAC, 0x06});
// WPA: version 1, group TKIP, pairwise TKIP, key management PSK.
const Bytes kWpaTkip = element(221, {0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x01,
                                     0x00, 0x00, 0x50, 0xF2, 0x02, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02});
// WPA with two pairwise suites (TKIP, CCMP) and capabilities, as mixed-mode access points send.
const Bytes kWpaMixed =
    element(221, {0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x02, 0x00, 0x00, 0x50,
                  0xF2, 0x02, 0x00, 0x50, 0xF2, 0x04, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x00, 0x00});
// The body is 24 bytes: OUI, type 2, subtype 1, version 1, then the parameters. The tests below
// shorten this element and expect the short form to be refused.
const Bytes kWmmParameter =
    element(221, {0x00, 0x50, 0xF2, 0x02, 0x01, 0x01, 0x80, 0x00, 0x03, 0xA4, 0x00, 0x00,
                  0x27, 0xA4, 0x00, 0x00, 0x42, 0x43, 0x5E, 0x00, 0x62, 0x32, 0x2F, 0x00});
// Same OUI and type as the parameter element, but subtype 0 and only 7 bytes. Both forms must set
// the WMM flag, so the length to expect depends on the subtype.
const Bytes kWmmInformation = element(221, {0x00, 0x50, 0xF2, 0x02, 0x00, 0x01, 0x00});
// WPS shares the OUI with WPA and WMM but is neither.
const Bytes kWps =
    element(221, {0x00, 0x50, 0xF2, 0x04, 0x10, 0x4A, 0x00, 0x01, 0x10, 0x10, 0x44, 0x00, 0x01, 0x02});
const Bytes kHtCapabilities =
    element(45, {0xEF, 0x11, 0x1B, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});

// Contains all three required elements, so it parses with status 0. The tests for zero sizes and
// null arguments rely on that: a status other than 0 there comes from the arguments and not from
// the beacon.
const Bytes kHomeBeacon = concat({ssidElement("home"), kRatesBg, kDsChannel6, kTim, kCountryDe, kErp, kRsnPsk,
                                  kExtRatesG, kHtCapabilities, kWps, kWmmParameter});

// One beacon with everything the parser should report for it. The cases are filled by position, so
// a new member needs a value at the same place in each of them.
struct BeaconCase
{
    const char* label;
    Bytes elements;
    int32_t status;
    std::string name;
    std::vector<uint32_t> ratesA;
    std::vector<uint32_t> ratesB;
    std::string country;
    uint32_t countryChar;
    std::vector<Triplet> triplets;
    uint8_t wmm;
    uint8_t wpa;
    uint8_t rsn;
    // The whole text, not a fragment. Its rate count covers both lists, and the security words
    // come in the order RSN, WPA, WMM, whatever the order of the elements.
    std::string summary;
};

TEST(ParseInfoElements, RealBeacons)
{
    const std::string longName = "Caf\xC3\xA9 \xE2\x80\x94 guest network 5 GHz!!!"; // UTF-8, 32 bytes
    // The case below is about a name of the full 32 bytes. If the literal were edited to another
    // length it would test something else, so the test stops here.
    ASSERT_EQ(longName.size(), 32u);

    // Expected rates are the bytes with the top bit cleared: 0x82 becomes 2 and 0x96 becomes 22. A
    // membership selector is left out of both the list and the count, so 0xFF alone in the
    // extended rates leaves list B empty. Names are expected as raw bytes, while the summary shows
    // bytes outside ASCII as escapes.
    const std::vector<BeaconCase> cases = {
        {"home access point, WPA2 with WMM",
         kHomeBeacon,
         0,
         "home",
         {2, 4, 11, 22, 12, 18, 24, 36},
         {48, 72, 96, 108},
         "DE",
         ' ',
         {{1, 13, 20}},
         1,
         0,
         1,
         "SSID \"home\", 12 rates, country DE, RSN, WMM"},
        // 5 GHz enterprise: the HT membership selector (0xFF) rides in the extended rates and is
        // not a rate; three channel triplets for US bands.
        {"5 GHz enterprise, HT required",
         concat({ssidElement("corp-5G"), element(1, {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C}),
                 element(7, {'U', 'S', ' ', 36, 4, 23, 52, 4, 24, 149, 5, 30}), kRsnEnterprise,
                 element(50, {0xFF}), kWmmParameter}),
         0,
         "corp-5G",
         {12, 18, 24, 36, 48, 72, 96, 108},
         {},
         "US",
         ' ',
         {{36, 4, 23}, {52, 4, 24}, {149, 5, 30}},
         1,
         0,
         1,
         "SSID \"corp-5G\", 8 rates, country US, RSN, WMM"},
        // The lowest selector the standard defines, EHT PHY (121, with the basic-rate bit 0xF9),
        // beside HE PHY (122) and SAE hash-to-element only (123): none of them is a rate.
        {"EHT and SAE hash-to-element required, lowest membership selector",
         concat({ssidElement("eht"), element(1, {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C}), kCountryDe,
                 kRsnPsk, element(50, {0xFB, 0xFA, 0xF9})}),
         0,
         "eht",
         {12, 18, 24, 36, 48, 72, 96, 108},
         {},
         "DE",
         ' ',
         {{1, 13, 20}},
         0,
         0,
         1,
         "SSID \"eht\", 8 rates, country DE, RSN"},
        {"legacy WPA with the WMM information element, no country",
         concat({ssidElement("cafe"), element(1, {0x82, 0x84, 0x8B, 0x96}), element(3, {11}), kWpaTkip,
                 kWmmInformation}),
         17,
         "cafe",
         {2, 4, 11, 22},
         {},
         "",
         0,
         {},
         1,
         1,
         0,
         "SSID \"cafe\", 4 rates, no country, WPA, WMM"},
        {"mixed WPA and WPA2",
         concat({ssidElement("mixed"), kRatesBg, kCountryDe, kRsnPsk, kWpaMixed}),
         0,
         "mixed",
         {2, 4, 11, 22, 12, 18, 24, 36},
         {},
         "DE",
         ' ',
         {{1, 13, 20}},
         0,
         1,
         1,
         "SSID \"mixed\", 8 rates, country DE, RSN, WPA"},
        {"hidden network, empty name",
         concat({element(0, {}), kRatesBg, kCountryDe}),
         0,
         "",
         {2, 4, 11, 22, 12, 18, 24, 36},
         {},
         "DE",
         ' ',
         {{1, 13, 20}},
         0,
         0,
         0,
         "hidden SSID, 8 rates, country DE"},
        // An element with no body in the last two bytes is still a whole element.
        {"hidden network, its empty name the last element",
         concat({kRatesBg, kCountryDe, element(0, {})}),
         0,
         "",
         {2, 4, 11, 22, 12, 18, 24, 36},
         {},
         "DE",
         ' ',
         {{1, 13, 20}},
         0,
         0,
         0,
         "hidden SSID, 8 rates, country DE"},
        {"hidden network, name of zero bytes",
         concat({element(0, Bytes(6, 0)), kRatesBg, kCountryDe}),
         0,
         "",
         {2, 4, 11, 22, 12, 18, 24, 36},
         {},
         "DE",
         ' ',
         {{1, 13, 20}},
         0,
         0,
         0,
         "hidden SSID, 8 rates, country DE"},
        {"32-byte UTF-8 name, indoor only",
         concat({ssidElement(longName), kRatesBg, element(7, {'J', 'P', 'I', 1, 13, 20})}),
         0,
         longName,
         {2, 4, 11, 22, 12, 18, 24, 36},
         {},
         "JP",
         'I',
         {{1, 13, 20}},
         0,
         0,
         0,
         "SSID \"Caf\\xc3\\xa9 \\xe2\\x80\\x94 guest network 5 GHz!!!\", 8 rates, country JP"},
        {"name with a zero byte inside stops there",
         concat({element(0, {'a', 'b', 0, 'c'}), kRatesBg, kCountryDe}),
         0,
         "ab",
         {2, 4, 11, 22, 12, 18, 24, 36},
         {},
         "DE",
         ' ',
         {{1, 13, 20}},
         0,
         0,
         0,
         "SSID \"ab\", 8 rates, country DE"},
        {"no elements at all", {}, 17, "", {}, {}, "", 0, {}, 0, 0, 0, "no SSID, no rates, no country"},
    };

    for (const BeaconCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh record and fresh garbage in the outputs, so no value can carry
        // over from the case before.
        const Parsed p = parseRecord(makeRecord(c.elements));
        EXPECT_EQ(p.status, c.status);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.ratesA, c.ratesA);
        EXPECT_EQ(p.ratesB, c.ratesB);
        EXPECT_EQ(p.country, c.country);
        EXPECT_EQ(p.countryChar, c.countryChar);
        EXPECT_EQ(p.triplets, c.triplets);
        EXPECT_EQ(p.wmm, c.wmm);
        EXPECT_EQ(p.wpa, c.wpa);
        EXPECT_EQ(p.rsn, c.rsn);
        EXPECT_EQ(p.text, c.summary);
    }
}

// Name, supported rates and country are the three required elements. Each case leaves out one of
// them and keeps the RSN element.
TEST(ParseInfoElements, MissingRequiredElementGivesStatus17AndTheRestStillComes)
{
    struct Case
    {
        const char* label;
        Bytes elements;
    };
    const std::vector<Case> cases = {
        {"no name", concat({kRatesBg, kCountryDe, kRsnPsk})},
        {"no supported rates (extended rates alone do not count)",
         concat({ssidElement("x"), kExtRatesG, kCountryDe, kRsnPsk})},
        {"no country", concat({ssidElement("x"), kRatesBg, kRsnPsk})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Parsed p = parseRecord(makeRecord(c.elements));
        EXPECT_EQ(p.status, 17);
        // The RSN element stands at the end of each case, behind the place of the gap, so the flag
        // shows that parsing went on after the missing element.
        EXPECT_EQ(p.rsn, 1);
    }
}

// The parser must stay inside the L bytes: a length that runs past them cuts the element off,
// and bytes behind L are not elements even when the buffer goes on.
TEST(ParseInfoElements, TruncatedElementsCountAsAbsent)
{
    // There is no country in here, so each case built on it ends with status 17 unless a country
    // element is wrongly accepted.
    const Bytes good = concat({ssidElement("home"), kRatesBg});
    struct Case
    {
        const char* label;
        Bytes elements;
        std::string name;
        size_t ratesA;
        bool country;
    };
    Bytes cutCountry = concat({good, kCountryDe});
    // Only the body loses a byte. The length still says 6 while 5 bytes are left, so the element
    // runs one byte past L.
    cutCountry.pop_back();
    Bytes cutSsid = ssidElement("home");
    // The length says 4 and 3 bytes follow. As this is the only element, neither name nor rates
    // may be reported.
    cutSsid.pop_back();
    // Elements before the cut must survive, hence "home" and 8 rates in three of the cases. A lone
    // id 7 has no length to read, and a length of 255 with 3 bytes behind it must not be shortened
    // to a usable "DE ".
    const std::vector<Case> cases = {
        {"last element one byte short", cutCountry, "home", 8, false},
        {"first element's length runs past the end, hiding the rest", concat({cutSsid}), "", 0, false},
        {"length byte missing", concat({good, Bytes{7}}), "home", 8, false},
        {"length 255 with a few bytes left", concat({good, Bytes{7, 255, 'D', 'E', ' '}}), "home", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Parsed p = parseRecord(makeRecord(c.elements));
        EXPECT_EQ(p.status, 17);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.ratesA.size(), c.ratesA);
        EXPECT_EQ(!p.country.empty(), c.country);
        // Without a country the character must be written as 0, since leaving the garbage word in
        // place would fail here.
        EXPECT_EQ(p.countryChar, c.country ? uint32_t{' '} : 0u);
        EXPECT_TRUE(p.triplets.empty());
    }

    // A complete country element lies behind the L bytes of the record.
    Bytes record = makeRecord(good);
    // Appended after makeRecord has stored L, so these bytes are in the buffer but outside the
    // length. Joined to the elements before that call, they would count as an ordinary country.
    record.insert(record.end(), kCountryDe.begin(), kCountryDe.end());
    const Parsed p = parseRecord(record);
    EXPECT_EQ(p.status, 17);
    EXPECT_EQ(p.country, "");
}

TEST(ParseInfoElements, MalformedElementsCountAsAbsentAndALaterGoodCopyWins)
{
    // Complete on its own, so that a security or WMM element added to it is the one thing under
    // test.
    const Bytes base = concat({ssidElement("n"), kRatesBg, kCountryDe});
    Bytes rsnVersion2 = kRsnPsk;
    // Offsets into a whole element include the id and length bytes: index 2 is the low byte of the
    // version, index 8 the low byte of the pairwise count.
    rsnVersion2[2] = 2;
    Bytes rsnCountPastEnd = kRsnPsk;
    // Five suites would need 20 bytes, but only 12 follow the count inside the element.
    rsnCountPastEnd[8] = 5; // five pairwise suites announced, one present
    Bytes wpaVersion0 = kWpaTkip;
    // In a vendor element the OUI and type take indexes 2 to 5, so the WPA version begins at 6.
    wpaVersion0[6] = 0;
    Bytes wmmShortParameter = kWmmParameter;
    // The body and the length byte both shrink by 4, to 20. If only the bytes were removed, the
    // element would run past its end and be dropped for that reason, and the check of its own size
    // would go untested.
    wmmShortParameter.resize(wmmShortParameter.size() - 4);
    wmmShortParameter[1] -= 4;
    Bytes wmmVersion2 = kWmmInformation;
    // Index 6 is the subtype and index 7 the version.
    wmmVersion2[7] = 2;

    // The rates are compared by number alone, which is enough to tell a refused element (0), the
    // single FR rate (1) and the usual list (8) apart.
    struct Case
    {
        const char* label;
        Bytes elements;
        std::string name;
        size_t ratesA;
        std::string country;
        uint8_t wmm;
        uint8_t wpa;
        uint8_t rsn;
    };
    // A name of 33 bytes is one too long and is refused whole, not cut to 32. In the last two
    // cases the order decides: broken copies are passed over until a good one comes, and after a
    // good one further copies are ignored, so one rate and "FR" remain although 8 rates and "DE"
    // follow.
    const std::vector<Case> cases = {
        {"33-byte name", concat({element(0, Bytes(33, 'x')), kRatesBg, kCountryDe}), "", 8, "DE", 0, 0, 0},
        {"empty rate element", concat({ssidElement("n"), element(1, {}), kCountryDe}), "n", 0, "DE", 0, 0, 0},
        {"country without its environment byte", concat({ssidElement("n"), kRatesBg, element(7, {'D', 'E'})}),
         "n", 8, "", 0, 0, 0},
        {"RSN version 2", concat({base, rsnVersion2}), "n", 8, "DE", 0, 0, 0},
        {"RSN with only half its version", concat({base, element(48, {0x01})}), "n", 8, "DE", 0, 0, 0},
        {"RSN group suite cut short", concat({base, element(48, {0x01, 0x00, 0x00, 0x0F, 0xAC})}), "n", 8,
         "DE", 0, 0, 0},
        {"RSN suite count past its element", concat({base, rsnCountPastEnd}), "n", 8, "DE", 0, 0, 0},
        {"WPA version 0", concat({base, wpaVersion0}), "n", 8, "DE", 0, 0, 0},
        {"WPA without its version", concat({base, element(221, {0x00, 0x50, 0xF2, 0x01})}), "n", 8, "DE", 0,
         0, 0},
        {"WMM parameter element cut short", concat({base, wmmShortParameter}), "n", 8, "DE", 0, 0, 0},
        {"WMM version 2", concat({base, wmmVersion2}), "n", 8, "DE", 0, 0, 0},
        {"WMM with an unknown subtype",
         concat({base, element(221, {0x00, 0x50, 0xF2, 0x02, 0x07, 0x01, 0x00})}), "n", 8, "DE", 0, 0, 0},
        {"vendor element shorter than OUI and type", concat({base, element(221, {0x00, 0x50, 0xF2})}), "n", 8,
         "DE", 0, 0, 0},
        {"RSN version 1 alone is complete", concat({base, element(48, {0x01, 0x00})}), "n", 8, "DE", 0, 0, 1},
        // A broken copy first does not hide a good copy after it.
        {"good copies after broken ones",
         concat({element(0, Bytes(40, 'x')), element(1, {}), element(7, {'X'}), rsnVersion2, wpaVersion0,
                 wmmVersion2, ssidElement("n"), kRatesBg, kCountryDe, kRsnPsk, kWpaTkip, kWmmInformation}),
         "n", 8, "DE", 1, 1, 1},
        {"only the first good copy counts",
         concat({ssidElement("first"), element(1, {0x02}), element(7, {'F', 'R', ' '}), ssidElement("second"),
                 kRatesBg, kCountryDe}),
         "first", 1, "FR", 0, 0, 0},
    };
    // The status is not compared, because some cases lose a required element and others don't.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Parsed p = parseRecord(makeRecord(c.elements));
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.ratesA.size(), c.ratesA);
        EXPECT_EQ(p.country, c.country);
        EXPECT_EQ(p.wmm, c.wmm);
        EXPECT_EQ(p.wpa, c.wpa);
        EXPECT_EQ(p.rsn, c.rsn);
    }
}

// After complete suite lists the remaining fields are optional: access points that send one
// to three bytes of a field they did not finish are still read as RSN or WPA, as other stations
// read them. Before the lists end, and inside the PMKID list, a cut field still spoils the
// element.
TEST(ParseInfoElements, AFieldCutShortAfterCompleteSuiteListsStillCountsAsPresent)
{
    const Bytes base = concat({ssidElement("n"), kRatesBg, kCountryDe});
    // The bodies up to and including the key management list.
    const Bytes rsnLists(kRsnPsk.begin() + 2, kRsnPsk.end() - 2);
    // This WPA element ends with its key management list and has no capabilities to strip. The OUI
    // and type stay in the body, since they belong to it.
    const Bytes wpaLists(kWpaTkip.begin() + 2, kWpaTkip.end());
    const Bytes capabilities{0x0C, 0x00};
    const Bytes noPmkids{0x00, 0x00};
    // A count of 1, low byte first, followed by the 16 bytes of one PMKID. Without its last byte
    // the count announces more than is there, and the element must be refused.
    const Bytes onePmkid = concat({{0x01, 0x00}, Bytes(16, 0x5A)});

    struct Case
    {
        const char* label;
        Bytes body;
        bool rsn; // else WPA
        uint8_t present;
    };
    // The first 7 bytes of the RSN lists are the version (2), the group suite (4) and half of the
    // pairwise count, so that cut falls before the lists are complete and the element doesn't
    // count.
    const std::vector<Case> cases = {
        {"RSN, 1 byte of capabilities", concat({rsnLists, {0x0C}}), true, 1},
        {"RSN, capabilities and 1 byte of the PMKID count", concat({rsnLists, capabilities, {0x00}}), true,
         1},
        {"RSN, no PMKIDs and 1 byte of the group management suite",
         concat({rsnLists, capabilities, noPmkids, {0x00}}), true, 1},
        {"RSN, one PMKID and 3 bytes of the group management suite",
         concat({rsnLists, capabilities, onePmkid, {0x00, 0x0F, 0xAC}}), true, 1},
        {"RSN, a PMKID list cut short",
         concat({rsnLists, capabilities, Bytes(onePmkid.begin(), onePmkid.end() - 1)}), true, 0},
        {"RSN, 1 byte of the pairwise count", Bytes(rsnLists.begin(), rsnLists.begin() + 7), true, 0},
        {"RSN, key management list cut short", Bytes(rsnLists.begin(), rsnLists.end() - 1), true, 0},
        {"WPA, 1 byte of capabilities", concat({wpaLists, {0x00}}), false, 1},
        {"WPA, capabilities and 3 bytes more", concat({wpaLists, capabilities, {0x01, 0x02, 0x03}}), false,
         1},
        {"WPA, key management list cut short", Bytes(wpaLists.begin(), wpaLists.end() - 3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The length is computed from the shortened body, so the element itself is whole and the
        // cut lies inside it. This is a different case from an element that runs past L.
        const Bytes security = c.rsn ? element(48, c.body) : element(221, c.body);
        const Parsed p = parseRecord(makeRecord(concat({base, security})));
        // RSN and WPA are not required elements, so a spoilt one doesn't change the status.
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(c.rsn ? p.rsn : p.wpa, c.present);
        EXPECT_EQ(c.rsn ? p.wpa : p.rsn, 0);
        // The name "n" and the country DE contain neither word, so a match can only come from the
        // security part of the summary.
        EXPECT_EQ(p.text.find(c.rsn ? "RSN" : "WPA") != std::string::npos, c.present == 1) << p.text;
    }
}

TEST(ParseInfoElements, CountryElementPaddingAndOperatingTriplets)
{
    // Two triplets make an odd length of 9 plus the pad byte; the operating triplet (201 and
    // up: extension id, regulatory class, coverage class) names no channels.
    const Bytes country = element(7, {'D', 'E', 'O', 1, 13, 20, 201, 3, 0, 36, 4, 23, 0});
    // The body has 13 bytes: 3 for the country, 9 for three triplets and 1 left over, which is too
    // short for another triplet and must be ignored.
    const Parsed p = parseRecord(makeRecord(concat({ssidElement("n"), kRatesBg, country})));
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.countryChar, uint32_t{'O'});
    // The triplet behind the operating one must still arrive, so the parser has to skip three
    // bytes there and go on, not stop.
    EXPECT_EQ(p.triplets, (std::vector<Triplet>{{1, 13, 20}, {36, 4, 23}}));

    // A country element with no triplets is still a country element.
    const Parsed bare =
        parseRecord(makeRecord(concat({ssidElement("n"), kRatesBg, element(7, {'G', 'B', ' '})})));
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(bare.country, "GB");
    EXPECT_TRUE(bare.triplets.empty());

    // Negative powers come back as the signed byte.
    const Parsed low = parseRecord(
        makeRecord(concat({ssidElement("n"), kRatesBg, element(7, {'D', 'E', ' ', 1, 1, 0xFB})})));
    // The test has to end here if the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(low.triplets.size(), 1u);
    // 0xFB is 251, and 251 - 256 is -5.
    EXPECT_EQ(static_cast<int8_t>(low.triplets[0][2]), -5);
}

TEST(ParseInfoElements, ListsAndTextsAreCutToTheirCapacity)
{
    Bytes manyTriplets{'U', 'S', ' '};
    // The first channel equals the position in the list, so the expected values below show exactly
    // which triplets were kept. The body grows to 3 + 40 * 3 = 123 bytes, well within one element.
    for (uint8_t ch = 1; ch <= 40; ++ch)
        manyTriplets.insert(manyTriplets.end(), {ch, 1, 20});
    const Bytes record = makeRecord(concat({ssidElement("a-rather-long-name"), kRatesBg, kExtRatesG,
                                            element(7, manyTriplets), kRsnPsk, kWmmParameter}));

    Capacities small;
    small.name = 5;
    small.text = 12;
    small.ratesA = 3;
    small.ratesB = 1;
    small.triplets = 2;
    const Parsed p = parseRecord(record, small);
    // Cutting a text or a list is not an error and leaves the status at 0.
    EXPECT_EQ(p.status, 0);
    // A size of 5 holds four characters and the terminator.
    EXPECT_EQ(p.name, "a-ra");
    // Eleven characters and the terminator fill the 12 bytes. The summary shows one more letter of
    // the name than p.name does, so it must be made from the element and not from the name already
    // cut to its buffer.
    EXPECT_EQ(p.text, "SSID \"a-rat");
    EXPECT_EQ(p.ratesA, (std::vector<uint32_t>{2, 4, 11}));
    EXPECT_EQ(p.ratesB, (std::vector<uint32_t>{48}));
    EXPECT_EQ(p.triplets, (std::vector<Triplet>{{1, 1, 20}, {2, 1, 20}}));

    // The system's 32 triplets are filled up to the last one.
    const Parsed full = parseRecord(record);
    // The element offers 40 triplets, and the count reports the 32 that were stored, not the
    // number available.
    ASSERT_EQ(full.triplets.size(), 32u);
    EXPECT_EQ(full.triplets.back(), (Triplet{32, 1, 20}));

    // Sizes of 1 leave room for the terminator only.
    Capacities one;
    one.name = 1;
    one.text = 1;
    const Parsed tiny = parseRecord(record, one);
    EXPECT_EQ(tiny.name, "");
    EXPECT_EQ(tiny.text, "");
}

// A size of 0 means that the output is not wanted. The other outputs still have to be filled, and
// the status stays 0.
TEST(ParseInfoElements, ZeroSizesWriteNothingAndAllowNullBuffers)
{
    const Bytes record = makeRecord(kHomeBeacon);
    uint8_t wmm = kGarbage, wpa = kGarbage, rsn = kGarbage;
    uint32_t countA = kGarbageWord, countB = kGarbageWord, countryChar = kGarbageWord,
             countTriplets = kGarbageWord;
    char country[4];
    EXPECT_EQ(qalsim::parseInfoElements(record.data(), nullptr, 0, nullptr, 0, &wmm, &wpa, &rsn, nullptr, 0,
                                        &countA, nullptr, 0, &countB, country, &countryChar, nullptr, 0,
                                        &countTriplets),
              0);
    // The counts tell how many entries were stored. They are 0 here although the beacon has 8 and
    // 4 rates and a triplet.
    EXPECT_EQ(countA, 0u);
    EXPECT_EQ(countB, 0u);
    EXPECT_EQ(countTriplets, 0u);
    EXPECT_STREQ(country, "DE");
    EXPECT_EQ(rsn, 1);

    // Real buffers with sizes of 0 stay untouched.
    char name[4] = {'x', 'x', 'x', 'x'};
    char text[4] = {'y', 'y', 'y', 'y'};
    uint32_t rates[2] = {kGarbageWord, kGarbageWord};
    uint8_t triplets[3] = {kGarbage, kGarbage, kGarbage};
    // Both rate lists point at the same array, which does no harm because neither may write with a
    // capacity of 0.
    EXPECT_EQ(qalsim::parseInfoElements(record.data(), name, 0, text, 0, &wmm, &wpa, &rsn, rates, 0, &countA,
                                        rates, 0, &countB, country, &countryChar, triplets, 0,
                                        &countTriplets),
              0);
    // The arrays have no terminator, so the length must be given.
    EXPECT_EQ(std::string(name, 4), "xxxx");
    EXPECT_EQ(std::string(text, 4), "yyyy");
    EXPECT_EQ(rates[0], kGarbageWord);
    EXPECT_EQ(triplets[0], kGarbage);
}

// Status 1 for a missing record or a required output, and nothing written then.
TEST(ParseInfoElements, NullArgumentsAnswerInvalidParameter)
{
    const Bytes record = makeRecord(kHomeBeacon);
    // The arguments of one call, with switches that replace single pointers by null. The sizes
    // stay non-zero unless a case changes them, because a null buffer is refused only when its
    // size says that something is wanted.
    struct Args
    {
        const uint8_t* record;
        char name[33];
        uint32_t nameSize = 33;
        char text[256];
        uint32_t textSize = 256;
        uint8_t flags[3];
        uint32_t ratesA[32];
        uint32_t ratesB[32];
        uint32_t counts[3];
        char country[4];
        uint32_t countryChar;
        // 32 triplets of 3 bytes, matching the capacity of 32 that the call passes.
        uint8_t triplets[96];
        bool nullName = false, nullText = false, nullRatesA = false, nullRatesB = false, nullTriplets = false;
        int nullScalar = -1; // 0..2 flags, 3..5 counts, 6 country, 7 countryChar
    };
    // Refills the sampled outputs with garbage before calling, so that whatever differs afterwards
    // was written by this call.
    const auto call = [&](Args& a) {
        std::memset(a.flags, kGarbage, sizeof a.flags);
        std::memset(a.counts, kGarbage, sizeof a.counts);
        std::memset(a.name, kGarbage, sizeof a.name);
        std::memset(a.country, kGarbage, sizeof a.country);
        // Gives null for the one output whose index the case names and the real pointer for the
        // others. An index of -1 matches none of them.
        const auto pick = [&](int index, auto* pointer) { return a.nullScalar == index ? nullptr : pointer; };
        return qalsim::parseInfoElements(
            a.record, a.nullName ? nullptr : a.name, a.nameSize, a.nullText ? nullptr : a.text, a.textSize,
            pick(0, &a.flags[0]), pick(1, &a.flags[1]), pick(2, &a.flags[2]),
            a.nullRatesA ? nullptr : a.ratesA, 32, pick(3, &a.counts[0]), a.nullRatesB ? nullptr : a.ratesB,
            32, pick(4, &a.counts[1]), pick(6, a.country), pick(7, &a.countryChar),
            a.nullTriplets ? nullptr : a.triplets, 32, pick(5, &a.counts[2]));
    };

    // Case 0 has no record, cases 1 to 8 each lack one required output, cases 9 to 13 each lack a
    // buffer with a non-zero size, and case 14 is the counterpart that must succeed.
    std::vector<Args> cases(15);
    cases[0].record = nullptr;
    for (size_t i = 1; i < cases.size(); ++i)
        cases[i].record = record.data();
    for (int i = 0; i < 8; ++i)
        cases[1 + i].nullScalar = i;
    cases[9].nullName = true;
    cases[10].nullText = true;
    cases[11].nullRatesA = true;
    cases[12].nullRatesB = true;
    cases[13].nullTriplets = true;
    cases[14].nullName = true;
    cases[14].nameSize = 0; // allowed: no name wanted

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const int32_t status = call(cases[i]);
        // A null name with size 0 is a valid request, so the checks for a refused call don't
        // apply.
        if (i == 14) {
            EXPECT_EQ(status, 0);
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(cases[i].flags[0], kGarbage) << "written although the call was refused";
        // The counts were filled byte by byte, so the untouched value is 0xCCCCCCCC and not
        // kGarbageWord.
        EXPECT_EQ(cases[i].counts[0], 0xCCCCCCCCu);
        EXPECT_EQ(cases[i].name[0], static_cast<char>(kGarbage));
    }
}

TEST(ParseInfoElements, SummaryEscapesTheNameAndStaysAscii)
{
    const Parsed p = parseRecord(makeRecord(
        concat({element(0, {'a', '"', 'b', '\\', 0x7F, 0xFF, '\t'}), kRatesBg, element(1, {0x02})})));
    // Quote and backslash get a backslash in front, and other bytes outside printable ASCII become
    // \x and two lower-case hex digits. The tab is written as \x09, not as \t. The second rate
    // element adds nothing to the count of 8, as the first good copy is the one that counts.
    EXPECT_EQ(p.text, "SSID \"a\\\"b\\\\\\x7f\\xff\\x09\", 8 rates, no country");
}

// The longest summary there is (every name byte and both country letters escaped, 510 rates, all
// three security elements) comes out whole in a buffer that holds it, and cut to fit in one that
// is smaller by any amount.
TEST(ParseInfoElements, TheLongestSummaryComesOutWholeOrCutToAnySize)
{
    // Each rate element has the largest body a length byte can state, so the summary must count
    // 255 + 255 rates although the lists hold only 32 each: the number comes from the elements,
    // not from what was stored.
    const Bytes record = makeRecord(
        concat({element(0, Bytes(32, 0x01)), element(1, Bytes(255, 0x02)), element(7, {0xFF, 0xFE, ' '}),
                element(50, Bytes(255, 0x04)), kRsnPsk, kWpaTkip, kWmmParameter}));
    std::string escapedName;
    for (int i = 0; i < 32; ++i)
        escapedName += "\\x01";
    // The parts add up to 179 characters: 6 before the name, 128 for the 32 escaped bytes and 45
    // after them.
    const std::string whole = "SSID \"" + escapedName + "\", 510 rates, country \\xff\\xfe, RSN, WPA, WMM";

    // With 179 characters, a size of 180 is the smallest that holds everything. Size 179 loses the
    // last letter, and size 2 leaves a single "S". Cuts may fall in the middle of an escape.
    for (const uint32_t size :
         {256u, static_cast<uint32_t>(whole.size()) + 1, static_cast<uint32_t>(whole.size()),
          static_cast<uint32_t>(whole.size()) - 1, 100u, 2u}) {
        SCOPED_TRACE("text size " + std::to_string(size));
        Capacities caps;
        caps.text = size;
        const Parsed p = parseRecord(record, caps);
        EXPECT_EQ(p.status, 0);
        // substr stops at the end of the string, so the same expression gives the whole text for
        // the sizes that are large enough.
        EXPECT_EQ(p.text, whole.substr(0, size - 1));
    }
}

// --- The builder ----------------------------------------------------------------------------

TEST(BuildInfoElements, RoundTripsThroughTheParser)
{
    // Uses every part of the set, with both WPA generations and WMM switched on.
    qalsim::InfoElementSet office;
    office.ssid = {'o', 'f', 'f', 'i', 'c', 'e'};
    office.supportedRates = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24};
    office.extendedRates = {0x30, 0x48, 0x60, 0x6C};
    office.country = "DE ";
    office.triplets = {{1, 13, 20}, {36, 4, 23}};
    office.rsn = office.wpa = office.wmm = true;

    // An empty name and no country: the one set here that must come back with status 17.
    qalsim::InfoElementSet hidden;
    hidden.supportedRates = {0x82, 0x84};

    qalsim::InfoElementSet longName;
    // 32 bytes of 0xE9 are not valid UTF-8, so the name has to pass through both directions as
    // plain bytes.
    longName.ssid.assign(32, 0xE9);
    longName.supportedRates = {0x8C};
    longName.country = "USI";
    longName.triplets = {{149, 5, 30}};
    longName.wmm = true;

    for (const qalsim::InfoElementSet& set : {office, hidden, longName}) {
        SCOPED_TRACE(std::string(set.ssid.begin(), set.ssid.end()));
        const Parsed p = parseRecord(makeRecord(qalsim::buildInfoElements(set)));
        EXPECT_EQ(p.status, set.country.empty() ? 17 : 0);
        EXPECT_EQ(p.name, std::string(set.ssid.begin(), set.ssid.end()));
        std::vector<uint32_t> wantA, wantB;
        // The builder takes rate bytes with the basic-rate bit and the parser returns them without
        // it, so the bit is cleared before comparing: 0x82 is expected as 2.
        for (uint8_t r : set.supportedRates)
            wantA.push_back(r & 0x7F);
        for (uint8_t r : set.extendedRates)
            wantB.push_back(r & 0x7F);
        EXPECT_EQ(p.ratesA, wantA);
        EXPECT_EQ(p.ratesB, wantB);
        EXPECT_EQ(p.country, set.country.substr(0, std::min<size_t>(2, set.country.size())));
        // The third character of the country string is the environment. The cast avoids a sign
        // extension, and index 2 is valid because a country that is present has three characters.
        EXPECT_EQ(p.countryChar, set.country.empty() ? 0u : static_cast<uint8_t>(set.country[2]));
        std::vector<Triplet> wantTriplets;
        // The power is signed in the set, but the parser hands back the raw byte, so it is
        // compared in that form.
        for (const qalsim::CountryTriplet& t : set.triplets)
            wantTriplets.push_back({t.firstChannel, t.channelCount, static_cast<uint8_t>(t.maxPowerDbm)});
        EXPECT_EQ(p.triplets, wantTriplets);
        EXPECT_EQ(p.rsn, set.rsn ? 1 : 0);
        EXPECT_EQ(p.wpa, set.wpa ? 1 : 0);
        EXPECT_EQ(p.wmm, set.wmm ? 1 : 0);
    }
}

// Element order and bodies as the standard lays out a beacon, independent of our own parser.
TEST(BuildInfoElements, LaysOutABeaconAsTheStandardOrdersIt)
{
    qalsim::InfoElementSet set;
    set.ssid = {'h'};
    set.supportedRates = {0x82};
    set.extendedRates = {0x6C};
    set.country = "DE ";
    set.triplets = {{1, 13, 20}};
    set.rsn = set.wpa = set.wmm = true;
    const Bytes built = qalsim::buildInfoElements(set);

    std::vector<uint8_t> ids;
    std::vector<Bytes> bodies;
    // Steps from element to element by id and length. The assertion comes before the slice, so a
    // length that runs past the end stops the test instead of producing iterators outside the
    // vector.
    for (size_t at = 0; at + 2 <= built.size(); at += 2 + built[at + 1]) {
        ASSERT_LE(at + 2 + built[at + 1], built.size());
        ids.push_back(built[at]);
        bodies.emplace_back(built.begin() + at + 2, built.begin() + at + 2 + built[at + 1]);
    }
    // The extended rates come after the country and before RSN. The two vendor elements share id
    // 221, and their bodies, checked below, tell that WPA comes first and WMM second.
    EXPECT_EQ(ids, (std::vector<uint8_t>{0, 1, 7, 50, 48, 221, 221}));
    // Ends the test if the number is wrong, since the checks below use fixed indexes up to 6.
    ASSERT_EQ(bodies.size(), 7u);
    EXPECT_EQ(bodies[2], (Bytes{'D', 'E', ' ', 1, 13, 20}));
    // RSN: version 1, group CCMP, one pairwise CCMP, one key management PSK, capabilities.
    EXPECT_EQ(bodies[4], (Bytes{0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F,
                                0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x02, 0x00, 0x00}));
    // Type 1 behind the OUI marks WPA; type 2 in the next check marks WMM, there with subtype 1
    // and version 1.
    EXPECT_EQ(Bytes(bodies[5].begin(), bodies[5].begin() + 4), (Bytes{0x00, 0x50, 0xF2, 0x01}));
    EXPECT_EQ(Bytes(bodies[6].begin(), bodies[6].begin() + 6), (Bytes{0x00, 0x50, 0xF2, 0x02, 0x01, 0x01}));
    EXPECT_EQ(bodies[6].size(), 24u) << "WMM parameter element";

    // An odd country length gets its pad byte; a hidden name is an empty SSID element.
    set.triplets.push_back({36, 4, 23});
    set.ssid.clear();
    const Bytes padded = qalsim::buildInfoElements(set);
    // The name stays the first element even when it is empty: id 0, length 0, and no body.
    EXPECT_EQ(Bytes(padded.begin(), padded.begin() + 2), (Bytes{0, 0}));
    // Three bytes and two triplets make 9, so a zero byte follows. element() counts it, which
    // means the length in the built element must be 10 as well.
    const Bytes wantCountry = element(7, {'D', 'E', ' ', 1, 13, 20, 36, 4, 23, 0});
    EXPECT_NE(std::search(padded.begin(), padded.end(), wantCountry.begin(), wantCountry.end()),
              padded.end());
}

TEST(BuildInfoElements, RefusesWhatCannotBeEncoded)
{
    // Starts from a set that can be encoded and applies one change to it, so a refusal comes from
    // that change and not from something else missing.
    const auto with = [](auto change) {
        qalsim::InfoElementSet set;
        set.ssid = {'n'};
        set.supportedRates = {0x82};
        set.country = "DE ";
        change(set);
        return set;
    };
    const std::vector<std::pair<const char*, qalsim::InfoElementSet>> cases = {
        {"33-byte name", with([](auto& s) { s.ssid.assign(33, 'x'); })},
        {"256 rates", with([](auto& s) { s.supportedRates.assign(256, 0x02); })},
        {"256 extended rates", with([](auto& s) { s.extendedRates.assign(256, 0x02); })},
        {"two-character country", with([](auto& s) { s.country = "DE"; })},
        {"triplets without a country", with([](auto& s) {
             // The triplets follow the country string inside the same element, so without a
             // country there is no place for them.
             s.country.clear();
             s.triplets = {{1, 13, 20}};
         })},
        {"84 triplets (255 bytes, no room for the pad byte)", with([](auto& s) {
             // 3 + 84 * 3 is 255, which would fit a length byte, but the number is odd and the pad
             // byte would make it 256.
             s.triplets.assign(84, {1, 1, 20});
         })},
    };
    for (const auto& [label, set] : cases) {
        SCOPED_TRACE(label);
        EXPECT_THROW(qalsim::buildInfoElements(set), std::invalid_argument);
    }
    // The largest that fits: 83 triplets make a country body of 252 bytes.
    const Bytes largest = qalsim::buildInfoElements(with([](auto& s) { s.triplets.assign(83, {1, 1, 20}); }));
    // The usual capacity of 32 would cut the list, so it is raised to 100 to let all 83 triplets
    // through.
    const Parsed p = parseRecord(makeRecord(largest), Capacities{33, 256, 32, 32, 100});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.triplets.size(), 83u);
}

} // namespace
