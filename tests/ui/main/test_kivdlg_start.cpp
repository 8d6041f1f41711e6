// The main dialog's start: what it shows with and without an adapter and with the saved window
// state, its icon, title, pictures and tray icon, and the endpoint through which other processes
// show it and end it.

#include "kivdlg_test_fixture.h"

#include "platform/ControlEndpoint.h"
#include "platform/GdiTypes.h"
#include "platform/Static.h"

namespace {

using kivdlg_test::MainDialogTest;
using Picture = CTrayPictures::Picture;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

TEST_F(MainDialogTest, WithAnAdapterTheWindowOpensInFrontWithItsIconTitleAndTrayIcon)
{
    CKivDlg& dlg = open();
    EXPECT_TRUE(visible());
    EXPECT_EQ(GetForegroundWindow(), dlg.m_hWnd);
    EXPECT_EQ(dlg.GetWindowTextString(), "Kiv") << "string 1002";
    const auto big = reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_BIG, 0));
    EXPECT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_SMALL, 0)), big);
    EXPECT_FALSE(enabled(CKivDlg::kApplyButton)) << "nothing to apply yet";

    // The office has no profile of ours, so the adapter is not connected.
    deliver();
    ASSERT_TRUE(trayIcon().has_value());
    EXPECT_TRUE(trayIcon()->tip.empty()) << "the picture tells the state; there is no tooltip";
    EXPECT_EQ(trayPicture(), picture(Picture::NotConnected));
}

TEST_F(MainDialogTest, WithoutAnAdapterTheDialogStaysHiddenAndTheIconSaysSo)
{
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    CKivDlg& dlg = open();
    EXPECT_FALSE(visible());
    EXPECT_EQ(Access::adapter(dlg), 0u);
    // The icon starts with the radio-off picture; the first device event tells "no adapter".
    EXPECT_EQ(trayPicture(), picture(Picture::RadioOff));
    deliver();
    EXPECT_EQ(trayPicture(), picture(Picture::NoAdapter));
    EXPECT_TRUE(enabled(CKivDlg::kWzcCheckBox)) << "the wireless service is installed";
    EXPECT_TRUE(enabled(CKivDlg::kProfileList)) << "the service does not manage the adapter";
    EXPECT_FALSE(visible());
}

// The initialisation gives Refresh the focus, and the opening scan disables Refresh: the focus
// then rests on no control, rather than passing to whichever control comes after Refresh; when
// the window is activated, its first tab stop (the network list) takes it, and it stays there
// when the scan ends and Refresh is enabled again.
TEST_F(MainDialogTest, TheOpeningScanTakesTheFocusFromRefreshWithoutPassingItOn)
{
    CKivDlg& dlg = open();
    ASSERT_FALSE(enabled(CKivDlg::kRefreshButton)) << "the opening scan runs";
    EXPECT_EQ(GetFocus(), nullptr) << GetDlgCtrlID(GetFocus());
    qalSimAdvanceTime(1000); // the scan ends
    deliver();               // and the window is activated
    ASSERT_TRUE(enabled(CKivDlg::kRefreshButton)) << "the scan has answered";
    EXPECT_EQ(GetFocus(), dlg.GetDlgItemHandle(CKivDlg::kNetworkList)) << GetDlgCtrlID(GetFocus());
}

TEST_F(MainDialogTest, WithoutTheWirelessServiceItsCheckBoxIsDisabled)
{
    kivdlg_test::setWzcInstalled(false);
    open();
    EXPECT_FALSE(enabled(CKivDlg::kWzcCheckBox));
    EXPECT_TRUE(enabled(CKivDlg::kProfileList));
}

TEST_F(MainDialogTest, TheSavedWindowStateDecidesWhetherTheWindowShows)
{
    struct Case
    {
        std::optional<int> uiState;
        bool shown;
    };
    for (const Case c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.uiState ? std::to_string(*c.uiState) : "absent");
        kivdlg_test::fs::remove_all(kivdlg_test::root() / "config");
        if (c.uiState) {
            ASSERT_TRUE(AfxGetApp()->WriteProfileInt("", "UiState", *c.uiState));
        }
        qalSimReset();
        CKivDlg& dlg = open();
        EXPECT_NE(Access::adapter(dlg), 0u) << "the session opens whether or not the window shows";
        EXPECT_EQ(visible(), c.shown);
        EXPECT_EQ(Access::windowVisible(dlg), c.shown);
        close();
    }
}

TEST_F(MainDialogTest, ThePicturesAreLoadedAndTheirControlsFitThem)
{
    CKivDlg& dlg = open();
    ASSERT_FALSE(Access::noSignalPictures(dlg)) << "string 7001 is absent";
    for (std::size_t i = 0; i < CKivDlg::kSignalBitmaps.size(); ++i) {
        BITMAP bm{};
        ASSERT_NE(GetObject(Access::signalBitmap(dlg, i), sizeof bm, &bm), 0) << i;
        EXPECT_EQ(bm.bmWidth, 48);
        EXPECT_EQ(bm.bmHeight, 32);
    }
    // Each picture control becomes its bitmap and 4 pixels, around the centre the template gave
    // it; whole dialog units come within a pixel of that.
    const CRect signal = controlRect(CKivDlg::kSignalPicture);
    EXPECT_NEAR(signal.Width(), 48 + 4, 1);
    EXPECT_EQ(signal.Height(), 32 + 4);
    EXPECT_EQ(sizeOf(controlRect(CKivDlg::kLogoPicture)), CSize(96 + 4, 48 + 4));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(
                  dlg.SendDlgItemMessage(CKivDlg::kLogoPicture, STM_GETIMAGE, IMAGE_BITMAP, 0)),
              Access::logoBitmap(dlg));
    // The move buttons take the size of their pictures; the details button keeps its own, which
    // the template makes exactly the size of the MORE and LESS pictures.
    EXPECT_EQ(sizeOf(controlRect(CKivDlg::kMoveUpButton)), CSize(24, 22));
    EXPECT_EQ(sizeOf(controlRect(CKivDlg::kMoveDownButton)), CSize(24, 22));
    EXPECT_EQ(sizeOf(controlRect(CKivDlg::kDetailsButton)), CSize(60, 18));
}

TEST_F(MainDialogTest, OtherProcessesShowAndEndTheWindowThroughTheEndpoint)
{
    CKivDlg& dlg = open();
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_FALSE(visible());

    // kivctl's side: the request is served on the endpoint's thread and posted to the window.
    ASSERT_EQ(PostToControlEndpoint(WM_NFY_SHOW), ERROR_SUCCESS);
    for (int i = 0; i < 100 && !visible(); ++i) {
        AfxPumpMessages();
        ::usleep(10000);
    }
    EXPECT_TRUE(visible());
    EXPECT_EQ(PostToControlEndpoint(WM_NFY_SCAN), ERROR_NOT_SUPPORTED) << "only show and exit";
    EXPECT_EQ(PostToControlEndpoint(WM_NFY_EXIT), ERROR_SUCCESS);

    close();
    EXPECT_EQ(PostToControlEndpoint(WM_NFY_SHOW), ERROR_FILE_NOT_FOUND) << "closed with the window";
}

} // namespace
