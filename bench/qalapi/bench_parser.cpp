// How much the element parser costs per access point: the exported qalParseInfoElts, the parser
// called directly inside the library (qalsim::parseInfoElements), and, as the floor, a plain walk
// over the elements by id and length that fills the same outputs (name, summary text, the three
// flags, both rate lists, country, environment character and channel triplets) without checking
// the security elements' bodies or guarding any argument. Before timing, the bench checks that
// all three give the same outputs for every record.
//
// Prints:
//   parser_plain_walk         ns per record, the floor
//   parser_direct             ns per record, and its ratio to the floor
//   parser_exported           ns per record, and its ratio to the floor
//   parser_export_overhead    exported over direct

#include "BssRecordBuilder.h"
#include "InfoElements.h"
#include "qalapi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What one parse of a record yields. The array sizes are the capacities that direct and exported
// pass on, so a size changed here must change in both calls and in the limits of plainWalk and its
// helpers.
struct Outputs
{
    // 32 bytes of SSID, the longest plainWalk accepts, and a terminator.
    char name[33];
    char text[256];
    std::uint8_t flag6, flag7, flag8;
    std::uint32_t ratesA[32], countA;
    std::uint32_t ratesB[32], countB;
    char country[4];
    std::uint32_t countryChar;
    // 32 triplets of 3 bytes.
    std::uint8_t triplets[96];
    std::uint32_t countTriplets;
    std::int32_t status;

    // Compares only what was filled in: strings up to their terminator, arrays up to their count.
    // Each count is compared before its array, so && stops before a length that holds for one side
    // only.
    bool operator==(const Outputs& o) const
    {
        return status == o.status && std::strcmp(name, o.name) == 0 && std::strcmp(text, o.text) == 0 &&
               flag6 == o.flag6 && flag7 == o.flag7 && flag8 == o.flag8 && countA == o.countA &&
               std::equal(ratesA, ratesA + countA, o.ratesA) && countB == o.countB &&
               std::equal(ratesB, ratesB + countB, o.ratesB) && std::memcmp(country, o.country, 4) == 0 &&
               countryChar == o.countryChar && countTriplets == o.countTriplets &&
               std::memcmp(triplets, o.triplets, 3 * countTriplets) == 0;
    }
};

// ---- The floor --------------------------------------------------------------------------------

struct Text
{
    // Needs room for 256 characters. put stops at 255, and plainWalk writes the terminator at
    // `length`, which is therefore at most 255.
    char* out;
    std::size_t length = 0;
    void put(char c)
    {
        if (length < 255)
            out[length++] = c;
    }
    void add(const char* s)
    {
        while (*s)
            put(*s++);
    }
    // Digits come lowest first and are put out backwards: 12 is stored as '2', '1'. Ten places
    // hold the largest 32-bit value, and the do-while makes 0 print as "0".
    void number(std::uint32_t v)
    {
        char digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            put(digits[--n]);
    }
    // Keeps the summary printable and its quotes unambiguous: a quote or backslash gets a
    // backslash before it, and a byte outside printable ASCII becomes \x and two hex digits, 0xE9
    // giving \xe9.
    void escaped(const std::uint8_t* bytes, std::size_t size)
    {
        static const char hex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint8_t b = bytes[i];
            if (b == '"' || b == '\\') {
                put('\\');
                put(static_cast<char>(b));
            } else if (b >= 0x20 && b < 0x7F) {
                put(static_cast<char>(b));
            } else {
                put('\\');
                put('x');
                put(hex[b >> 4]);
                put(hex[b & 15]);
            }
        }
    }
};

std::uint32_t rates(const std::uint8_t* body, std::size_t size, std::uint32_t* out)
{
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < size && n < 32; ++i) {
        const std::uint8_t value = body[i] & 0x7F;
        // The top bit marks a basic rate and is stripped: 0x8c gives 12. With that bit set, 121 to
        // 127 are membership selectors rather than rates, so 0xff is dropped while 0x7f is kept as
        // 127.
        if (!((body[i] & 0x80) && value >= 121 && value <= 127))
            out[n++] = value;
    }
    return n;
}

