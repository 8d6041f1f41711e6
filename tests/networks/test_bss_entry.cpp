// Access-point entries decoded from library records through the library's own parser.

#include "BssRecordBuilder.h"
#include "ResourceModuleScope.h"

#include "app/QalapiError.h"
#include "networks/BssEntry.h"
#include "networks/BssEntryTexts.h"
#include "platform/Exceptions.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_bss::ApFields;
using testing_bss::BuildBssRecord;
using testing_bss::Triplet;

namespace {

// Checks how CBssEntry turns one raw access-point record into the fields and display texts that
// the program shows. Most tests fill an ApFields, have BuildBssRecord lay it out as bytes, decode
// those bytes and compare the resulting texts. The display words come from a resource module: the
// fixture holds one with distinct words, while one plain test loads a sparser module to see which
// missing texts raise. A CBssEntryTexts passed to the constructor lets the entries of one scan
// share equal texts, and two tests compare that path with decoding alone. The simulated library
// keeps state between tests, so it is reset before decoding starts.
class BssEntryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS); }

    // The record is freed when this returns, while callers go on reading the entry. The helper
    // therefore relies on the entry owning all it decoded and keeping no pointer into the buffer.
    static CBssEntry decode(const ApFields& apFields)
    {
        const std::vector<std::uint8_t> record = BuildBssRecord(apFields);
        return CBssEntry(record.data());
    }

    // Being a member, the module is loaded before SetUp runs and stays until the test body is
    // done, so each decode in a fixture test finds its words there.
    ResourceModuleScope m_texts{"kiv_test_bss_texts"};
};

TEST_F(BssEntryTest, CopiesTheFixedFieldsAndNamesTheAccessPoint)
{
    ApFields apFields;
    apFields.capability = 0x0411;
    apFields.typeCode = 2;
    apFields.indicator = 1;
    apFields.signal = -56;
    apFields.channel = 149;
    const std::vector<std::uint8_t> bytes = BuildBssRecord(apFields);
    const CBssEntry entry(bytes.data());

    const QALAPI_BSS_RECORD& r = entry.record();
    // The first field holds the length of the whole record, fixed part and elements together.
    EXPECT_EQ(r.Opaque0, bytes.size());
    EXPECT_EQ(std::vector<std::uint8_t>(r.Bssid, r.Bssid + 6),
              std::vector<std::uint8_t>(apFields.bssid.begin(), apFields.bssid.end()));
    // The two words are the halves of 0x1122334455667788, low half first.
    EXPECT_EQ(r.Opaque8[0], 0x55667788u);
    EXPECT_EQ(r.Opaque8[1], 0x11223344u);
    EXPECT_EQ(r.Opaque16, 100);
    EXPECT_EQ(r.Capability, 0x0411);
    EXPECT_EQ(r.TypeCode, 2u);
    EXPECT_EQ(r.Indicator, 1);
    EXPECT_EQ(r.Signal, -56);
    EXPECT_EQ(r.Opaque26, 0xA0);
    EXPECT_EQ(r.Channel, 149);

    EXPECT_EQ(entry.bssidText(), "00-0a-1b-ff-00-01");
    // The signal is signed: -56 falls into the lowest level, whereas the same byte read as
    // unsigned would be 200.
    EXPECT_EQ(entry.level(), 1);
    EXPECT_EQ(entry.ssid(), "office");
    EXPECT_EQ(entry.countryCode(), "DE");
    // The country text is three characters long; the third, here a space, is kept apart from the
    // two-letter code.
    EXPECT_EQ(entry.countryChar(), " ");
    EXPECT_FALSE(entry.infoText().empty());
}

// Raw rates count in half megabits. textA is expected from the supported list and textB from the
// extended one, each on its own.
struct RatesCase
{
    std::vector<std::uint8_t> supported;
    std::vector<std::uint8_t> extended;
    const char* textA;
    const char* textB;
};

