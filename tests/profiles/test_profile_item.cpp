// The rows of the profile list: what a row takes from its profile when it is made and when its
// profile is replaced, and the pictures it shows.

#include "ProfileListFixture.h"
#include "ProfileTestSupport.h"

#include "networks/SsidItem.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testing_profiles;

namespace {

// Checks rows first as plain objects and then inside a real list control. Profiles come from
// record bytes, from MakeProfile or from a scanned network, enter a row through its constructor or
// SetProfile, and are read back from its members or from the list's cells. The environment
// registered here is owned by the test framework, which sets it up before the first test runs. The
// scan tests and the list tests use separate fixtures because they need different resource
// modules.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// Goes through raw bytes rather than setters, so the security class has to be derived from the WEP
// mode, as for a record read from the adapter. Fields not given keep the values of a new, empty
// profile.
CProfile FromRecord(const std::string& ssid, const std::string& name, std::int32_t wepMode,
                    std::int32_t networkMode, std::uint32_t channel)
{
    Bytes bytes = DefaultBytes();
    PutText(bytes, 0, ssid);
    PutText(bytes, 33, name);
    PutU32(bytes, 299, static_cast<std::uint32_t>(networkMode));
    PutU32(bytes, 315, static_cast<std::uint32_t>(wepMode));
    PutU32(bytes, 327, channel);
    return CProfile::FromData(QALAPI_PROFILE::FromBytes(bytes.data()));
}

TEST(ProfileItem, ARowTakesItsAttributesFromTheAdaptersRecord)
{
    struct Case
    {
        const char* what;
        std::int32_t wepMode;
        std::int32_t networkMode;
        int security;
        bool infrastructure;
    };
    // WEP modes 3 and 2 both give class 1, while 255 and the unknown -1 give class 2. Network mode
    // 0 alone counts as infrastructure; 1, 2 and 3 do not.
    const Case cases[] = {
        {"open infrastructure", 0, 0, 0, true},
        {"WEP 40 bits, second kind", 3, 0, 1, true},
        {"WEP 104 bits", 2, 1, 1, false},
        {"other security", 255, 0, 2, true},
        {"unknown security value", -1, 2, 2, false},
        {"a new profile's mode 3 is not infrastructure", 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        // The row is named by the network name, not by the profile name beside it.
        const CProfile profile = FromRecord("net", "profile", c.wepMode, c.networkMode, 11);
        // Being in range is a flag passed by the caller and does not affect the signal, which
        // stays 0 because the profile has collected no access points.
        for (bool inRange : {false, true}) {
            const CProfileItem item(profile, inRange);
            EXPECT_EQ(item.m_name, "net") << c.what;
            EXPECT_EQ(item.m_security, c.security) << c.what;
            EXPECT_EQ(item.m_channel, 11) << c.what;
            EXPECT_EQ(item.m_infrastructure, c.infrastructure) << c.what;
            EXPECT_EQ(item.m_featureText, "") << c.what;
            EXPECT_FALSE(item.m_current) << c.what;
            EXPECT_TRUE(item.m_hasProfile) << c.what;
            EXPECT_EQ(item.m_inRange, inRange) << c.what;
            EXPECT_EQ(item.GetSignalLevel(), 0) << c.what;
            EXPECT_EQ(item.GetProfile().Name(), "profile") << c.what;
        }
    }
}

TEST(ProfileItem, ANetworkNameThatFillsItsFieldEndsWithTheField)
{
    Bytes bytes = DefaultBytes();
    // Reading on to the next zero byte would run into the name at byte 33 and yield the 33 letters
    // followed by "profile".
    std::fill(bytes.begin(), bytes.begin() + 33, 'n'); // no terminator among the 33 bytes
    PutText(bytes, 33, "profile");
    const CProfileItem item(CProfile::FromData(QALAPI_PROFILE::FromBytes(bytes.data())), false);
    EXPECT_EQ(item.m_name, std::string(33, 'n'));
}

// The list hands out rows as base class pointers, and ItemAt relies on this downcast, which must
// give null for a row of another class.
TEST(ProfileItem, ItsClassIsKnownAtRunTime)
{
    CProfileItem item(MakeProfile("office"), false);
    CKivListCtrlItem* row = &item;
    EXPECT_STREQ(row->GetRuntimeClass()->m_lpszClassName, "CProfileItem");
    EXPECT_EQ(DYNAMIC_DOWNCAST(CProfileItem, row), &item);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CSsidItem, row), nullptr);
}

