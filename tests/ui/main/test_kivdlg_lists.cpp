// The main dialog with its two lists: a scan fills the network list, the adapter's profiles fill
// the profile list, and the buttons of both follow the selection.

#include "kivdlg_test_fixture.h"

#include "platform/ListViewApi.h"
#include "platform/Window.h"

namespace {

using kivdlg_test::MainDialogTest;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// "Lab" on two access points (WEP), "Cafe" with WPA2, and a profile for "Lab".
constexpr const char* kScenario = R"({"accessPoints": [
    {"bssid": "00:11:22:33:44:01", "ssid": "Lab", "channel": 6, "signal": 90, "security": "wep",
     "wepKey": "0123456789"},
    {"bssid": "00:11:22:33:44:02", "ssid": "Lab", "channel": 11, "signal": 30, "security": "wep",
     "wepKey": "0123456789"},
    {"bssid": "00:11:22:33:44:03", "ssid": "Cafe", "channel": 1, "signal": 60, "security": "wpa2"}],
  "profiles": [{"ssid": "Lab", "name": "Lab profile"}]})";

class ListTest : public MainDialogTest
{
protected:
    CKivDlg& openAndScan() { return MainDialogTest::openAndScan(kScenario); }
    void select(int id, std::initializer_list<int> selected) const
    {
        LVITEM item{};
        item.stateMask = LVIS_SELECTED;
        ::SendMessage(list(id), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        for (int row : selected) {
            item.state = LVIS_SELECTED;
            ::SendMessage(list(id), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                          reinterpret_cast<LPARAM>(&item));
        }
    }
};

TEST_F(ListTest, AScanFillsTheNetworkListOneRowPerNetwork)
{
    openAndScan();
    EXPECT_EQ(rows(CKivDlg::kNetworkList), 2) << "two access points of Lab make one row";
    EXPECT_NE(rowNamed(CKivDlg::kNetworkList, "Lab"), -1);
    EXPECT_NE(rowNamed(CKivDlg::kNetworkList, "Cafe"), -1);
    ASSERT_EQ(rows(CKivDlg::kProfileList), 1);
    EXPECT_EQ(rowText(CKivDlg::kProfileList, 0), "Lab");
}

TEST_F(ListTest, TheNetworkButtonsFollowTheSelection)
{
    openAndScan();
    const int lab = rowNamed(CKivDlg::kNetworkList, "Lab");
    const int cafe = rowNamed(CKivDlg::kNetworkList, "Cafe");
    struct Case
    {
        std::initializer_list<int> selected;
        bool profileForNetwork;
        bool properties;
    };
    const Case cases[] = {
        {{}, false, false},
        {{lab}, true, true},
        {{cafe}, false, true}, // WPA2: no profile can be made for it
        {{lab, cafe}, false, true},
    };
    for (const Case& c : cases) {
        select(CKivDlg::kNetworkList, c.selected);
        EXPECT_EQ(enabled(CKivDlg::kProfileForNetworkButton), c.profileForNetwork) << c.selected.size();
        EXPECT_EQ(enabled(CKivDlg::kPropertiesButton), c.properties) << c.selected.size();
    }
}

TEST_F(ListTest, TheProfileButtonsFollowTheSelection)
{
    openAndScan();
    select(CKivDlg::kProfileList, {});
    EXPECT_TRUE(enabled(CKivDlg::kNewProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kDeleteProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kEditProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveUpButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveDownButton));

    // The only row is both the top and the bottom one: it can move nowhere.
    select(CKivDlg::kProfileList, {0});
    EXPECT_TRUE(enabled(CKivDlg::kNewProfileButton));
    EXPECT_TRUE(enabled(CKivDlg::kDeleteProfileButton));
    EXPECT_TRUE(enabled(CKivDlg::kEditProfileButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveUpButton));
    EXPECT_FALSE(enabled(CKivDlg::kMoveDownButton));
}

// Three profiles, so that a row can be at the top, at the bottom or in between.
constexpr const char* kThreeProfiles = R"({"accessPoints": [],
  "profiles": [{"ssid": "One", "name": "One"}, {"ssid": "Two", "name": "Two"},
               {"ssid": "Three", "name": "Three"}]})";

TEST_F(ListTest, TheMoveButtonsFollowTheTopAndBottomRows)
{
    loadScenario(kThreeProfiles);
    open();
    ASSERT_EQ(rows(CKivDlg::kProfileList), 3);
    struct Case
    {
        std::initializer_list<int> selected;
        bool up;
        bool down;
    };
    const Case cases[] = {
        {{0}, false, true},    {{1}, true, true},     {{2}, true, false},
        {{0, 1}, false, true}, {{1, 2}, true, false}, {{0, 2}, false, false},
    };
    for (const Case& c : cases) {
        select(CKivDlg::kProfileList, c.selected);
        const std::string rowsText = ::testing::PrintToString(std::vector<int>(c.selected));
        EXPECT_EQ(enabled(CKivDlg::kMoveUpButton), c.up) << rowsText;
        EXPECT_EQ(enabled(CKivDlg::kMoveDownButton), c.down) << rowsText;
        EXPECT_TRUE(enabled(CKivDlg::kDeleteProfileButton)) << rowsText;
        EXPECT_EQ(enabled(CKivDlg::kEditProfileButton), c.selected.size() == 1) << rowsText;
    }
}

// A change of the profile list waits for Apply, which writes it once.
TEST_F(ListTest, AChangedProfileListIsWrittenByApply)
{
    CKivDlg& dlg = openAndScan();
    ASSERT_FALSE(enabled(CKivDlg::kApplyButton));
    Access::profileStore(dlg).NotifyChanged();
    EXPECT_TRUE(enabled(CKivDlg::kApplyButton));
    EXPECT_EQ(calls("qalSetProfiles"), 0u);

    dlg.SendMessage(WM_COMMAND, CKivDlg::kApplyButton, 0);
    EXPECT_EQ(calls("qalSetProfiles"), 1u);
    EXPECT_FALSE(enabled(CKivDlg::kApplyButton));
    dlg.SendMessage(WM_COMMAND, CKivDlg::kApplyButton, 0);
    EXPECT_EQ(calls("qalSetProfiles"), 1u) << "nothing changed since";
}

TEST_F(ListTest, WhileTheWirelessServiceManagesTheAdapterNoProfileButtonWorks)
{
    kivdlg_test::setWzcInstalled(true);
    CKivDlg& dlg = openAndScan();
    dlg.SendMessage(WM_NFY_WZC, 0, 1);
    select(CKivDlg::kProfileList, {0});
    select(CKivDlg::kNetworkList, {rowNamed(CKivDlg::kNetworkList, "Lab")});
    for (int id : {CKivDlg::kNewProfileButton, CKivDlg::kDeleteProfileButton, CKivDlg::kEditProfileButton,
                   CKivDlg::kMoveUpButton, CKivDlg::kMoveDownButton, CKivDlg::kProfileForNetworkButton}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_FALSE(enabled(CKivDlg::kProfileList));
    EXPECT_TRUE(enabled(CKivDlg::kPropertiesButton));
}

} // namespace