// Works in two steps: one pass over the elements remembers where the name and country lie, decodes
// the rates and notes the security flags; then the outputs are written from that. The record must
// hold its 32-byte header and as many element bytes as the header states.
void plainWalk(const std::uint8_t* record, Outputs& o)
{
    const std::uint8_t* at = record + 32;
    // Little-endian: 0x2c 0x01 0x00 0x00 is 300. The cast keeps the top byte's shift out of the
    // sign bit of int.
    const std::uint32_t length =
        record[28] | record[29] << 8 | record[30] << 16 | static_cast<std::uint32_t>(record[31]) << 24;
    const std::uint8_t* end = at + length;
    const std::uint8_t *ssid = nullptr, *country = nullptr;
    std::size_t ssidSize = 0, countrySize = 0;
    bool rsn = false, wpa = false, wmm = false, haveA = false, haveB = false;
    std::uint32_t allRates = 0;
    o.countA = o.countB = 0;
    // Ends at the first element that does not fit and keeps what came before. With 5 bytes left
    // and a stated size of 4, only 3 remain after the id and length, so the walk stops.
    while (end - at >= 2 && at[1] <= end - at - 2) {
        const std::uint8_t id = at[0];
        const std::uint8_t size = at[1];
        const std::uint8_t* body = at + 2;
        // The first name of valid size wins; a longer one is passed over and a later one may still
        // count. An empty name also sets the pointer, which is how "hidden SSID" is told from "no
        // SSID" below.
        if (id == 0 && !ssid && size <= 32) {
            ssid = body;
            ssidSize = size;
        } else if (id == 1 && !haveA && size > 0) {
            // An empty list does not count as found, so a later one with the same id can still be
            // taken.
            haveA = true;
            o.countA = rates(body, size, o.ratesA);
            allRates += o.countA;
        } else if (id == 50 && !haveB && size > 0) {
            haveB = true;
            o.countB = rates(body, size, o.ratesB);
            allRates += o.countB;
        } else if (id == 7 && !country && size >= 3) {
            // Three bytes are the least a country needs: two letters and the environment
            // character.
            country = body;
            countrySize = size;
        } else if (id == 48) {
            rsn = true;
        } else if (id == 221 && size >= 4 && body[0] == 0x00 && body[1] == 0x50 && body[2] == 0xF2) {
            // Under this vendor prefix, type 1 is WPA and type 2 is WMM. Several such elements may
            // follow one another, hence the OR, which keeps a flag once it is set.
            wpa = wpa || body[3] == 1;
            wmm = wmm || body[3] == 2;
        }
        // The loop condition has shown that this stays within `end`. Even an empty element moves
        // on by its two header bytes, so the walk terminates.
        at = body + size;
    }
    // The name ends at its first zero byte, so an SSID made of zeros only has length 0 and counts
    // as hidden.
    const std::size_t nameLength = ssid ? std::find(ssid, ssid + ssidSize, 0) - ssid : 0;
    std::memcpy(o.name, ssid, nameLength);
    o.name[nameLength] = 0;

    Text text{o.text};
    if (!ssid) {
        text.add("no SSID");
    } else if (nameLength == 0) {
        text.add("hidden SSID");
    } else {
        text.add("SSID \"");
        text.escaped(ssid, nameLength);
        text.put('"');
    }
    // Asks whether a list was found, not whether it held rates: a list of selectors only gives "0
    // rates", not "no rates".
    if (haveA || haveB) {
        text.add(", ");
        text.number(allRates);
        text.add(allRates == 1 ? " rate" : " rates");
    } else {
        text.add(", no rates");
    }
    if (country) {
        text.add(", country ");
        text.escaped(country, 2);
    } else {
        text.add(", no country");
    }
    if (rsn)
        text.add(", RSN");
    if (wpa)
        text.add(", WPA");
    if (wmm)
        text.add(", WMM");
    o.text[text.length] = 0;

    o.flag6 = wmm;
    o.flag7 = wpa;
    o.flag8 = rsn;
    // Clears all four bytes, since the comparison covers all four and only two letters are copied
    // in.
    std::memset(o.country, 0, 4);
    o.countryChar = 0;
    o.countTriplets = 0;
    if (country) {
        std::memcpy(o.country, country, 2);
        o.countryChar = country[2];
        // Triplets start after the letters and environment character, and an incomplete rest is
        // ignored: a body of 10 bytes gives triplets at 3 and 6, and 9 would need 12 bytes. Those
        // starting with 201 or more are not channel ranges; they are skipped without using up a
        // place.
        for (std::size_t t = 3; t + 3 <= countrySize && o.countTriplets < 32; t += 3) {
            if (country[t] < 201)
                std::memcpy(o.triplets + 3 * o.countTriplets++, country + t, 3);
        }
    }
    // Success needs a name, the first rate list and a country. The second rate list and the
    // security elements do not matter here.
    o.status = ssid && haveA && country ? 0 : 17;
}

// ---- The parser, two ways ---------------------------------------------------------------------

