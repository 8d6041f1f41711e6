// The application object's steps one by one: the single-instance mutex, the resource library and
// its template override, the settings location, the help path, and help itself.

#include "adapter/NotifyMessages.h"
#include "app/Kiv2App.h"
#include "app/KivError.h"
#include "platform/ControlEndpoint.h"
#include "platform/HelpViewerProbe.h"
#include "platform/HtmlHelp.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Modules.h"
#include "platform/Mutex.h"
#include "platform/Resources.h"
#include "platform/ShellIcon.h"
#include "platform/TestInput.h"
#include "platform/Window.h"
#include "ui/main/KivDlg.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes the application object through its start-up and help steps with real mutexes, resource
// libraries, windows and help files. One static application serves all the fixture's tests, so its
// mutex, template number and paths carry over from test to test; SetUp only loads the shipped
// resource library again. SetUpTestSuite points the runtime and settings folders at a private
// place before that object is made. The program's own folder is read from /proc/self/exe, so the
// help file is found whatever the working directory is.
fs::path programFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

class Kiv2AppTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The instance mutex lives in a runtime folder of this test program's own.
        static const fs::path runtime = [] {
            // The process id keeps test programs that run at the same time from sharing a mutex or
            // settings.
            const fs::path folder =
                fs::temp_directory_path() / ("kiv-app-test-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
            return folder;
        }();
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The main dialog keeps its settings when it closes; they go to the same folder.
        ::setenv("XDG_CONFIG_HOME", (runtime / "config").c_str(), 1);
        // The first call builds the application, after both variables are set and before
        // AfxWinInit.
        app();
        static char name[] = "app_test_kiv2app";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
        MessageBoxSeam::enable();
    }
    static void TearDownTestSuite()
    {
        // With an error code the removal does not throw, so a leftover file cannot fail the suite.
        // The settings folder lies inside this one and goes with it.
        std::error_code ignored;
        fs::remove_all(fs::path(std::getenv("XDG_RUNTIME_DIR")), ignored);
    }

    static CKiv2App& app()
    {
        static CKiv2App application;
        return application;
    }

    // Each test starts with the shipped resource library, which has no texts of its own for the
    // application module's messages.
    void SetUp() override { app().LoadResourceLibrary(CKiv2App::kResourceLibraryName); }

    // The application's path is treated as malloc memory: the old block is released with free and
    // the new one allocated to match, with one byte more than the length for the closing zero.
    static void setHelpPath(const std::string& path)
    {
        std::free(const_cast<char*>(app().m_pszHelpFilePath));
        app().m_pszHelpFilePath = static_cast<const char*>(std::malloc(path.size() + 1));
        std::memcpy(const_cast<char*>(app().m_pszHelpFilePath), path.c_str(), path.size() + 1);
    }
};

TEST_F(Kiv2AppTest, OnlyOneInstanceHoldsTheMutex)
{
    const auto name = LoadStringText(AfxGetInstanceHandle(), 3074);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, "###KIV-3C94E1D7-58AF-4b2e-A61C-0D7B29F4E853###");

    HANDLE other = CreateMutex(nullptr, FALSE, name->c_str());
    ASSERT_NE(other, nullptr);
    // Makes sure the name was unused until now, so that the refusal below comes from this handle
    // alone.
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(app().CheckSingleInstance()) << "another instance holds the name";
    // The name lasts as long as some handle to it is open; without this close the application's
    // own attempt would be refused as well.
    CloseHandle(other);

    EXPECT_TRUE(app().CheckSingleInstance());
    HANDLE late = CreateMutex(nullptr, FALSE, name->c_str());
    ASSERT_NE(late, nullptr);
    // CreateMutex hands out a valid handle for an existing name too; only the last error tells the
    // two cases apart.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "the application holds the name until it ends";
    CloseHandle(late);
}

// Where there is no tray, a hidden window of the running instance could not be found again: a
// second start then asks it to show its window, through the endpoint that `kivctl show` uses.
TEST_F(Kiv2AppTest, ASecondStartShowsTheRunningInstancesWindowOnlyWhereThereIsNoTray)
{
    // Static because a window procedure is a plain function pointer, and a lambda that captures
    // cannot become one.
    static int shows = 0;
    WNDCLASS wc{};
    wc.lpszClassName = "KivRunningInstance";
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NFY_SHOW) {
            ++shows;
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    RegisterClass(&wc);
    HWND running =
        CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(running, nullptr);
    const UINT allowed[] = {WM_NFY_SHOW};
    ASSERT_TRUE(OpenControlEndpoint(running, allowed, 1));
    const auto name = LoadStringText(AfxGetInstanceHandle(), 3074);
    ASSERT_TRUE(name.has_value());
    // Takes the name, or joins it if the application still holds it from an earlier test; either
    // way InitInstance finds it in use.
    HANDLE held = CreateMutex(nullptr, FALSE, name->c_str());

    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        ShellIconSeam::setTrayAvailable(tray);
        shows = 0;
        // The start is refused in both rounds; the tray decides only whether the running window is
        // asked to show itself.
        EXPECT_FALSE(app().InitInstance());
        // The running window belongs to this same thread, so a request reaches its procedure only
        // when messages are pumped.
        AfxPumpMessages();
        EXPECT_EQ(shows, tray ? 0 : 1);
    }
    // Ends the override, so later tests do not inherit the last round's missing tray.
    ShellIconSeam::setTrayAvailable(std::nullopt);
    CloseHandle(held);
    CloseControlEndpoint();
    DestroyWindow(running);
}

