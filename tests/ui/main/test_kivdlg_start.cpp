// The main dialog's start: what it shows with and without an adapter and with the saved window
// state, its icon, title, pictures and tray icon, and the endpoint through which other processes
// show it and end it.

#include "Eventually.h"
#include "ReadFile.h"
#include "kivdlg_test_fixture.h"

#include "app/KivError.h"
#include "platform/ControlEndpoint.h"
#include "platform/GdiTypes.h"
#include "platform/Modules.h"
#include "platform/Static.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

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

// A desktop without a tray (GNOME's, as it ships) has no icon through which a hidden window comes
// back: there the window shows whatever the last run left.
TEST_F(MainDialogTest, WithoutATrayTheWindowShowsWhateverTheSavedState)
{
    ASSERT_TRUE(AfxGetApp()->WriteProfileInt("", "UiState", 0));
    ShellIconSeam::setTrayAvailable(false);
    CKivDlg& dlg = open();
    EXPECT_TRUE(visible());
    EXPECT_TRUE(Access::windowVisible(dlg)) << "and it is saved as shown";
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
    EXPECT_TRUE(test_support::eventually([&] {
        AfxPumpMessages();
        return visible();
    }));
    EXPECT_EQ(PostToControlEndpoint(WM_NFY_SCAN), ERROR_NOT_SUPPORTED) << "only show and exit";
    EXPECT_EQ(PostToControlEndpoint(WM_NFY_EXIT), ERROR_SUCCESS);

    close();
    EXPECT_EQ(PostToControlEndpoint(WM_NFY_SHOW), ERROR_FILE_NOT_FOUND) << "closed with the window";
}

// A copy of the resource library in which one picture cannot be read: past its first two bytes,
// its header is overwritten.
kivdlg_test::fs::path libraryWithDamaged(const std::string& picture)
{
    const kivdlg_test::fs::path folder = kivdlg_test::root() / "damaged";
    kivdlg_test::fs::create_directories(folder);
    std::string library = test_support::readFile(
        kivdlg_test::fs::read_symlink("/proc/self/exe").parent_path() / CKiv2App::kResourceLibraryName);
    const std::string bytes = test_support::readFile(std::string(std::getenv("KIV_TEST_SOURCE_DIR")) +
                                                     "/src/kivres/pictures/" + picture);
    const std::size_t at = library.find(bytes);
    EXPECT_NE(at, std::string::npos) << picture << " is not in the library";
    EXPECT_EQ(library.find(bytes, at + 1), std::string::npos) << picture << " is in the library twice";
    if (at != std::string::npos) {
        std::fill_n(library.begin() + static_cast<std::ptrdiff_t>(at) + 2, 32, '\xFF');
    }
    const kivdlg_test::fs::path path = folder / ("kivres-" + picture + ".so");
    std::ofstream(path, std::ios::binary) << library;
    return path;
}

// A picture that cannot be read at start ends the start-up, wherever its turn comes (before or
// after the tray icon and the endpoint are up): the user sees the toolkit's report, kiv_error 2021
// carries it to the process entry (exit code 127), nothing of the window is left behind, and the
// user's saved settings stay as they were.
TEST_F(MainDialogTest, APictureThatCannotBeReadEndsTheStartAfterTheReport)
{
    constexpr const char* kResourceText = "A required resource could not be loaded.";
    struct Case
    {
        const char* picture;
        UINT templateId;
        const char* box; // what the user is shown
    };
    // The skinned look's region picture fails as a system call (win32_error), whose text the user
    // is not shown.
    for (const Case& c : {Case{"signal-5.bmp", CKivDlg::kStandardTemplate, kResourceText},
                          Case{"logo.bmp", CKivDlg::kStandardTemplate, kResourceText},
                          Case{"tray-good.ico", CKivDlg::kStandardTemplate, kResourceText},
                          Case{"button-moveup-u.bmp", CKivDlg::kStandardTemplate, kResourceText},
                          Case{"button-less-u.bmp", CKivDlg::kStandardTemplate, kResourceText},
                          Case{"skin-region.bmp", 140, "Internal application error."}}) {
        SCOPED_TRACE(c.picture);
        kivdlg_test::fs::remove_all(kivdlg_test::root() / "config");
        ASSERT_TRUE(AfxGetApp()->WriteProfileInt("", "UiState", 0));
        const auto path = libraryWithDamaged(c.picture);
        m_resources.reset();
        m_resources = std::make_unique<ResourceModuleScope>(path.c_str());
        qalSimReset();

        m_dialog = std::make_unique<CKivDlg>(c.templateId);
        try {
            m_dialog->Create(c.templateId);
            ADD_FAILURE() << "the start went on";
        } catch (const kiv_error& e) {
            EXPECT_EQ(e.messageId(), CKivDlg::kStartFailedMessage);
            EXPECT_EQ(std::string(e.what()).rfind("Kiv could not start: ", 0), 0u) << e.what();
            if (std::string(c.box) == kResourceText) {
                EXPECT_EQ(std::string(e.what()), std::string("Kiv could not start: ") + kResourceText);
            }
        }
        const auto boxes = MessageBoxSeam::takeCalls();
        ASSERT_EQ(boxes.size(), 1u) << "the user is told once";
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);

        close();
        EXPECT_TRUE(ShellIconSeam::icons().empty()) << "no tray icon is left";
        EXPECT_EQ(PostToControlEndpoint(WM_NFY_SHOW), ERROR_FILE_NOT_FOUND) << "no endpoint is left";
        EXPECT_EQ(AfxGetApp()->GetProfileInt("", "UiState", 7), 0) << "the saved settings stay";
        EXPECT_EQ(AfxGetApp()->GetProfileInt("", "ShowDetails", 7), 7);
        m_resources.reset();
    }
}

// A main dialog template that cannot be built is a start that cannot finish too.
TEST_F(MainDialogTest, ATemplateThatCannotBeBuiltEndsTheStartAfterTheReport)
{
    m_resources.reset();
    m_resources = std::make_unique<ResourceModuleScope>("kiv_test_main_window_bare.so");
    CKivDlg dialog;
    try {
        dialog.DoModal();
        ADD_FAILURE() << "the start went on";
    } catch (const kiv_error& e) {
        EXPECT_EQ(e.messageId(), CKivDlg::kStartFailedMessage);
        EXPECT_STREQ(e.what(), "Kiv could not start: A required resource could not be loaded.");
    }
    const auto boxes = MessageBoxSeam::takeCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
}

} // namespace
