// nl80211 decoding and the records made from it, on messages that pyroute2 encoded
// (fixtures/make_fixtures.py), not our own encoder.

#include "DriverInfo.h"
#include "InfoElements.h"
#include "LinuxRecords.h"
#include "Nl80211.h"
#include "Rfkill.h"
#include "qalapi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/rfkill.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace qallinux;
using ::testing::ElementsAre;

// Reads a fixture as one datagram and splits it into its netlink messages. A missing file is
// reported but gives an empty list, on which a caller's at(0) then throws.
std::vector<Bytes> messages(const std::string& name)
{
    std::ifstream in(std::string(KIV_NL80211_FIXTURES) + "/" + name + ".bin", std::ios::binary);
    EXPECT_TRUE(in) << name;
    const Bytes datagram(std::istreambuf_iterator<char>(in), {});
    return splitDatagram(datagram.data(), datagram.size());
}

// Bytes not given stay zero. The list must not be longer than the address, since the copy does not
// check.
Mac mac(std::initializer_list<uint8_t> bytes)
{
    Mac m{};
    std::copy(bytes.begin(), bytes.end(), m.begin());
    return m;
}

// Copied instead of cast, because a field inside a record need not be aligned for its type. The
// value is read in the byte order of the host.
uint32_t u32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t u16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

TEST(Nl80211Decoding, TheFamilyWithItsGroups)
{
    const auto family = decodeFamily(messages("family").at(0));
    ASSERT_TRUE(family);
    // The id is assigned at run time, which is why it has to be looked up; the event fixtures
    // below carry the same 28 as their message type.
    EXPECT_EQ(family->id, 28);
    EXPECT_EQ(family->groups.at("config"), 5u);
    EXPECT_EQ(family->groups.at("scan"), 6u);
    EXPECT_EQ(family->groups.at("mlme"), 8u);
}

TEST(Nl80211Decoding, TheInterfaceDumpEndsWithItsDoneMessage)
{
    const auto replies = messages("interfaces");
    // One message describes the interface and the second closes the dump.
    ASSERT_EQ(replies.size(), 2u);
    const auto i = decodeInterface(replies[0]);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->ifindex, 3u);
    EXPECT_EQ(i->name, "wlan0");
    EXPECT_EQ(i->type, 2u);
    EXPECT_EQ(i->mac, mac({0x02, 0, 0, 0, 0x01, 0}));
    EXPECT_FALSE(decodeInterface(replies[1])) << "the done message is no interface";
}

TEST(Nl80211Decoding, ScanResultsWithTheirElementsSignalsAndStatus)
{
    const auto replies = messages("scan");
    ASSERT_EQ(replies.size(), 4u);
    const auto office = decodeScanBss(replies[0]);
    const auto hidden = decodeScanBss(replies[1]);
    const auto lab = decodeScanBss(replies[2]);
    // Only the first three of the four messages are decoded here, one for each access point.
    ASSERT_TRUE(office && hidden && lab);
    EXPECT_EQ(office->bssid, mac({0x00, 0x11, 0x22, 0x33, 0x44, 0x01}));
    EXPECT_EQ(office->frequency, 2437u);
    EXPECT_EQ(office->tsf, 123456789u);
    EXPECT_EQ(office->beaconInterval, 100);
    EXPECT_EQ(office->capability, 0x0431);
    // Signals come in hundredths of a dBm, so this is -62 dBm.
    EXPECT_EQ(office->signalMbm, -6200);
    EXPECT_EQ(office->status, uint32_t{1});
    EXPECT_EQ(office->elements.size(), 57u);
    EXPECT_EQ(office->elements[0], 0); // the name element comes first
    // The status is optional: it is set for the associated access point and stays empty for this
    // one.
    EXPECT_FALSE(hidden->status);
    // This access point reports its strength without a dBm value, as 50 on a scale to 100, so the
    // two forms must stay apart.
    EXPECT_FALSE(lab->signalMbm);
    EXPECT_EQ(lab->signalUnit, uint8_t{50});
}