TEST_F(BssEntryTest, RateListsBecomeMegabitTexts)
{
    std::vector<std::uint8_t> forty(40);
    std::string thirtyTwo;
    // Raw rates 2 to 41 give forty values, but the expected text stops after the first 32, running
    // from 1.0 to 16.5 (raw 33). It is finished before the table below takes its c_str(), which a
    // later change to the string could leave dangling.
    for (int i = 0; i < 40; ++i) {
        forty[i] = static_cast<std::uint8_t>(2 + i);
        if (i < 32) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, i == 0 ? "%.1f" : ", %.1f", (2 + i) * 0.5);
            thirtyTwo += buffer;
        }
    }
    // The top bit is masked off before halving: 0x82 becomes 2, so 1.0, and 0x6c is 108, so 54.0.
    // Rates are not sorted, which is why 11.0 stands before 1.0 in the third case.
    const RatesCase cases[] = {
        {{0x82, 0x0b, 0x6c}, {}, "1.0, 5.5, 54.0", ""}, // the basic-rate bit is not a rate
        {{}, {2, 4}, "", "1.0, 2.0"},                   // no supported rates at all
        {{0x96, 0x82}, {0x30, 0x48, 0x60}, "11.0, 1.0", "24.0, 36.0, 48.0"}, // the parser's order
        {{2}, forty, "1.0", thirtyTwo.c_str()},                              // at most 32 values
    };
    for (const RatesCase& c : cases) {
        ApFields apFields;
        apFields.supportedRates = c.supported;
        apFields.extendedRates = c.extended;
        const CBssEntry entry = decode(apFields);
        EXPECT_EQ(entry.ratesTextA(), c.textA);
        EXPECT_EQ(entry.ratesTextB(), c.textB);
    }
}

// A triplet is first channel, number of channels and power limit, so {36, 2, 17} means channels 36
// and 37 at 17.
struct ChannelPowerCase
{
    std::vector<Triplet> triplets;
    const char* text;
};