void direct(const std::uint8_t* record, Outputs& o)
{
    o.status = qalsim::parseInfoElements(record, o.name, 33, o.text, 256, &o.flag6, &o.flag7, &o.flag8,
                                         o.ratesA, 32, &o.countA, o.ratesB, 32, &o.countB, o.country,
                                         &o.countryChar, o.triplets, 32, &o.countTriplets);
}

// Passes the same arguments in the same order as direct, so the two timings differ only by what
// the exported entry adds.
void exported(const std::uint8_t* record, Outputs& o)
{
    o.status = qalParseInfoElts(record, o.name, 33, o.text, 256, &o.flag6, &o.flag7, &o.flag8, o.ratesA, 32,
                                &o.countA, o.ratesB, 32, &o.countB, o.country, &o.countryChar, o.triplets, 32,
                                &o.countTriplets);
}

// Access points of every kind: names of every length (some hidden), both rate lists, countries
// with one or more triplets, the three security elements in their combinations.
std::vector<std::vector<std::uint8_t>> records()
{
    std::vector<std::vector<std::uint8_t>> out;
    for (int i = 0; i < 1000; ++i) {
        testing_bss::ApFields ap;
        ap.ssid = i % 9 == 0 ? std::string() : "network-" + std::to_string(i * 7919 % 100000);
        if (i % 3 == 0)
            ap.extendedRates = {0x0c, 0x12, 0x18, 0x24, 0x30, 0x48, 0x60, 0x6c};
        if (i % 5 == 0)
            ap.country.clear();
        if (i % 4 == 1)
            ap.triplets = {{1, 11, 20}, {36, 4, 17}, {52, 4, 20}};
        ap.rsn = i % 2 == 0;
        ap.wpa = i % 3 == 1;
        ap.wmm = i % 4 != 3;
        ap.bssid[5] = static_cast<std::uint8_t>(i);
        // Must come after the triplets are set above: record 5 gets three of them there (5 % 4 is
        // 1) but has no country for them to belong to.
        if (i % 5 == 0)
            ap.triplets.clear();
        out.push_back(testing_bss::BuildBssRecord(ap));
    }
    return out;
}

// Time of 20 rounds over all records, divided by the number of calls: 20000 for the 1000 records.
// `all` must not be empty. The three parsers have the same signature, so they run through the same
// instantiation.
template <typename Parse>
double nanosecondsPerRecord(Parse parse, const std::vector<std::vector<std::uint8_t>>& all)
{
    Outputs o{};
    const Clock::time_point start = Clock::now();
    for (int round = 0; round < 20; ++round) {
        for (const std::vector<std::uint8_t>& record : all)
            parse(record.data(), o);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           (20.0 * static_cast<double>(all.size()));
}

// Sorts its own copy, leaving the caller's samples in turn order. Needs at least one value; of 31
// it takes the one at index 15.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const std::vector<std::vector<std::uint8_t>> all = records();
    for (const std::vector<std::uint8_t>& record : all) {
        Outputs a{}, b{}, c{};
        plainWalk(record.data(), a);
        direct(record.data(), b);
        exported(record.data(), c);
        // Two comparisons cover all three pairs. A disagreement ends the run before any timing, as
        // a ratio between parsers doing different work would mean nothing.
        if (!(a == b) || !(b == c)) {
            std::fprintf(stderr, "bench_parser: the three ways disagree on \"%s\"\n", b.text);
            return 1;
        }
    }
    // The three take turns, so that a busy moment of the machine falls on all of them alike; the
    // ratios are the medians of the turns' ratios.
    std::vector<double> plain, inside, outside, insideRatio, outsideRatio, overhead;
    for (int turn = 0; turn < 31; ++turn) {
        plain.push_back(nanosecondsPerRecord(plainWalk, all));
        inside.push_back(nanosecondsPerRecord(direct, all));
        outside.push_back(nanosecondsPerRecord(exported, all));
        // back() is this turn's sample, so both sides of a ratio were measured moments apart. The
        // printed ratio can therefore differ slightly from the quotient of the two printed
        // medians.
        insideRatio.push_back(inside.back() / plain.back());
        outsideRatio.push_back(outside.back() / plain.back());
        overhead.push_back(outside.back() / inside.back());
    }
    std::printf("parser_plain_walk: %.1f ns\n", median(plain));
    std::printf("parser_direct: %.1f ns\n", median(inside));
    std::printf("parser_direct_ratio: %.2f x\n", median(insideRatio));
    std::printf("parser_exported: %.1f ns\n", median(outside));
    std::printf("parser_exported_ratio: %.2f x\n", median(outsideRatio));
    std::printf("parser_export_overhead: %.2f x\n", median(overhead));
    return 0;
}