TEST_F(Kiv2AppTest, TheResourceLibrarysTemplateOverride)
{
    struct Case
    {
        const char* module;
        int expected;
    };
    // In this order: a library without string 7000 keeps what an earlier one said.
    const Case cases[] = {
        {"kivres.so", 130},
        {"kiv_test_app_template_zero.so", 130},
        {"kiv_test_app_template_words.so", 130},
        {"kiv_test_app_template_padded.so", 150},
        {"kiv_test_app_override.so", 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        app().LoadResourceLibrary(c.module);
        EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandle(c.module));
        EXPECT_EQ(app().MainDialogTemplate(), c.expected);
    }
    // Each library replaced and freed the one before.
    EXPECT_EQ(GetModuleHandle("kiv_test_app_template_padded.so"), nullptr);
    EXPECT_EQ(GetModuleHandle("kivres.so"), nullptr);
}

TEST_F(Kiv2AppTest, AMissingResourceLibraryRaises2000WithItsName)
{
    try {
        app().LoadResourceLibrary("kiv-no-such-library.so");
        FAIL() << "the missing library was accepted";
    } catch (const kiv_error& e) {
        EXPECT_STREQ(e.what(), "The resource dll kiv-no-such-library.so could not be loaded.");
    }
}

TEST_F(Kiv2AppTest, TheSettingsLocationComesFromTheResourceLibrary)
{
    app().LoadResourceLibrary("kiv_test_app_override.so");
    // Reads from the current resource library, so the load has to come first. One text serves as
    // application name and profile name, another as registry key.
    app().ApplySettingsLocation();
    EXPECT_STREQ(app().m_pszAppName, "Test Utility");
    EXPECT_STREQ(app().m_pszRegistryKey, "Test Maker");
    EXPECT_STREQ(app().m_pszProfileName, "Test Utility");
}

TEST(HelpPath, EveryHlpBecomesChm)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // Every match is replaced, not just an ending: in the second row the folder old.HLP is renamed
    // along with the file. An empty path stays empty.
    const Case cases[] = {
        {"/opt/kiv/kiv.HLP", "/opt/kiv/kiv.chm"},
        {"/home/me/old.HLP/kiv.HLP", "/home/me/old.chm/kiv.chm"},
        {"/opt/kiv/kiv.hlp", "/opt/kiv/kiv.hlp"}, // exactly upper case only
        {"/a.HLP.HLP", "/a.chm.chm"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKiv2App::HelpPathFromDefault(c.path), c.expected) << c.path;
    }
}

TEST_F(Kiv2AppTest, TheDefaultHelpPathIsTheProgramsWithChm)
{
    app().ApplyHelpPath();
    // The name follows the running executable, hence this test program's name and not kiv.chm.
    EXPECT_EQ(fs::path(app().m_pszHelpFilePath), programFolder() / "app_test_kiv2app.chm");
}

TEST_F(Kiv2AppTest, HelpWithoutItsFileRaises2006WithThePath)
{
    // The second path exists but is a folder, so being present is not enough to count as the help
    // file.
    for (const std::string& path : {std::string("/nonexistent/kiv.chm"), programFolder().string()}) {
        setHelpPath(path);
        try {
            app().OnAppHelp();
            FAIL() << path << " was taken for the help file";
        } catch (const kiv_error& e) {
            EXPECT_EQ(std::string(e.what()), "The HTML Help file " + path + " could not be found.");
        }
    }
}

TEST_F(Kiv2AppTest, AFileTheViewerCannotShowRaises2007)
{
    // An existing ordinary file gets past the check that raises 2006, so the failure has to come
    // from the viewer.
    const fs::path notHelp = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "not-help.chm";
    {
        FILE* file = std::fopen(notHelp.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("not a compiled help file\n", file);
        // Closed before help is asked for, so that the text is on disk when the viewer opens the
        // file.
        std::fclose(file);
    }
    setHelpPath(notHelp.string());
    try {
        app().OnAppHelp();
        FAIL() << "the viewer showed a file that is not a help file";
    } catch (const kiv_error& e) {
        EXPECT_STREQ(e.what(), "Failed to display HTML help.");
    }
}

TEST_F(Kiv2AppTest, HelpInTheMainWindowOpensTheViewerOnTheShippedFile)
{
    const fs::path help = programFolder() / "kiv.chm";
    ASSERT_TRUE(fs::exists(help)) << "the build compiles " << help;
    setHelpPath(help.string());

    // Returns the simulated adapter to its initial state before the dialog opens its session on
    // it.
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    {
        CKivDlg dialog;
        ASSERT_TRUE(dialog.Create(CKivDlg::kStandardTemplate));
        app().m_pMainWnd = &dialog;

        // F1 becomes ID_HELP, which the dialog leaves to the application object.
        ASSERT_TRUE(SendKeyInput(dialog.GetDlgItemHandle(CKivDlg::kRefreshButton), VK_F1));
        AfxPumpMessages(); // the viewer becomes the active window
        const HelpViewerProbe viewer(GetForegroundWindow());
        EXPECT_TRUE(viewer.isViewer());
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_EQ(viewer.windowTitle(), "Kiv Help");
        EXPECT_TRUE(MessageBoxSeam::takeCalls().empty());

        // Cleared while the dialog still exists: the dialog is local to this block, but the
        // application object lives on.
        app().m_pMainWnd = nullptr;
        dialog.DestroyWindow();
        EXPECT_FALSE(viewer.isViewer()) << "the viewer goes with its owner";
    }
    // Closes any viewer still open if the check above failed; the adapter is reset only after the
    // dialog is gone.
    HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    qalSimReset();
}

} // namespace
