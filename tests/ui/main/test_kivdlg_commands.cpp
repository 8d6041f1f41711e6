// The main dialog's own commands: the wireless service check box, whose change waits for Apply
// or OK, and the Apply button that follows it.

#include "SimCalls.h"
#include "kivdlg_test_fixture.h"

#include "platform/Controls.h"

namespace {

using kivdlg_test::MainDialogTest;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// What the last call of `function` looked like, as the library's log writes it.
std::string lastCallText(const char* function)
{
    return test_support::lastCall(function).text;
}

class CommandTest : public MainDialogTest
{
protected:
    // BM_CLICK acts like the user's click and notifies the dialog. Setting the check mark directly
    // would not run its handler.
    void clickCheckBox() { dialog().SendDlgItemMessage(CKivDlg::kWzcCheckBox, BM_CLICK, 0, 0); }
    bool checked() const
    {
        return IsDlgButtonChecked(m_dialog->m_hWnd, CKivDlg::kWzcCheckBox) == BST_CHECKED;
    }
};

TEST_F(CommandTest, TheCheckBoxWaitsForApply)
{
    CKivDlg& dlg = open();
    deliver();
    ASSERT_FALSE(enabled(CKivDlg::kApplyButton));
    ASSERT_FALSE(checked());

    clickCheckBox();
    EXPECT_TRUE(checked());
    EXPECT_TRUE(Access::wzcManaging(dlg));
    EXPECT_TRUE(Access::wzcChangePending(dlg));
    EXPECT_TRUE(enabled(CKivDlg::kApplyButton));
    // Hiding the window applies nothing; the change waits in the window.
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(calls("qalSetWZCManaging"), 0u) << "nothing reaches the adapter before Apply";
    EXPECT_TRUE(Access::wzcChangePending(dlg));

    dlg.SendMessage(WM_COMMAND, CKivDlg::kApplyButton, 0);
    ASSERT_EQ(calls("qalSetWZCManaging"), 1u);
    EXPECT_EQ(lastCallText("qalSetWZCManaging"), "qalSetWZCManaging(0, 1)");
    EXPECT_FALSE(Access::wzcChangePending(dlg));
    EXPECT_FALSE(enabled(CKivDlg::kApplyButton));

    // Applying again with nothing changed hands nothing over.
    dlg.SendMessage(WM_COMMAND, CKivDlg::kApplyButton, 0);
    EXPECT_EQ(calls("qalSetWZCManaging"), 1u);
}

TEST_F(CommandTest, OkAppliesTheCheckBoxAndHides)
{
    CKivDlg& dlg = open();
    deliver();
    clickCheckBox();
    clickCheckBox(); // back to where it was: still a change the user made
    EXPECT_FALSE(Access::wzcManaging(dlg));
    EXPECT_EQ(calls("qalSetWZCManaging"), 0u);

    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(calls("qalSetWZCManaging"), 1u);
    EXPECT_EQ(lastCallText("qalSetWZCManaging"), "qalSetWZCManaging(0, 0)");
    EXPECT_FALSE(visible());
    EXPECT_FALSE(Access::windowVisible(dlg));
}

TEST_F(CommandTest, TheScanTimerWaitsWhileTheUsersScanIsPending)
{
    CKivDlg& dlg = open();
    ASSERT_TRUE(Access::userScanPending(dlg)) << "the session's first scan";
    const std::uint32_t scans = calls("qalScan");
    dlg.SendMessage(WM_TIMER, CKivDlg::kScanTimer, 0);
    EXPECT_EQ(calls("qalScan"), scans);
    EXPECT_FALSE(Access::timerScanPending(dlg));

    qalSimAdvanceTime(1000); // the scan ends
    deliver();
    ASSERT_FALSE(Access::userScanPending(dlg));
    dlg.SendMessage(WM_TIMER, CKivDlg::kScanTimer, 0);
    EXPECT_EQ(calls("qalScan"), scans + 1);
    EXPECT_TRUE(Access::timerScanPending(dlg));
    EXPECT_EQ(lastCallText("qalScan").substr(lastCallText("qalScan").size() - 3), " 1)")
        << "the timer's flag";
}

} // namespace
