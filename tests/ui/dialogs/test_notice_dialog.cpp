// The notice that can be silenced: the stored choice per message, OK and Cancel, the skipped
// modal run, and the width rule for long messages.

#include "dialogs_test_support.h"

#include "app/Win32Error.h"
#include "platform/BitmapApi.h"
#include "platform/ClientDc.h"
#include "platform/Controls.h"
#include "platform/GdiTypes.h"
#include "platform/WinApp.h"
#include "ui/dialogs/NoAdapterDlg.h"

#include <functional>

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

using namespace dialogs_test;

// Each number serves twice: as the string resource the notice shows and, written in decimal, as
// the name of the setting that holds the choice for that message.
constexpr UINT kWpaNotice = 3076;
constexpr UINT kWzcNotice = 3077;

// Drives the notice through run(), which reports both the modal result and whether a window came
// up, since a silenced notice also answers IDOK. store() and stored() go to the same settings
// section as the dialog, so tests can prepare a choice and see what the notice left behind.
class NoticeTest : public DialogTest
{
protected:
    // The default of -1 tells "nothing stored" from a stored 0. A stored -1 would read the same,
    // so pass another `absent` where that matters.
    static int stored(UINT message, int absent = -1)
    {
        return static_cast<int>(AfxGetApp()->GetProfileInt(CNoAdapterDlg::kSettingsSection,
                                                           std::to_string(message).c_str(), absent));
    }
    static void store(UINT message, int value)
    {
        ASSERT_TRUE(AfxGetApp()->WriteProfileInt(CNoAdapterDlg::kSettingsSection,
                                                 std::to_string(message).c_str(), value));
    }
    static void click(HWND control)
    {
        CRect r;
        ::GetClientRect(control, &r);
        SendMouseClick(control, r.CenterPoint());
    }

    // Runs the notice for `message`; `inside` runs in its modal loop (and must end it). Returns
    // the modal result; `shown` tells whether a window appeared.
    INT_PTR run(UINT message, const std::function<void(CNoAdapterDlg&)>& inside, bool* shown = nullptr)
    {
        CNoAdapterDlg dlg(message, MAKEINTRESOURCE(IDI_EXCLAMATION), nullptr);
        bool appeared = false;
        // For a silenced notice m_hWnd is null when the step looks at it, so `inside` is skipped
        // and never touches controls that do not exist.
        const LoopStep step([&] {
            appeared = dlg.m_hWnd != nullptr;
            if (appeared) {
                inside(dlg);
            }
        });
        const INT_PTR result = dlg.DoModal();
        // Handles what is still queued while dlg, step and appeared are alive, as the step refers
        // to both the dialog and the flag.
        AfxPumpMessages();
        if (shown != nullptr) {
            *shown = appeared;
        }
        return result;
    }
    // The tick has to come first, because the click on OK ends the dialog. The signature matches
    // `inside`, so the function can be passed to run() or put in a table as it stands.
    static void tickAndOk(CNoAdapterDlg& dlg)
    {
        click(dlg.GetDlgItemHandle(CNoAdapterDlg::kDoNotShowAgain));
        click(dlg.GetDlgItemHandle(IDOK));
    }
};

