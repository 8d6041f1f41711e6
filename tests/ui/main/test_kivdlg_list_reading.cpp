// Reading the main window's lists: every column title shows whole in the standard look, the
// sorted column's beside its arrow too, and a cell too narrow for its text shows it as a tooltip.

#include "kivdlg_test_fixture.h"

#include "platform/HeaderApi.h"
#include "platform/ListViewApi.h"
#include "platform/ListViewTestInput.h"
#include "platform/TestInput.h"

#include <string>

namespace {

using kivdlg_test::MainDialogTest;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// A network with a name of the longest kind (32 bytes), and a profile of it.
constexpr const char* kScenario = R"({"accessPoints": [
    {"bssid": "00:11:22:33:44:01", "ssid": "The Longest Network Name Allowed", "channel": 6,
     "signal": 90, "security": "wep", "wepKey": "0123456789"},
    {"bssid": "00:11:22:33:44:02", "ssid": "Lab", "channel": 11, "signal": 40}],
  "profiles": [{"ssid": "The Longest Network Name Allowed", "name": "long"}]})";

class ListReadingTest : public MainDialogTest
{
protected:
    CKivDlg& openAndScan() { return MainDialogTest::openAndScan(kScenario); }
    int columns(int id) const
    {
        const HWND header = reinterpret_cast<HWND>(::SendMessage(list(id), LVM_GETHEADER, 0, 0));
        return static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    }
    // Clicks the header item of `column`, which sorts a sortable list by it.
    void clickHeader(int id, int column) const
    {
        const HWND header = reinterpret_cast<HWND>(::SendMessage(list(id), LVM_GETHEADER, 0, 0));
        RECT r{};
        ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                                  reinterpret_cast<LPARAM>(&r)));
        ASSERT_TRUE(SendMouseClick(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
};

TEST_F(ListReadingTest, EveryColumnTitleShowsWholeBesideTheSortArrowToo)
{
    openAndScan();
    for (const int id : {CKivDlg::kNetworkList, CKivDlg::kProfileList}) {
        ASSERT_GE(columns(id), 4);
        for (int column = 0; column < columns(id); ++column) {
            SCOPED_TRACE(testing::Message() << "list " << id << ", column " << column);
            EXPECT_FALSE(IsListHeaderTitleCut(list(id), column));
        }
    }
    // The sort arrow stands beside the title of the column the network list is sorted by.
    for (int column = 0; column < columns(CKivDlg::kNetworkList); ++column) {
        SCOPED_TRACE(testing::Message() << "sorted by column " << column);
        clickHeader(CKivDlg::kNetworkList, column);
        EXPECT_FALSE(IsListHeaderTitleCut(list(CKivDlg::kNetworkList), column));
    }
}

TEST_F(ListReadingTest, ANameTooLongForItsColumnShowsWholeAsTheCellsTooltip)
{
    openAndScan();
    for (const int id : {CKivDlg::kNetworkList, CKivDlg::kProfileList}) {
        SCOPED_TRACE(testing::Message() << "list " << id);
        const int longRow = rowNamed(id, "The Longest Network Name Allowed");
        ASSERT_NE(longRow, -1);
        EXPECT_EQ(GetListCellToolTip(list(id), longRow, 0), "The Longest Network Name Allowed");
    }
    const int lab = rowNamed(CKivDlg::kNetworkList, "Lab");
    ASSERT_NE(lab, -1);
    EXPECT_EQ(GetListCellToolTip(list(CKivDlg::kNetworkList), lab, 0), "") << "a name that fits has none";
}

} // namespace
