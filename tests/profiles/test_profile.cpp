// Profiles and scanned networks: a profile made from a network, matching access points, the
// access points a profile collects, and its name.

#include "ProfileTestSupport.h"

#include "profiles/Profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace testing_profiles;

namespace {

// Builds profiles from synthetic access points or raw record bytes and compares the results with
// expected bytes, names, match answers and signal levels. MakeEntry turns a handful of fields into
// a decoded access point, which reaches a profile either grouped in a CSsid through FromNetwork or
// directly through AddBss and MatchesBss. ToData and BytesOf then bring the record back for
// comparison at fixed offsets. The fixture holds the text module for the length of a test, because
// decoding an access point takes its security texts from the current resource module.
class ProfileTest : public ::testing::Test
{
protected:
    ResourceModuleScope m_texts{"kiv_test_bss_texts"};
};

TEST_F(ProfileTest, AProfileFromANetworkTakesItsStrongestAccessPoint)
{
    struct Case
    {
        const char* what;
        EntryFields strongest;
        std::int32_t networkMode;
        int securityClass;
        std::int32_t wepMode;
    };
    // Capability 0x0011 is infrastructure (0x0001) plus privacy (0x0010), which gives network mode
    // 0, class 1 and WEP mode 1. With wpa or rsn set the class becomes 2 or 3, yet the record
    // holds 255 for both, so the exact class has to be checked separately from the bytes.
    const Case cases[] = {
        {"open infrastructure", {.capability = 0x0001}, 0, 0, 0},
        {"open ad hoc cell", {.capability = 0x0002}, 1, 0, 0},
        {"privacy bit only", {.capability = 0x0011}, 0, 1, 1},
        {"ad hoc with privacy", {.capability = 0x0012}, 1, 1, 1},
        {"second class", {.capability = 0x0011, .wpa = true}, 0, 2, 255},
        {"third class", {.capability = 0x0011, .rsn = true}, 0, 3, 255},
    };
    for (const Case& c : cases) {
        EntryFields strongest = c.strongest;
        strongest.level = 5;
        // A weaker access point of the same network that would say otherwise on every count.
        EntryFields weaker{.bssid = {2, 2, 2, 2, 2, 2}, .level = 2, .capability = 0x0002, .rsn = true};
        // The weaker access point is ad hoc by default and would agree with an ad hoc strongest
        // one; switching it to infrastructure keeps the two modes different.
        if (c.networkMode == 1) {
            weaker.capability = 0x0011;
        }
        // The weaker one goes in first, so a profile that took the first entry instead of the
        // strongest would get the wrong mode.
        CSsid network(MakeEntry(weaker));
        network.AddOrUpdate(MakeEntry(strongest));

        CProfile profile = CProfile::FromNetwork(network);

        Bytes expected = DefaultBytes();
        PutText(expected, 0, "office");
        PutText(expected, 33, "office");
        // The profile is not tied to the strongest access point's address: the six address bytes
        // are all 0xFF, which stands for any address.
        std::fill(expected.begin() + 289, expected.begin() + 295, 0xFF);
        // Replaces the 3 that a new, empty profile carries as its network mode.
        PutU32(expected, 299, static_cast<std::uint32_t>(c.networkMode));
        PutU32(expected, 315, static_cast<std::uint32_t>(c.wepMode));
        EXPECT_EQ(BytesOf(profile.ToData()), expected) << c.what;
        EXPECT_EQ(profile.securityClass(), c.securityClass) << c.what;
        EXPECT_EQ(profile.Name(), "office") << c.what;
        EXPECT_TRUE(profile.HasAnyBssid()) << c.what;
        EXPECT_EQ(profile.network().entries().size(), 2u) << c.what;
        EXPECT_EQ(profile.SignalLevel(), 5) << c.what;
    }
}

TEST_F(ProfileTest, ANetworkNameOfThirtyTwoCharactersFillsTheSsidField)
{
    const std::string name(32, 'w');
    const CProfile profile = CProfile::FromNetwork(CSsid(MakeEntry({.name = name})));

    // The SSID field is 33 bytes long, so 32 characters leave byte 32 for the terminator and the
    // profile name still starts at byte 33.
    const Bytes bytes = BytesOf(profile.data());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), name);
    EXPECT_EQ(bytes[32], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 33)), name);
    EXPECT_EQ(profile.Name(), name);
}

TEST_F(ProfileTest, ANetworkWithoutAccessPointsMakesNoProfile)
{
    EXPECT_THROW(CProfile::FromNetwork(CSsid()), std::invalid_argument);
}