class ProfileItemScanTest : public ::testing::Test
{
protected:
    ResourceModuleScope m_texts{"kiv_test_bss_texts"};
};

TEST_F(ProfileItemScanTest, ANewProfileReplacesNameSecurityAndModeButNotTheChannel)
{
    CProfileItem item(FromRecord("old", "old", 1, 1, 11), true);
    item.m_current = true;

    // A profile for a scanned infrastructure network of security class 3.
    CProfile scanned =
        CProfile::FromNetwork(CSsid(MakeEntry({.level = 4, .capability = 0x0011, .rsn = true})));
    item.SetProfile(scanned);

    EXPECT_EQ(item.m_name, "office");
    EXPECT_EQ(item.m_security, 3) << "the scanned network's class, until the editor saves the profile";
    EXPECT_TRUE(item.m_infrastructure);
    EXPECT_EQ(item.m_channel, 11) << "the profile list shows no channel";
    EXPECT_TRUE(item.m_current) << "the flags are the store's";
    EXPECT_TRUE(item.m_inRange);
    EXPECT_EQ(item.GetSignalLevel(), 4) << "the access points the profile was made from";
}

TEST_F(ProfileItemScanTest, TheSignalIsThatOfTheStrongestMatchedAccessPoint)
{
    CProfile profile = MakeProfile("office");
    CProfileItem item(profile, false);
    EXPECT_EQ(item.GetSignalLevel(), 0);

    profile.AddBss(MakeEntry({.bssid = {1, 1, 1, 1, 1, 1}, .level = 2}));
    profile.AddBss(MakeEntry({.bssid = {2, 2, 2, 2, 2, 2}, .level = 5}));
    // The access points were added after the row was made, so the row gets the profile again; of
    // levels 2 and 5 it must report the higher.
    item.SetProfile(profile);
    EXPECT_EQ(item.GetSignalLevel(), 5);
}

// The rows in a real profile list.
class ProfileRowsTest : public ProfileListTest
{
protected:
    void SetUp() override
    {
        // The base class has to create the owner and its list control first, as binding looks the
        // control up by its id in the owner.
        ProfileListTest::SetUp();
        m_list.BindToDialogItem(&m_owner, kProfileListId);
    }
    // Runs before the fixture's members are destroyed, so the rows go while the list window, the
    // resource library and the clock still exist.
    void TearDown() override { m_list.DeleteAllItems(); }

    // As a member of the derived fixture it is destroyed before the owner window in the base.
    CKivListCtrl m_list{false, false, false};
};

TEST_F(ProfileRowsTest, RowsShowNameSecurityModeAndNoSignalUntilSeen)
{
    struct Case
    {
        const char* name;
        std::int32_t wepMode;
        std::int32_t networkMode;
        int security;
        bool infrastructure;
    };
    const Case cases[] = {
        {"open", 0, 0, 0, true},
        {"wep", 3, 0, 1, true},
        {"other", 255, 1, 2, false},
        {"new", 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        // The list takes ownership of the row, and -1 appends it, which keeps row numbers equal to
        // the indexes in cases.
        m_list.InsertItem(
            std::make_unique<CProfileItem>(FromRecord(c.name, c.name, c.wepMode, c.networkMode, 0), false),
            -1);
    }
    // A fatal check, because the loop below reads four rows by number.
    ASSERT_EQ(m_list.GetItemCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(std::string(m_list.GetItemText(row, 0)), c.name);
        EXPECT_EQ(CellImage(m_list, row, 1), Images().ImageForLevel(0)) << c.name;
        EXPECT_EQ(CellImage(m_list, row, 2), Images().ImageForSecurity(c.security)) << c.name;
        EXPECT_EQ(CellImage(m_list, row, 3), Images().ImageForMode(c.infrastructure)) << c.name;
        // The one true flag stands for having a profile; the rows were made out of range and none
        // is current.
        EXPECT_EQ(Overlay(m_list, row), Images().OverlayForFlags(false, false, true)) << c.name;
    }
}

} // namespace
