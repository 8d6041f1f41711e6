// The main window's settings in the per-user store, and the restart entry: first start, values
// as they are read, saving and restoring the placement, failing writes, and the Runonce value with
// the autostart entry it leaves. The store lives in a folder of the test's own.

#include "main_window_test_support.h"

#include "app/Win32Error.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/RunonceAutostart.h"
#include "platform/Wnd.h"
#include "ui/main/WindowSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace main_window_test;

// The settings store and the autostart folder in a fresh folder, before the toolkit starts.
class SettingsFolder : public ::testing::Environment
{
public:
    // GoogleTest sets environments up in the order they were registered, and this one is
    // registered ahead of UserInterface, so both variables are in place before that one runs.
    void SetUp() override
    {
        // The process id keeps test runs that overlap out of each other's folder.
        m_root =
            std::filesystem::temp_directory_path() / ("kiv-window-settings-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by a run that never reached TearDown may still
        // be here.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("KIV_MACHINE_REGISTRY", (m_root / "machine").c_str(), 1);
    }
    // Environments are torn down in reverse order, so the folder goes only after UserInterface has
    // finished with it.
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Valid only once SetUp has run: before that the variable may be unset, and a path must not be
    // built from a null pointer.
    static std::filesystem::path config() { return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")); }

private:
    std::filesystem::path m_root;
};
::testing::Environment* const g_settingsFolder = ::testing::AddGlobalTestEnvironment(new SettingsFolder);
::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

CWinApp& application()
{
    // Built on the first call, which comes from a fixture's SetUp and so after the environments
    // have run. At namespace scope it would be constructed before main, ahead of the redirected
    // store.
    static CWinApp app("KivSettingsTest");
    return app;
}

// Gives each test an empty per-user store and a hidden 300 x 200 popup whose centre is at desktop
// left + 270, top + 190.
class WindowSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application().SetRegistryKey("KivTest");
        // Values written by one test would otherwise be read by the next, and the first-start test
        // needs none at all.
        std::filesystem::remove_all(SettingsFolder::config());
        ASSERT_TRUE(::GetWindowRect(::GetDesktopWindow(), &m_desktop));
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "window", WS_POPUP, m_desktop.left + 120,
                                      m_desktop.top + 90, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp fails, possibly before the window exists.
        if (m_window.m_hWnd != nullptr) {
            m_window.DestroyWindow();
        }
    }

    static void writeInt(const char* name, int value)
    {
        ASSERT_TRUE(AfxGetApp()->WriteProfileInt("", name, value));
    }
    // Stores a placement record cut to the given size. The full record is 44 bytes with the normal
    // rectangle in bytes 28 to 43, so a size of 43 loses the last byte of its bottom edge.
    static void writePlacement(const RECT& normal, UINT showCmd = SW_SHOWNORMAL, std::size_t size = 44)
    {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        placement.showCmd = showCmd;
        // Both points differ from the rectangles the tests use, so a read at the wrong offset
        // would not pass unnoticed.
        placement.ptMinPosition = {-32000, -32000};
        placement.ptMaxPosition = {-4, -4};
        placement.rcNormalPosition = normal;
        std::vector<BYTE> bytes(sizeof placement);
        std::memcpy(bytes.data(), &placement, sizeof placement);
        bytes.resize(size);
        ASSERT_TRUE(AfxGetApp()->WriteProfileBinary("", kPlacementSetting, bytes.data(),
                                                    static_cast<UINT>(bytes.size())));
    }
    CRect windowRect() const
    {
        CRect rect;
        m_window.GetWindowRect(&rect);
        return rect;
    }

    CRect m_desktop;
    CWnd m_window;
};

TEST_F(WindowSettingsTest, AFirstStartShowsTheDetailsAndTheWindowWhereItStands)
{
    EXPECT_TRUE(readShowDetailsSetting());
    EXPECT_TRUE(readUiStateSetting());
    const CRect before = windowRect();
    restoreWindowPlacement(m_window);
    EXPECT_EQ(windowRect(), before);
}

TEST_F(WindowSettingsTest, OnlyUiState1IsVisibleWhileAnyShowDetailsButZeroUnfolds)
{
    struct Case
    {
        int value;
        bool showDetails;
        bool visible;
    };
    // The values 2 and -1 tell the two rules apart: details test for non-zero, the UI state for
    // exactly 1.
    const Case cases[] = {{1, true, true}, {0, false, false}, {2, true, false}, {-1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeInt(kShowDetailsSetting, c.value);
        writeInt(kUiStateSetting, c.value);
        EXPECT_EQ(readShowDetailsSetting(), c.showDetails);
        EXPECT_EQ(readUiStateSetting(), c.visible);
    }
}

TEST_F(WindowSettingsTest, SavedSettingsBringTheWindowBack)
{
    writeWindowSettings(false, false, m_window);
    EXPECT_FALSE(readShowDetailsSetting());
    EXPECT_FALSE(readUiStateSetting());
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary("", kPlacementSetting, &data, &size));
    EXPECT_EQ(size, 44u);
    // GetProfileBinary hands over an array that the caller must free.
    delete[] data;

    const CRect saved = windowRect();
    // Without this move the final comparison would hold even if nothing were restored.
    m_window.MoveWindow(m_desktop.left + 10, m_desktop.top + 10, 200, 150);
    restoreWindowPlacement(m_window);
    EXPECT_EQ(windowRect(), saved);

    writeWindowSettings(true, true, m_window);
    EXPECT_TRUE(readShowDetailsSetting());
    EXPECT_TRUE(readUiStateSetting());
}