TEST(Nl80211Decoding, StationSignalRateAndCounters)
{
    const auto station = decodeStation(messages("station").at(0));
    ASSERT_TRUE(station);
    EXPECT_EQ(station->signalDbm, int8_t{-58});
    // The rate counts in steps of 100 kbit/s, so 540 is 54 Mbit/s.
    EXPECT_EQ(station->txBitrate, 540u);
    // This number does not fit in 32 bits, so it shows that the 64-bit counter is used.
    EXPECT_EQ(station->rxBytes, 1234567890123u);
    EXPECT_EQ(station->txBytes, 987654321u);
}

TEST(Nl80211Decoding, WiphyChannelsAcrossASplitDumpWithoutTheDisabledOnes)
{
    std::vector<uint32_t> frequencies;
    // Each message of the dump holds only a part of the channels, so they are all added to the
    // same list.
    for (const Bytes& m : messages("wiphy"))
        addWiphyFrequencies(m, frequencies);
    std::vector<uint32_t> channels;
    for (uint32_t f : frequencies)
        channels.push_back(channelFromFrequency(f));
    // Channel 14 and the remaining 5 GHz channels are missing from the expected list; disabled
    // channels must not be offered.
    EXPECT_THAT(channels, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 36, 40, 44, 48));
}

TEST(Nl80211Decoding, EventsNameTheirInterface)
{
    for (const char* name : {"event-new-scan-results", "event-scan-aborted", "event-del-interface"}) {
        const Bytes m = messages(name).at(0);
        // The index is the one the interface fixture gives for wlan0, so an event can be matched
        // to its adapter.
        EXPECT_EQ(interfaceIndexOf(m), 3u) << name;
        EXPECT_EQ(genericHeader(m)->type, 28) << name;
    }
}

