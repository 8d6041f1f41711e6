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
    CKivDlg& openAndScan()
    {
        loadScenario(kScenario);
        CKivDlg& dlg = open();
        qalSimAdvanceTime(1000); // the session's first scan ends
        deliver();
        return dlg;
    }
    HWND list(int id) const { return m_dialog->GetDlgItemHandle(id); }
    int rows(int id) const { return static_cast<int>(::SendMessage(list(id), LVM_GETITEMCOUNT, 0, 0)); }
    std::string rowText(int id, int row) const
    {
        char buffer[64] = {};
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        ::SendMessage(list(id), LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    int rowNamed(int id, const std::string& name) const
    {
        for (int row = 0; row < rows(id); ++row) {
            if (rowText(id, row) == name) {
                return row;
            }
        }
        return -1;
    }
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
