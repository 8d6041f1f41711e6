// The main dialog at its tray icon: the picture for the adapter's state, a click that shows the
// window, and the menu that switches the radio and ends the program.

#include "kivdlg_test_fixture.h"

#include "platform/Menu.h"

namespace {

using kivdlg_test::MainDialogTest;
using Picture = CTrayPictures::Picture;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// Drives the main dialog through its tray icon and checks how the window, the menu and the icon's
// picture respond. A test opens the dialog, calls deliver() so that waiting events arrive, and
// then clicks the icon; right clicks go through rightClickAndChoose, which queues the menu's
// answer first and hands back the menu as it was recorded. The dialog's own flags are reached
// through Access, and the simulated adapter is taken away and returned with the qalSim calls.
class TrayTest : public MainDialogTest
{
protected:
    void SetUp() override
    {
        MainDialogTest::SetUp();
        MenuSeam::enable();
        // Menu calls left in the seam would be counted by the one-menu check in
        // rightClickAndChoose, so they are dropped before the test starts.
        MenuSeam::takeCalls();
    }

    // Opens the tray menu with a right click and chooses `command` (0: dismisses it); returns the
    // menu as it showed.
    PopupMenuCall rightClickAndChoose(UINT command)
    {
        // The answer must be queued before the click: the menu opens and closes during the click
        // and the pumping after it, which leaves no later moment to choose.
        MenuSeam::chooseNext(command);
        EXPECT_TRUE(clickTray(TrayClick::Right));
        AfxPumpMessages();
        std::vector<PopupMenuCall> menus = MenuSeam::takeCalls();
        EXPECT_EQ(menus.size(), 1u);
        // The expectation above does not stop the test, so an empty record is returned instead of
        // calling front() on an empty vector.
        return menus.empty() ? PopupMenuCall{} : menus.front();
    }
};

TEST_F(TrayTest, AClickShowsTheWindowOnlyWhileThereIsAnAdapter)
{
    CKivDlg& dlg = open();
    deliver();
    // Cancel only hides the window here; the same dialog must still be there for the tray click to
    // bring back.
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_FALSE(visible());
    ASSERT_TRUE(clickTray(TrayClick::Left));
    EXPECT_TRUE(visible());
    EXPECT_EQ(GetForegroundWindow(), dlg.m_hWnd);
    EXPECT_TRUE(Access::windowVisible(dlg));

    // A double click is a click and nothing more.
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(clickTray(TrayClick::Double));
    EXPECT_TRUE(visible());
    close();

    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    open();
    deliver();
    ASSERT_TRUE(clickTray(TrayClick::Left));
    EXPECT_FALSE(visible());
}

TEST_F(TrayTest, TheMenuOffersTheRadioSwitchForTheOtherState)
{
    CKivDlg& dlg = open();
    deliver();
    const PopupMenuCall on = rightClickAndChoose(0);
    // Item 3 is the separator, which is why the texts below are taken from positions 0, 1, 2 and
    // 4.
    ASSERT_EQ(on.items.size(), 5u);
    const std::vector<std::string> texts = {on.items[0].text, on.items[1].text, on.items[2].text,
                                            on.items[4].text};
    EXPECT_EQ(texts, (std::vector<std::string>{"&Show", "Radio Off", "&About", "E&xit"}));
    EXPECT_TRUE(on.items[3].isSeparator());
    EXPECT_EQ(on.items[1].id, CKivDlg::ID_RADIO_OFF);
    for (const auto& item : on.items) {
        EXPECT_TRUE(item.isSeparator() || item.isEnabled()) << item.text;
        EXPECT_FALSE(item.isDefault()) << "no default item: " << item.text;
    }

    // Only the dialog's flag is changed, not the simulated adapter, so the second menu differs
    // because of this flag alone.
    Access::radioOn(dlg) = false;
    const PopupMenuCall off = rightClickAndChoose(0);
    ASSERT_EQ(off.items.size(), 5u);
    EXPECT_EQ(off.items[1].text, "Radio On");
    EXPECT_EQ(off.items[1].id, CKivDlg::ID_RADIO_ON);
}

TEST_F(TrayTest, WithoutAnAdapterOnlyExitCanBeChosen)
{
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    open();
    deliver();
    const PopupMenuCall menu = rightClickAndChoose(0);
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[1].id, CKivDlg::ID_RADIO_ON) << "no session: the radio counts as off";
    // The loop deduces a single element type for the braced list, so ID_APP_ABOUT is converted to
    // UINT explicitly.
    for (const UINT id : {CKivDlg::ID_TRAY_SHOW, CKivDlg::ID_RADIO_ON, UINT{ID_APP_ABOUT}}) {
        // A missing item has to end the test here, because the next line dereferences what find
        // returns.
        ASSERT_NE(menu.find(id), nullptr) << id;
        EXPECT_FALSE(menu.find(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(menu.find(ID_APP_EXIT)->isEnabled());
}

TEST_F(TrayTest, TheMenuSwitchesTheRadioAndTheIconFollows)
{
    loadConnectedScenario(90);
    CKivDlg& dlg = open();
    deliver();
    ASSERT_EQ(trayPicture(), picture(Picture::GoodSignal));

    EXPECT_EQ(rightClickAndChoose(CKivDlg::ID_RADIO_OFF).chosen, CKivDlg::ID_RADIO_OFF);
    deliver();
    EXPECT_FALSE(Access::radioOn(dlg));
    EXPECT_EQ(trayPicture(), picture(Picture::RadioOff));
    EXPECT_FALSE(enabled(CKivDlg::kRefreshButton)) << "nothing to scan with";
    // The connection timer finds no connection now; the icon still tells why.
    dlg.SendMessage(WM_TIMER, CKivDlg::kConnectionTimer, 0);
    deliver();
    EXPECT_EQ(trayPicture(), picture(Picture::RadioOff));

    EXPECT_EQ(rightClickAndChoose(CKivDlg::ID_RADIO_ON).chosen, CKivDlg::ID_RADIO_ON);
    deliver();
    EXPECT_TRUE(Access::radioOn(dlg));
    // Only the radio-off picture is ruled out; the test does not depend on whether the adapter has
    // joined its network again by now.
    EXPECT_NE(trayPicture(), picture(Picture::RadioOff));
}

TEST_F(TrayTest, TheIconFollowsTheAdapterGoingAndComing)
{
    loadConnectedScenario(90);
    open();
    deliver(); // the device monitor's first event, which only tells that the adapter is there
    ASSERT_EQ(trayPicture(), picture(Picture::GoodSignal));

    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    deliver();
    EXPECT_EQ(trayPicture(), picture(Picture::NoAdapter));
    EXPECT_FALSE(visible());

    ASSERT_EQ(qalSimSetAdapterPresent(1), eQALAPI_STATUS_SUCCESS);
    deliver();
    EXPECT_NE(trayPicture(), picture(Picture::NoAdapter));
    EXPECT_TRUE(visible()) << "the window comes back with the adapter";
}

TEST_F(TrayTest, ExitFromTheMenuEndsTheModalRun)
{
    CKivDlg dlg;
    // DoModal does not return until the dialog ends, so the click has to come from a step prepared
    // beforehand that runs inside its loop.
    const LoopStep step([&] {
        MenuSeam::chooseNext(ID_APP_EXIT);
        for (const ShellIconState& icon : ShellIconSeam::icons()) {
            if (icon.hWnd == Access::trayWindow(dlg)) {
                ShellIconSeam::click(icon.hWnd, icon.uID, TrayClick::Right);
            }
        }
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(calls("qalCloseAdapter"), 1u) << "the session closed with the window";
}

} // namespace