// Every cut of every message, with its length field saying so, decodes without reading past
// the cut (the sanitizer build checks the reads); a message cut inside its header is nothing.
TEST(Nl80211Decoding, CutMessagesAreNeverReadPastTheirEnd)
{
    for (const char* name : {"family", "interfaces", "scan", "station", "wiphy"}) {
        for (const Bytes& whole : messages(name)) {
            // The cut starts at zero, an empty message, and stops one byte short of the whole, so
            // each message decoded here is incomplete.
            for (size_t cut = 0; cut < whole.size(); ++cut) {
                Bytes m(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
                // The length is the first field of a netlink message and four bytes long. Shorter
                // cuts cannot hold it and are passed on as they are.
                if (m.size() >= 4) {
                    const auto length = static_cast<uint32_t>(cut);
                    std::memcpy(m.data(), &length, 4);
                }
                std::vector<uint32_t> frequencies;
                const auto family = decodeFamily(m);
                const auto interface = decodeInterface(m);
                const auto bss = decodeScanBss(m);
                // The result does not matter; the call is made for the reads it performs.
                decodeStation(m);
                addWiphyFrequencies(m, frequencies);
                interfaceIndexOf(m);
                // The netlink header takes 16 bytes and the generic netlink header 4 more, so
                // below 20 bytes no decoder has anything to work on.
                if (cut < 20) {
                    EXPECT_FALSE(family || interface || bss) << name << " cut at " << cut;
                }
                // A longer cut may still give an access point, but its elements can never be
                // longer than the message they came from.
                if (bss) {
                    EXPECT_LE(bss->elements.size(), cut);
                }
            }
        }
    }
}

TEST(Nl80211Decoding, ADatagramWithALengthPastItsEndStopsTheWalk)
{
    Bytes datagram;
    for (const Bytes& m : messages("scan"))
        datagram.insert(datagram.end(), m.begin(), m.end());
    // The first message now claims 65535 bytes, more than the datagram holds. Without a trusted
    // length the next message cannot be found, so the intact ones behind it are not returned
    // either.
    const uint32_t tooLong = 0xFFFF;
    std::memcpy(datagram.data(), &tooLong, 4);
    EXPECT_TRUE(splitDatagram(datagram.data(), datagram.size()).empty());
}

TEST(Nl80211Conversions, ChannelsFromFrequencies)
{
    // In the 2.4 GHz band the channel is (MHz - 2407) / 5, so 2437 gives 6, but 2484 is the
    // exception, channel 14. At 5 GHz it is (MHz - 5000) / 5, so 5180 gives 36. Frequencies
    // outside these bands give 0.
    const std::pair<uint32_t, uint32_t> cases[] = {{2412, 1},  {2437, 6},   {2472, 13}, {2484, 14},
                                                   {5180, 36}, {5825, 165}, {0, 0},     {60480, 0}};
    for (const auto& [mhz, channel] : cases)
        EXPECT_EQ(channelFromFrequency(mhz), channel) << mhz;
}

TEST(Nl80211Conversions, SignalsFromDbmOnTheHundredThirteenScale)
{
    // The range from -100 to -50 dBm is spread over 0 to 113 and clamped at both ends. For -62
    // that is 38 * 113 / 50 = 85.88, rounded to 86; for -75 it is 56.5, rounded to 57.
    const std::pair<double, int> cases[] = {{-100, 0},  {-120, 0}, {-50, 113},
                                            {-30, 113}, {-75, 57}, {-62, 86}};
    for (const auto& [dbm, raw] : cases)
        EXPECT_EQ(signalFromDbm(dbm), raw) << dbm;
}

TEST(Nl80211Conversions, DriverVersionsPackedMostSignificantFirst)
{
    // Up to four numbers fill one byte each: 6, 1, 0 and 13 give 0x0601000D. Missing numbers are
    // zero, a leading letter is skipped, and 300 does not fit in a byte and is held at 255.
    const std::pair<const char*, uint32_t> cases[] = {{"6.1.0-13-amd64", 0x0601000D},
                                                      {"1.4.2", 0x01040200},
                                                      {"", 0},
                                                      {"v300.2", 0xFF020000},
                                                      {"5.10", 0x050A0000}};
    for (const auto& [text, packed] : cases)
        EXPECT_EQ(packVersion(text), packed) << text;
}

TEST(LinuxRecords, BssRecordsFromTheScanResults)
{
    const auto replies = messages("scan");
    // Each row names a message of the scan fixture and what its record must say. Lab5 has only the
    // strength 50 of 100, and half of 113 is 56.5, hence the 56.
    struct Case
    {
        size_t message;
        int signal;
        uint32_t phy;
        uint8_t channel;
        const char* name;
        uint8_t rsn, wpa;
    } cases[] = {{0, 86, 1, 6, "Office", 1, 0}, {1, 45, 0, 1, "", 0, 0}, {2, 56, 2, 36, "Lab5", 0, 1}};
    for (const Case& c : cases) {
        const auto bss = decodeScanBss(replies[c.message]);
        ASSERT_TRUE(bss);
        const auto record = bssRecord(*bss);
        ASSERT_TRUE(record);
        // A record is 32 fixed bytes followed by the elements unchanged: Office has 57 bytes of
        // them and so makes 89 in all. The first 16 bits repeat this total.
        ASSERT_EQ(record->size(), 32 + bss->elements.size());
        EXPECT_EQ(u16(record->data()), record->size());
        EXPECT_EQ(0, std::memcmp(record->data() + QAL_BSS_OFF_BSSID, bss->bssid.data(), 6));
        EXPECT_EQ(static_cast<int8_t>((*record)[QAL_BSS_OFF_SIGNAL]), c.signal) << c.name;
        EXPECT_EQ(u32(record->data() + QAL_BSS_OFF_TYPE), c.phy) << c.name;
        EXPECT_EQ((*record)[QAL_BSS_OFF_CHANNEL], c.channel) << c.name;
        EXPECT_EQ(u32(record->data() + QAL_BSS_OFF_IE_LENGTH), bss->elements.size());

        char name[33];
        char text[128];
        uint8_t wmm = 0, wpa = 0, rsn = 0;
        uint32_t a[16], b[16], countA = 0, countB = 0, countryChar = 0, countTriplets = 0;
        char country[4];
        uint8_t triplets[30];
        // The record is read back with the parser that also serves the simulator's namespace, so
        // the name and security come from the elements as a reader of the record would find them.
        qalsim::parseInfoElements(record->data(), name, sizeof name, text, sizeof text, &wmm, &wpa, &rsn, a,
                                  16, &countA, b, 16, &countB, country, &countryChar, triplets, 10,
                                  &countTriplets);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(rsn, c.rsn) << c.name;
        EXPECT_EQ(wpa, c.wpa) << c.name;
    }
}

TEST(LinuxRecords, TheConnectionRecordOfTheAssociatedBss)
{
    const auto office = decodeScanBss(messages("scan").at(0));
    const auto station = decodeStation(messages("station").at(0));
    ASSERT_TRUE(office && station);
    const auto c = connectionRecord(*office, station, nullptr);
    EXPECT_EQ(u32(c.data() + QAL_CONN_OFF_NETWORK_TYPE), 2u); // 802.11g
    EXPECT_EQ(u32(c.data() + QAL_CONN_OFF_SECURITY), 6u);     // WPA2
    // Rates in this record count in steps of 500 kbit/s: the station's 54 Mbit/s make 108.
    EXPECT_EQ(u16(c.data() + QAL_CONN_OFF_RATE), 108);        // 54 Mbit/s
    EXPECT_EQ(u16(c.data() + QAL_CONN_OFF_MAX_RATE), 108);
    // The station's own value wins over the scan's: -58 dBm is 42 * 113 / 50 = 94.92, rounded to
    // 95, where the scan's -62 would give 86.
    EXPECT_EQ(static_cast<int32_t>(u32(c.data() + QAL_CONN_OFF_SIGNAL)), 95); // the station's -58 dBm
    EXPECT_STREQ(reinterpret_cast<const char*>(c.data() + QAL_CONN_OFF_SSID), "Office");
    EXPECT_EQ(c[QAL_CONN_OFF_PROFILE_NAME], 0);
    EXPECT_EQ(0, std::memcmp(c.data() + QAL_CONN_OFF_BSSID, office->bssid.data(), 6));
    EXPECT_EQ(u32(c.data() + QAL_CONN_OFF_CHANNEL), 6u);

    // Without a station answer the scan's signal stands in, and the rate is not known.
    const auto alone = connectionRecord(*office, std::nullopt, nullptr);
    EXPECT_EQ(static_cast<int32_t>(u32(alone.data() + QAL_CONN_OFF_SIGNAL)), 86);
    EXPECT_EQ(u16(alone.data() + QAL_CONN_OFF_RATE), 0);
}

TEST(RfkillSwitches, OnlyWirelessSwitchesCountAndAnyBlockBlocks)
{
    Rfkill r;
    // Each event is eight bytes: a 32-bit index, the type, the operation, then the soft and the
    // hard block. Two wireless switches are added unblocked and a Bluetooth one fully blocked.
    const uint8_t added[][8] = {{0, 0, 0, 0, RFKILL_TYPE_WLAN, RFKILL_OP_ADD, 0, 0},
                                {1, 0, 0, 0, RFKILL_TYPE_BLUETOOTH, RFKILL_OP_ADD, 1, 1},
                                {2, 0, 0, 0, RFKILL_TYPE_WLAN, RFKILL_OP_ADD, 0, 0}};
    for (const auto& e : added)
        r.apply(*Rfkill::parse(e, 8));
    EXPECT_TRUE(r.present());
    EXPECT_FALSE(r.hardBlocked() || r.softBlocked()) << "the blocked Bluetooth switch does not count";

    // Only the switch with index 2 changes. The one with index 0 stays open, so one blocked switch
    // is enough to block the radio.
    const uint8_t change[8] = {2, 0, 0, 0, RFKILL_TYPE_WLAN, RFKILL_OP_CHANGE, 1, 1};
    r.apply(*Rfkill::parse(change, 8));
    EXPECT_TRUE(r.hardBlocked() && r.softBlocked());

    // Removing the blocked switch must take its state along; what remains is switch 0, which is
    // open.
    const uint8_t removed[8] = {2, 0, 0, 0, RFKILL_TYPE_WLAN, RFKILL_OP_DEL, 0, 0};
    r.apply(*Rfkill::parse(removed, 8));
    EXPECT_FALSE(r.hardBlocked() || r.softBlocked());

    // The same bytes parse at full length above; one byte less leaves out the hard block.
    EXPECT_FALSE(Rfkill::parse(change, 7)) << "a short event is no event";
}

} // namespace