TEST_F(BssEntryTest, ChannelsAreGroupedByTheirPower)
{
    // Groups run from the lowest power to the highest, with channels ascending inside each. A
    // space precedes the bracket of every group but the last, so the first case ends in "3(20 U)"
    // after "37 (17 U)". A triplet that counts no channels adds nothing.
    const ChannelPowerCase cases[] = {
        {{{1, 3, 20}, {36, 2, 17}}, "36, 37 (17 U), 1, 2, 3(20 U)"},
        {{{1, 11, 20}}, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11(20 U)"},
        {{{6, 0, 20}}, ""},
        {{}, ""},
        // Equal power: by channel, whatever the triplets' order.
        {{{36, 2, 17}, {1, 3, 17}}, "1, 2, 3, 36, 37(17 U)"},
        // Power is signed: a negative limit sorts first.
        {{{36, 1, 10}, {1, 2, -5}}, "1, 2 (-5 U), 36(10 U)"},
        // More than 16 pairs keep their groups and their order.
        {{{100, 5, 23}, {1, 11, 20}, {36, 8, 17}},
         "36, 37, 38, 39, 40, 41, 42, 43 (17 U), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 (20 U), "
         "100, 101, 102, 103, 104(23 U)"},
    };
    for (const ChannelPowerCase& c : cases) {
        ApFields apFields;
        apFields.triplets = c.triplets;
        EXPECT_EQ(decode(apFields).channelPowerText(), c.text);
    }

    // Channels are counted in eight bits: 200 and the 57 that follow it end at 1.
    std::string wrapped = "0, 1";
    // 200 to 255 are 56 channels, and the remaining two of the 58 wrap to 0 and 1, which sort to
    // the front. The counter is an int because an eight-bit one could never pass 255 and end the
    // loop.
    for (int channel = 200; channel <= 255; ++channel) {
        wrapped += ", " + std::to_string(channel);
    }
    ApFields apFields;
    apFields.triplets = {{200, 58, 7}};
    EXPECT_EQ(decode(apFields).channelPowerText(), wrapped + "(7 U)");
}

struct SecurityCase
{
    bool privacy;
    bool wpa;
    bool rsn;
    int security;
    const char* text;
};

TEST_F(BssEntryTest, SecurityClassFollowsTheStrongestIndication)
{
    // The RSN element gives class 3 whatever else is set, the WPA element gives class 2 with or
    // without the privacy bit, and that bit alone gives class 1.
    const SecurityCase cases[] = {
        {false, false, false, 0, ""},       {true, false, false, 1, "privacy"},
        {false, true, false, 2, "class-2"}, {true, true, false, 2, "class-2"},
        {false, false, true, 3, "class-3"}, {true, false, true, 3, "class-3"},
        {false, true, true, 3, "class-3"},
    };
    for (const SecurityCase& c : cases) {
        ApFields apFields;
        // 0x0010 is the privacy bit of the capability field; 0x0001 stays set in each case so that
        // only the tested bit varies.
        apFields.capability = static_cast<std::uint16_t>(0x0001 | (c.privacy ? 0x0010 : 0));
        apFields.wpa = c.wpa;
        apFields.rsn = c.rsn;
        const CBssEntry entry = decode(apFields);
        EXPECT_EQ(entry.security(), c.security) << c.privacy << c.wpa << c.rsn;
        EXPECT_EQ(entry.securityText(), c.text);
    }
}

TEST_F(BssEntryTest, FeatureTextJoinsTheFlagAndTheCapabilityBit)
{
    struct Case
    {
        bool flag;
        bool bit;
        const char* text;
    };
    // The flag comes from the WMM element and the bit is 0x0200 of the capability field. Either
    // can stand alone; with both, the flag's text goes first.
    const Case cases[] = {
        {false, false, ""},
        {true, false, "feature-flag"},
        {false, true, "feature-bit"},
        {true, true, "feature-flag, feature-bit"},
    };
    for (const Case& c : cases) {
        ApFields apFields;
        apFields.wmm = c.flag;
        apFields.capability = static_cast<std::uint16_t>(0x0001 | (c.bit ? 0x0200 : 0));
        EXPECT_EQ(decode(apFields).featureText(), c.text);
    }
}

TEST_F(BssEntryTest, NamesAndCountryComeFromTheirElements)
{
    ApFields longName;
    // 32 bytes is the longest network name the 802.11 standard allows, so nothing may be cut off
    // or run past the end here.
    longName.ssid = std::string(32, 'n');
    EXPECT_EQ(decode(longName).ssid(), std::string(32, 'n'));

    ApFields hidden;
    // The name element is present but empty, unlike a record that has no name element at all; both
    // decode to an empty name.
    hidden.ssid = std::string();
    EXPECT_EQ(decode(hidden).ssid(), "");

    ApFields indoor;
    indoor.country = "USI";
    EXPECT_EQ(decode(indoor).countryCode(), "US");
    EXPECT_EQ(decode(indoor).countryChar(), "I");

    // A country text that starts with a zero byte names no country.
    ApFields blank;
    // The explicit length is needed: built from the bare literal, the string would end at its
    // leading zero and be empty. The code stops at that zero, yet the third character is still
    // read on its own.
    blank.country = std::string("\0EO", 3);
    EXPECT_EQ(decode(blank).countryCode(), "");
    EXPECT_EQ(decode(blank).countryChar(), "O");
}

TEST_F(BssEntryTest, IncompleteElementsStillGiveAnEntry)
{
    // Without a country element the parser answers 17, which is accepted.
    ApFields apFields;
    // The channel triplets travel inside the country element, so dropping it also empties the
    // channel and power text, while the rates have their own element and survive.
    apFields.country.clear();
    apFields.ssid.reset();
    const CBssEntry entry = decode(apFields);
    EXPECT_EQ(entry.ssid(), "");
    EXPECT_EQ(entry.countryCode(), "");
    EXPECT_EQ(entry.countryChar(), "");
    EXPECT_EQ(entry.channelPowerText(), "");
    EXPECT_EQ(entry.ratesTextA(), "1.0, 2.0, 5.5, 11.0");
}

TEST_F(BssEntryTest, EntriesDecodedWithSharedTextsAreTheSameAsAlone)
{
    // Every text the module holds, in turns: privacy, both parser classes, both features, power.
    CBssEntryTexts shared;
    // The turns mix the inputs so that shared texts are reused in changing combinations: turn 0
    // has only the feature flag, turn 1 privacy and the feature bit, turn 2 class 2 with both
    // features, turn 3 class 3 with neither. Power 14 + i stays below 20, so channels 36 and 37
    // always form the first group, and its value differs each turn.
    for (int i = 0; i < 6; ++i) {
        ApFields apFields;
        apFields.capability =
            static_cast<std::uint16_t>(0x0001 | (i % 2 ? 0x0010 : 0) | (i % 3 ? 0x0200 : 0));
        apFields.wpa = i == 2;
        apFields.rsn = i == 3;
        apFields.wmm = i % 2 == 0;
        apFields.triplets = {{1, static_cast<std::uint8_t>(i + 1), 20},
                             {36, 2, static_cast<std::int8_t>(14 + i)}};
        const std::vector<std::uint8_t> record = BuildBssRecord(apFields);
        const CBssEntry alone(record.data());
        const CBssEntry withShared(record.data(), shared);
        EXPECT_EQ(withShared.securityText(), alone.securityText()) << i;
        EXPECT_EQ(withShared.featureText(), alone.featureText()) << i;
        EXPECT_EQ(withShared.channelPowerText(), alone.channelPowerText()) << i;
        EXPECT_FALSE(alone.channelPowerText().empty());
    }
}

TEST_F(BssEntryTest, EntriesOfOneScanKeepEqualTextsOnceAndCopiesShareThem)
{
    // A copy of an entry is its texts' buffers once more, not new ones: that is what lets a scan
    // of thousands of access points go through the notification's clone and the networks
    // without an allocation per copy. Sharing shows as one and the same string behind both.
    CBssEntryTexts scan;
    ApFields first;
    // 0x0211 sets the privacy bit and the feature bit, so the security and feature texts compared
    // below are real words, not empty strings.
    first.capability = 0x0211;
    first.wmm = true;
    ApFields second = first;
    second.ssid = "lab";
    second.bssid[5] = 0x02;
    ApFields otherRates = first;
    otherRates.supportedRates = {0x82, 0x84};
    otherRates.triplets = {{36, 4, 17}};
    // The record dies with each call, but the set of texts is captured by reference and must
    // outlive all three calls for them to share anything.
    const auto entryOf = [&](const ApFields& fields) {
        const std::vector<std::uint8_t> record = BuildBssRecord(fields);
        return CBssEntry(record.data(), scan);
    };
    const CBssEntry a = entryOf(first);
    const CBssEntry b = entryOf(second);
    const CBssEntry c = entryOf(otherRates);

    // These compare addresses, not contents: the accessors return references, so equal addresses
    // mean one string object serves both entries. The second entry differs from the first only in
    // name and address, so everything else is shared.
    EXPECT_EQ(&a.ratesTextA(), &b.ratesTextA());
    EXPECT_EQ(&a.channelPowerText(), &b.channelPowerText());
    EXPECT_EQ(&a.securityText(), &b.securityText());
    EXPECT_EQ(&a.featureText(), &b.featureText());
    EXPECT_EQ(&a.countryCode(), &b.countryCode());
    EXPECT_NE(&a.ssid(), &b.ssid());
    EXPECT_EQ(a.ssid(), "office");
    EXPECT_EQ(b.ssid(), "lab");

    // Other raw values, other texts.
    EXPECT_NE(&a.ratesTextA(), &c.ratesTextA());
    EXPECT_EQ(c.ratesTextA(), "1.0, 2.0");
    EXPECT_NE(&a.channelPowerText(), &c.channelPowerText());
    EXPECT_EQ(c.channelPowerText(), "36, 37, 38, 39(17 U)");

    CBssEntry copy = a;
    EXPECT_EQ(&copy.infoText(), &a.infoText());
    EXPECT_EQ(&copy.bssidText(), &a.bssidText());
    // Assignment makes the copy refer to the other entry's texts and must not write into the
    // shared strings, or the first entry would change too, which the last check rules out.
    copy = c; // whole assignment, the only change an entry takes
    EXPECT_EQ(copy.ratesTextA(), "1.0, 2.0");
    EXPECT_EQ(a.ratesTextA(), "1.0, 2.0, 5.5, 11.0");
}

TEST_F(BssEntryTest, AParserFailureRaisesTheLibraryStatus)
{
    const std::int32_t failure = eQALAPI_STATUS_INVALID_PARM;
    // One status is scripted for the parser, so the single decode below meets it. The default
    // fields decode without error otherwise, so the exception can only come from the script.
    ASSERT_EQ(qalSimScriptStatuses("qalParseInfoElts", &failure, 1), eQALAPI_STATUS_SUCCESS);
    try {
        decode(ApFields{});
        FAIL() << "no exception";
    } catch (const vekutils::qalapi_error& e) {
        EXPECT_EQ(e.status(), eQALAPI_STATUS_INVALID_PARM);
    }
}

// A plain test without the fixture, because it needs the sparse module in place of the full one;
// it therefore resets the simulated library itself.
TEST(BssEntryTexts, MissingTextsStopTheEntryExceptTheThirdSecurityClass)
{
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    const ResourceModuleScope sparse("kiv_test_bss_texts_sparse");
    struct Case
    {
        const char* what;
        std::function<void(ApFields&)> change;
        bool raises;
    };
    // The default fields carry channel triplets, whose text needs the power unit. That is why the
    // first case clears them to need no text, and the last raises with nothing changed.
    const Case cases[] = {
        {"nothing to show", [](ApFields& s) { s.triplets.clear(); }, false},
        {"privacy (3037 missing)", [](ApFields& s) { s.capability = 0x0011; }, true},
        {"second class (3054 empty)", [](ApFields& s) { s.wpa = true; }, true},
        {"feature flag (3064 missing)", [](ApFields& s) { s.wmm = true; }, true},
        {"feature bit (3065 empty)", [](ApFields& s) { s.capability = 0x0201; }, true},
        {"power unit (3066 missing)", [](ApFields&) {}, true},
    };
    // CException objects are thrown as pointers and belong to the catcher, so the kind is read
    // first and the object then freed with Delete. Any other CException gives false, as no
    // exception does.
    const auto raisesResourceException = [](const std::function<void()>& decode) {
        try {
            decode();
        } catch (CException* e) {
            const bool resource = e->IsKindOf(RUNTIME_CLASS(CResourceException));
            e->Delete();
            return resource;
        }
        return false;
    };
    // Alone, and twice through one set of texts shared by a whole scan: a text found missing
    // once stays missing for every later entry that needs it.
    CBssEntryTexts shared;
    for (const Case& c : cases) {
        ApFields apFields;
        c.change(apFields);
        const std::vector<std::uint8_t> record = BuildBssRecord(apFields);
        EXPECT_EQ(raisesResourceException([&] { const CBssEntry entry(record.data()); }), c.raises) << c.what;
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(raisesResourceException([&] { const CBssEntry entry(record.data(), shared); }),
                      c.raises)
                << c.what << ", shared texts, time " << time;
        }
    }

    ApFields third;
    third.rsn = true;
    // Without triplets no power unit is looked up, so the only text wanted is that of class 3,
    // which may be missing: the class number stays 3 and its text is empty.
    third.triplets.clear();
    const std::vector<std::uint8_t> record = BuildBssRecord(third);
    const CBssEntry entry(record.data());
    EXPECT_EQ(entry.security(), 3);
    EXPECT_EQ(entry.securityText(), "");
}