TEST_F(ProfileTest, MatchesAccessPointsOfItsNameAndAddress)
{
    const std::array<std::uint8_t, 6> address{0x00, 0x0a, 0x1b, 0xff, 0x00, 0x01};
    const std::array<std::uint8_t, 6> other{0x00, 0x0a, 0x1b, 0xff, 0x00, 0x02};
    const std::array<std::uint8_t, 6> zeros{};
    const std::array<std::uint8_t, 6> ones{0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    const std::array<std::uint8_t, 6> almostOnes{0xff, 0xff, 0xff, 0xff, 0xff, 0x00};

    struct Case
    {
        const char* what;
        std::array<std::uint8_t, 6> profileBssid;
        const char* entryName;
        std::array<std::uint8_t, 6> entryBssid;
        bool matches;
    };
    // An address of six 0x00 or six 0xFF bytes accepts any access point with the right name; a
    // mixture such as ff:ff:ff:ff:ff:00 is compared literally. Names are compared in full and by
    // case, so "office2" and "Office" both fail against "office".
    const Case cases[] = {
        {"any (zeros), same name", zeros, "office", address, true},
        {"any (zeros), another address", zeros, "office", other, true},
        {"any (0xFF), same name", ones, "office", other, true},
        {"any, name in other case", ones, "Office", address, false},
        {"any, another name", zeros, "office2", address, false},
        {"fixed, that access point", address, "office", address, true},
        {"fixed, another access point", address, "office", other, false},
        {"fixed, name in other case", address, "OFFICE", address, false},
        {"mixed 0xFF and 0x00 is a fixed address", almostOnes, "office", address, false},
        {"mixed 0xFF and 0x00, that address", almostOnes, "office", almostOnes, true},
    };
    for (const Case& c : cases) {
        CProfile profile;
        profile.SetName("office");
        std::memcpy(profile.data().Bssid, c.profileBssid.data(), 6);
        const CBssEntry entry = MakeEntry({.bssid = c.entryBssid, .name = std::string(c.entryName)});
        EXPECT_EQ(profile.MatchesBss(entry), c.matches) << c.what;
    }
}

TEST_F(ProfileTest, MatchingUsesTheProfileNameNotTheSsidField)
{
    Bytes read = PatternBytes("office", "office-profile");
    // The pattern leaves a fixed address here, which would refuse both entries below; zeros mean
    // any address, so the name alone decides.
    std::fill(read.begin() + 289, read.begin() + 295, 0);
    const CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data()));

    EXPECT_FALSE(profile.MatchesBss(MakeEntry({.name = std::string("office")})));
    EXPECT_TRUE(profile.MatchesBss(MakeEntry({.name = std::string("office-profile")})));
}

TEST_F(ProfileTest, AddedAccessPointsGiveTheSignalLevel)
{
    CProfile profile;
    profile.SetName("office");
    EXPECT_EQ(profile.SignalLevel(), 0);

    profile.AddBss(MakeEntry({.bssid = {1, 1, 1, 1, 1, 1}, .level = 2}));
    profile.AddBss(MakeEntry({.bssid = {2, 2, 2, 2, 2, 2}, .level = 4}));
    EXPECT_EQ(profile.SignalLevel(), 4);
    // The same address again updates the existing entry instead of adding a third: the levels go
    // from 2 and 4 to 2 and 1, so the strongest is now 2.
    profile.AddBss(MakeEntry({.bssid = {2, 2, 2, 2, 2, 2}, .level = 1}));
    EXPECT_EQ(profile.SignalLevel(), 2);
    EXPECT_EQ(profile.network().entries().size(), 2u);

    // The access points are scan state: they travel with copies, never into the record.
    const CProfile copy = profile;
    EXPECT_EQ(copy.SignalLevel(), 2);
    CProfile plain;
    plain.SetName("office");
    // ToData commits pending key changes into the profile and so cannot be called on the const
    // copy; a temporary takes its place.
    EXPECT_EQ(BytesOf(CProfile(copy).ToData()), BytesOf(plain.ToData()));
}

TEST_F(ProfileTest, SetNameWritesBothNameFields)
{
    // Both old names are longer than "lab", so a missing terminator would leave their tails
    // visible in the string comparisons.
    Bytes read = PatternBytes("a-longer-network", "a-longer-profile-name");
    CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(read.data()));
    profile.SetName("lab");

    EXPECT_EQ(profile.Name(), "lab");
    EXPECT_STREQ(profile.data().Ssid, "lab");
    EXPECT_STREQ(profile.data().ProfileName, "lab");

    // A text longer than the editor allows is cut to fit each field; nothing behind them moves.
    const std::string tooLong(300, 'z');
    // The fields hold 33 and 256 bytes, so 300 characters are cut to 32 and 255 plus a terminator.
    // The address at byte 289 directly follows the name and would be the first thing an overrun
    // damages.
    profile.SetName(tooLong);
    const Bytes bytes = BytesOf(profile.ToData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), std::string(32, 'z'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 33)), std::string(255, 'z'));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 289, bytes.begin() + 295),
              std::vector<std::uint8_t>(read.begin() + 289, read.begin() + 295));
}

} // namespace