TEST_F(WindowSettingsTest, OnlyTheNormalRectangleIsRestoredNotTheShowState)
{
    const CRect normal(m_desktop.left + 30, m_desktop.top + 40, m_desktop.left + 430, m_desktop.top + 340);
    writePlacement(normal, SW_SHOWMAXIMIZED);
    restoreWindowPlacement(m_window);
    EXPECT_EQ(windowRect(), normal);
    EXPECT_FALSE(m_window.IsZoomed());
    EXPECT_FALSE(m_window.IsWindowVisible()) << "visibility is not the placement's business";
}

TEST_F(WindowSettingsTest, AnOffScreenRectangleIsCentredWhereTheWindowStands)
{
    // Taken before the restore, because the expected centre is that of the window's old position.
    const CRect before = windowRect();
    writePlacement(
        CRect(m_desktop.right + 100, m_desktop.bottom + 100, m_desktop.right + 500, m_desktop.bottom + 300));
    restoreWindowPlacement(m_window);
    const int cx = (before.left + before.right) / 2;
    const int cy = (before.top + before.bottom) / 2;
    // The saved rectangle is 400 x 200, so it runs from left + 70, top + 90 to left + 470, top +
    // 290 on the desktop.
    EXPECT_EQ(windowRect(), CRect(cx - 200, cy - 100, cx + 200, cy + 100));
}

TEST_F(WindowSettingsTest, APlacementShorterThan44BytesIsIgnored)
{
    const CRect before = windowRect();
    // The rectangle itself would be acceptable, so only the record's length can keep the window in
    // place.
    writePlacement(CRect(m_desktop.left, m_desktop.top, m_desktop.left + 500, m_desktop.top + 400),
                   SW_SHOWNORMAL, 43);
    restoreWindowPlacement(m_window);
    EXPECT_EQ(windowRect(), before);
}

TEST_F(WindowSettingsTest, ARectangleNoWindowCouldHaveHadIsIgnoredAsAMissingOne)
{
    const CRect before = windowRect();
    const RECT cases[] = {
        {100, 100, 100, 100},                 // empty: it would make a window of a pixel
        {500, 400, 100, 100},                 // inverted
        {-2147483647 - 1, 0, 2147483647, 10}, // across the whole integer range
        {2147483000, 2147483000, 2147483600, 2147483400},
    };
    for (const RECT& normal : cases) {
        SCOPED_TRACE(testing::Message() << normal.left << "," << normal.top);
        writePlacement(normal);
        restoreWindowPlacement(m_window);
        EXPECT_EQ(windowRect(), before);
    }
}

TEST_F(WindowSettingsTest, AFailingStepRaisesAndTheLaterWritesDoNotHappen)
{
    writeInt(kShowDetailsSetting, 1);
    writeInt(kUiStateSetting, 1);
    ASSERT_TRUE(
        AfxGetApp()->WriteProfileBinary("", kPlacementSetting, reinterpret_cast<const BYTE*>("old"), 3));
    CWnd gone;
    ASSERT_TRUE(gone.CreateEx(0, nullptr, "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND handle = gone.m_hWnd;
    gone.DestroyWindow();
    gone.m_hWnd = handle; // a window that died under its object
    EXPECT_THROW(writeWindowSettings(false, false, gone), vekutils::win32_error);
    gone.m_hWnd = nullptr;
    EXPECT_FALSE(readShowDetailsSetting()) << "written before the failure";
    EXPECT_FALSE(readUiStateSetting());
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary("", kPlacementSetting, &data, &size));
    EXPECT_EQ(size, 3u) << "not written";
    delete[] data;

    // A store that cannot be read (a folder where its file should be) fails the first write, and
    // nothing else is tried.
    const auto store = SettingsFolder::config() / "kiv" / "registry" / "HKEY_CURRENT_USER.reg";
    ASSERT_TRUE(std::filesystem::remove(store));
    std::filesystem::create_directory(store);
    EXPECT_THROW(writeWindowSettings(true, true, m_window), vekutils::win32_error);
}

TEST_F(WindowSettingsTest, TheRestartEntryIsNamedAfterTheExecutableAndStartsItOnce)
{
    const std::string path = GetModuleFileNameText(nullptr);
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole string.
    const std::string name = path.substr(path.rfind('/') + 1);
    writeRestartEntry();

    HKEY runonce = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Runonce", 0,
                           KEY_READ, &runonce),
              ERROR_SUCCESS);
    DWORD type = 0;
    char data[512] = {};
    // Holds the buffer's capacity going in and the number of bytes stored coming out.
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueEx(runonce, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(runonce);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, path.size() + 1) << "with its terminating zero";
    EXPECT_EQ(std::string(data), path);
    EXPECT_TRUE(std::filesystem::exists(RunonceEntryPath(name))) << "the desktop's autostart entry";

    writeRestartEntry(); // again: the same value, no second one
    EXPECT_TRUE(std::filesystem::exists(RunonceEntryPath(name)));
}

} // namespace
