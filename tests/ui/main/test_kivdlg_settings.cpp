// The main dialog's window settings: what a first start shows, what closing leaves in the store,
// where a saved rectangle puts the window, and the restart entry at the end of the session.

#include "kivdlg_test_fixture.h"

#include "platform/Registry.h"

#include <cstring>

namespace {

using kivdlg_test::MainDialogTest;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

class SettingsTest : public MainDialogTest
{
protected:
    static void writePlacement(const RECT& normal, UINT showCmd = SW_SHOWNORMAL, UINT size = 44)
    {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        placement.showCmd = showCmd;
        placement.ptMinPosition = POINT{-32000, -32000};
        placement.ptMaxPosition = POINT{-1, -1};
        placement.rcNormalPosition = normal;
        ASSERT_TRUE(AfxGetApp()->WriteProfileBinary("", "Placement",
                                                    reinterpret_cast<const BYTE*>(&placement), size));
    }
    static std::optional<WINDOWPLACEMENT> readPlacement()
    {
        BYTE* data = nullptr;
        UINT size = 0;
        if (!AfxGetApp()->GetProfileBinary("", "Placement", &data, &size)) {
            return std::nullopt;
        }
        WINDOWPLACEMENT placement{};
        EXPECT_EQ(size, sizeof placement);
        std::memcpy(&placement, data, std::min<std::size_t>(size, sizeof placement));
        delete[] data;
        return placement;
    }
    static int readInt(const char* name)
    {
        return static_cast<int>(AfxGetApp()->GetProfileInt("", name, -1));
    }

    // A window that stays hidden keeps the rectangles it is given exactly (a shown one gains the
    // frame that the window system draws), so these tests keep it hidden.
    static void keepHidden() { ASSERT_TRUE(AfxGetApp()->WriteProfileInt("", "UiState", 0)); }

    static CRect desktop()
    {
        CRect d;
        ::GetWindowRect(::GetDesktopWindow(), &d);
        return d;
    }
    // Where the template puts the window (centred on the screen), found by a first start.
    CRect templateRect()
    {
        kivdlg_test::fs::remove_all(kivdlg_test::root() / "config");
        keepHidden();
        open();
        const CRect r = windowRect();
        close();
        return r;
    }
};

TEST_F(SettingsTest, AFirstStartShowsTheDetailsAndTheWindowWhereTheTemplatePutsIt)
{
    CKivDlg& dlg = open();
    EXPECT_TRUE(Access::showDetails(dlg));
    EXPECT_TRUE(Access::windowVisible(dlg));
    EXPECT_TRUE(visible());
    // The template centres the dialog on the screen.
    const CRect window = windowRect();
    const CRect screen = desktop();
    EXPECT_NEAR(window.CenterPoint().x, screen.CenterPoint().x, 3);
    EXPECT_NEAR(window.CenterPoint().y, screen.CenterPoint().y, 3);
}

TEST_F(SettingsTest, ClosingKeepsTheDetailsTheWindowStateAndThePlacement)
{
    CKivDlg& dlg = open();
    dlg.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0); // fold
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);                // hide
    const CRect window = windowRect();
    close();

    EXPECT_EQ(readInt("ShowDetails"), 0);
    EXPECT_EQ(readInt("UiState"), 0);
    const auto placement = readPlacement();
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->length, 44u);
    EXPECT_EQ(CRect(placement->rcNormalPosition), window);

    // Shown and unfolded at the end: both kept as such.
    CKivDlg& again = open();
    again.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0);
    again.SendMessage(WM_COMMAND, CKivDlg::ID_TRAY_SHOW, 0);
    close();
    EXPECT_EQ(readInt("ShowDetails"), 1);
    EXPECT_EQ(readInt("UiState"), 1);
}

TEST_F(SettingsTest, ASavedRectangleIsKeptOnTheDesktopOrCentredWhereTheTemplatePutsTheWindow)
{
    const CRect home = templateRect();
    const CRect d = desktop();
    const int w = home.Width();
    const int h = home.Height();
    // The window centred on where the template put it, cut to the desktop.
    const CRect centred = home;

    struct Case
    {
        const char* what;
        CRect saved;
        CRect expected;
    };
    const Case cases[] = {
        {"inside the desktop", CRect(d.left + 10, d.top + 20, d.left + 10 + w, d.top + 20 + h),
         CRect(d.left + 10, d.top + 20, d.left + 10 + w, d.top + 20 + h)},
        {"overlapping by 100 x 100 at the bottom right",
         CRect(d.right - 100, d.bottom - 100, d.right - 100 + w, d.bottom - 100 + h),
         CRect(d.right - 100, d.bottom - 100, d.right, d.bottom)},
        {"overlapping by only 99 pixels across",
         CRect(d.right - 99, d.top + 10, d.right - 99 + w, d.top + 10 + h), centred},
        {"overlapping by only 99 pixels down",
         CRect(d.left + 10, d.bottom - 99, d.left + 10 + w, d.bottom - 99 + h), centred},
        {"entirely off the screen",
         CRect(d.right + 500, d.bottom + 500, d.right + 500 + w, d.bottom + 500 + h), centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kivdlg_test::fs::remove_all(kivdlg_test::root() / "config");
        keepHidden();
        writePlacement(c.saved);
        open();
        EXPECT_EQ(windowRect(), c.expected);
        close();
    }
}

TEST_F(SettingsTest, OnlyTheNormalRectangleOfASavedPlacementCounts)
{
    const CRect d = desktop();
    for (const UINT showCmd : {UINT{SW_SHOWMINIMIZED}, UINT{SW_SHOWMAXIMIZED}}) {
        SCOPED_TRACE(showCmd);
        kivdlg_test::fs::remove_all(kivdlg_test::root() / "config");
        keepHidden();
        writePlacement(CRect(d.left + 30, d.top + 40, d.left + 330, d.top + 340), showCmd);
        CKivDlg& dlg = open();
        EXPECT_EQ(windowRect(), CRect(d.left + 30, d.top + 40, d.left + 330, d.top + 340));
        EXPECT_FALSE(dlg.IsIconic());
        EXPECT_FALSE(dlg.IsZoomed());
        close();
    }

    // A value too short to hold the rectangle is no placement at all.
    const CRect home = templateRect();
    writePlacement(CRect(d.left + 30, d.top + 40, d.left + 330, d.top + 340), SW_SHOWNORMAL, 40);
    open();
    EXPECT_EQ(windowRect(), home);
}

TEST_F(SettingsTest, TheEndOfTheSessionLeavesTheRestartEntry)
{
    CKivDlg& dlg = open();
    const char* runonce = "Software\\Microsoft\\Windows\\CurrentVersion\\Runonce";
    const std::string self = kivdlg_test::fs::read_symlink("/proc/self/exe").string();
    const std::string name = kivdlg_test::fs::path(self).filename().string();
    auto entry = [&]() -> std::optional<std::string> {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, runonce, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        char data[300] = {};
        DWORD type = 0;
        DWORD size = sizeof data;
        const LSTATUS status =
            RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        EXPECT_EQ(type, REG_SZ);
        return std::string(data);
    };

    // The session goes on (another program refused to end it): nothing is left.
    dlg.SendMessage(WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(entry().has_value());

    dlg.SendMessage(WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(entry(), self) << "named after the executable, holding its full path";
}

} // namespace