TEST(BssEntryRecord, OnlyWholeRecordsMayBeDecoded)
{
    const std::vector<std::uint8_t> whole = BuildBssRecord(ApFields{});
    struct Case
    {
        std::size_t length;
        bool whole;
    };
    // Bytes after the record are accepted, but one byte too few is not. The fixed part alone takes
    // 32 bytes, so 32 lacks the elements it announces and 31 cannot even hold the element length.
    const Case cases[] = {
        {whole.size(), true}, {whole.size() + 5, true}, {whole.size() - 1, false}, {32, false}, {31, false},
        {0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBssEntry::IsWholeRecord(whole.data(), c.length), c.whole) << c.length;
    }
    // An element length near 2^32 does not wrap the comparison.
    std::vector<std::uint8_t> huge(32, 0);
    // The element length sits at offset 28, the last four bytes of the fixed part. Added to 32 in
    // 32-bit arithmetic, 0xFFFFFFF0 would wrap to 16 and seem to fit into the 32 bytes given.
    testing_bss::putU32(huge, 28, 0xFFFFFFF0u);
    EXPECT_FALSE(CBssEntry::IsWholeRecord(huge.data(), huge.size()));
    EXPECT_FALSE(CBssEntry::IsWholeRecord(nullptr, 100));
}

} // namespace