TEST_F(NoticeTest, TheChoiceIsStoredPerMessageByTheWayTheNoticeCloses)
{
    struct Case
    {
        const char* what;
        std::function<void(CNoAdapterDlg&)> close;
        INT_PTR result;
        int stored;
    };
    // Only the tick together with OK stores 1; leaving by Cancel or the close box drops the tick
    // and the value stays 0.
    const Case cases[] = {
        {"ticked, OK", tickAndOk, IDOK, 1},
        {"OK alone", [](CNoAdapterDlg& dlg) { click(dlg.GetDlgItemHandle(IDOK)); }, IDOK, 0},
        {"ticked, Cancel",
         [](CNoAdapterDlg& dlg) {
             click(dlg.GetDlgItemHandle(CNoAdapterDlg::kDoNotShowAgain));
             // The command is sent straight to the dialog; it is the one a dialog receives when
             // the user presses Escape.
             dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
         },
         IDCANCEL, 0},
        {"ticked, close box",
         [](CNoAdapterDlg& dlg) {
             click(dlg.GetDlgItemHandle(CNoAdapterDlg::kDoNotShowAgain));
             SendCloseRequest(dlg.m_hWnd);
         },
         IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from 0. Without this the 1 left by the first case would silence the
        // notice in the ones after it.
        store(kWpaNotice, 0);
        bool shown = false;
        EXPECT_EQ(run(kWpaNotice, c.close, &shown), c.result);
        EXPECT_TRUE(shown);
        EXPECT_EQ(stored(kWpaNotice), c.stored);
        EXPECT_EQ(stored(kWzcNotice), -1) << "the other message keeps no value";
    }
}

TEST_F(NoticeTest, ASilencedMessageAnswersOkWithoutAWindowAndTheOtherStillShows)
{
    EXPECT_EQ(stored(kWpaNotice), -1) << "first start";
    // Starting with no stored value, the notice shows, and this run silences it for the next one.
    EXPECT_EQ(run(kWpaNotice, tickAndOk), IDOK);

    // Starts as true so that the false checked below must have been set by run().
    bool shown = true;
    EXPECT_EQ(
        run(
            kWpaNotice, [](CNoAdapterDlg&) { ADD_FAILURE() << "no window for a silenced notice"; }, &shown),
        IDOK);
    EXPECT_FALSE(shown);
    EXPECT_EQ(stored(kWpaNotice), 1) << "nothing written";

    EXPECT_EQ(run(
                  kWzcNotice, [](CNoAdapterDlg& dlg) { click(dlg.GetDlgItemHandle(IDOK)); }, &shown),
              IDOK);
    EXPECT_TRUE(shown) << "each message has its own value";
}

TEST_F(NoticeTest, AnyStoredValueButZeroSilences)
{
    for (int value : {5, -1}) {
        SCOPED_TRACE(value);
        store(kWzcNotice, value);
        bool shown = true;
        // If a window did come up, the step would end it with IDCANCEL, so the expected IDOK can
        // come only from the skipped run.
        EXPECT_EQ(run(
                      kWzcNotice, [](CNoAdapterDlg& dlg) { dlg.EndDialog(IDCANCEL); }, &shown),
                  IDOK);
        EXPECT_FALSE(shown);
    }
}

TEST_F(NoticeTest, TheNoticeShowsItsTitleIconAndMessage)
{
    std::string title, message;
    HICON icon = nullptr;
    // Title, text and icon are copied out inside the loop, as the window is gone when run()
    // returns.
    run(kWzcNotice, [&](CNoAdapterDlg& dlg) {
        title = dlg.GetWindowTextString();
        message = GetWindowTextString(dlg.GetDlgItemHandle(CNoAdapterDlg::kMessage));
        icon = reinterpret_cast<HICON>(
            SendMessage(dlg.GetDlgItemHandle(CNoAdapterDlg::kIcon), STM_GETICON, 0, 0));
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(title, "Kiv");
    EXPECT_EQ(message, LoadStringText(AfxGetResourceHandle(), kWzcNotice).value());
    // Comparing handles works because LoadIcon hands out a shared handle for a system icon, the
    // same one on each call.
    EXPECT_EQ(icon, LoadIcon(nullptr, MAKEINTRESOURCE(IDI_EXCLAMATION)));
}

TEST_F(NoticeTest, AMissingMessageKeepsTheNoticeFromBeingMade)
{
    // The constructor itself throws, so a caller learns of a missing text before any modal run
    // starts.
    EXPECT_THROW(CNoAdapterDlg(4999, MAKEINTRESOURCE(IDI_EXCLAMATION), nullptr), vekutils::win32_error);
}

// A message of one word shows in the template's layout; a long one widens the text, the dialog
// and OK's place by one amount: three quarters of its one-line width less the text's width.
TEST_F(NoticeTest, ALongMessageWidensTheTextAndTheDialogAndMovesOk)
{
    // `window` is in screen coordinates and is compared by size only. The other three rectangles
    // are relative to the dialog's client area, so they do not depend on where the dialog was
    // placed.
    struct Layout
    {
        CRect window, text, ok, box;
        int lineWidth = 0;
    };
    const auto layoutOf = [&](UINT message) {
        Layout layout;
        run(message, [&](CNoAdapterDlg& dlg) {
            const auto rectOf = [&](int id) {
                CRect r;
                ::GetWindowRect(dlg.GetDlgItemHandle(id), &r);
                dlg.ScreenToClient(&r);
                return r;
            };
            dlg.GetWindowRect(&layout.window);
            layout.text = rectOf(CNoAdapterDlg::kMessage);
            layout.ok = rectOf(IDOK);
            layout.box = rectOf(CNoAdapterDlg::kDoNotShowAgain);
            CClientDC dc(&dlg);
            // The message's width on a single line, the measure from which the expected widening
            // is worked out.
            layout.lineWidth = dc.GetTextExtent(*LoadStringText(AfxGetResourceHandle(), message)).cx;
            dlg.EndDialog(IDOK);
        });
        return layout;
    };
    const Layout plain = layoutOf(3011); // "Channel"
    const Layout wide = layoutOf(kWzcNotice);

    // With a one-line width of 400 and a template text 200 wide, d would be 300 - 200 = 100. The
    // cast drops the fraction before the subtraction, so the expected sizes are whole pixels.
    const int d = static_cast<int>(wide.lineWidth * 0.75) - plain.text.Width();
    // Without a positive d the checks below would say nothing about widening; the long message has
    // to exceed the template's width.
    ASSERT_GT(d, 0);
    // Only the right edge moves; the text grows in width and keeps its height.
    EXPECT_EQ(wide.text, CRect(plain.text.left, plain.text.top, plain.text.right + d, plain.text.bottom));
    EXPECT_EQ(wide.window.Width(), plain.window.Width() + d);
    EXPECT_EQ(wide.window.Height(), plain.window.Height());
    // Both edges shift by d, so OK keeps its size.
    EXPECT_EQ(wide.ok, CRect(plain.ok.left + d, plain.ok.top, plain.ok.right + d, plain.ok.bottom));
    EXPECT_EQ(wide.box, plain.box) << "the check box stays";
}

} // namespace
