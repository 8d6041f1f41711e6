// The application object: the process runner, the default names and paths, the profile functions
// and the end of the desktop session.

#include "TempFolder.h"

#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The settings of this test live in a folder of its own, chosen before anything reads the store;
// it goes when the test program ends.
const test_support::TempFolder g_configFolder("kiv-winapp-test");
// This relies on g_configFolder being defined above it: objects at namespace scope in one
// translation unit initialise in the order of their definitions, so the folder exists when the
// lambda exports its path.
const std::string g_configHome = [] {
    setenv("XDG_CONFIG_HOME", g_configFolder.string().c_str(), 1);
    return g_configFolder.string();
}();

// Both handlers of CSessionWnd append here and nothing clears it by itself, so the test empties it
// before each simulated session end.
std::vector<std::string> g_log;

class CSessionWnd : public CWnd
{
public:
    // Turned round into the answer to the query: FALSE lets the session end, TRUE objects to it.
    BOOL refuse = FALSE;
    BOOL OnQueryEndSession()
    {
        g_log.push_back("query");
        return !refuse;
    }
    void OnEndSession(BOOL ending) { g_log.push_back(ending ? "end" : "goes on"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSessionWnd, CWnd)
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
END_MESSAGE_MAP()

// Runs like a dialog-based program: InitInstance does everything and answers FALSE.
class CTestApp : public CWinApp
{
public:
    // Chooses between the two kinds of run. TRUE also makes InitInstance post a quit message and
    // ExitInstance answer 50 instead of 0.
    bool returnTrueFromInit = false;
    bool initApplicationFails = false;
    // A copy of the handle, kept so that a test can still ask about the window after the run has
    // destroyed it.
    HWND mainWindow = nullptr;
    int exitInstanceCalls = 0;
    std::string helpPathSeen, appNameSeen, exeNameSeen, commandLineSeen;

    BOOL InitApplication() override { return initApplicationFails ? FALSE : CWinApp::InitApplication(); }
    BOOL InitInstance() override
    {
        // A null pointer is stored as an empty string, because a std::string must not be built
        // from null.
        helpPathSeen = m_pszHelpFilePath ? m_pszHelpFilePath : "";
        appNameSeen = m_pszAppName ? m_pszAppName : "";
        exeNameSeen = m_pszExeName ? m_pszExeName : "";
        commandLineSeen = m_lpCmdLine ? m_lpCmdLine : "";
        m_pMainWnd = &m_window;
        m_window.CreateEx(0, "KivWidget", "main", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr);
        mainWindow = m_window.m_hWnd;
        // Posted before the message loop starts, so the loop ends by itself. The 5 differs from
        // the 50 of ExitInstance, which shows whose value the run returns.
        if (returnTrueFromInit)
            PostQuitMessage(5);
        return returnTrueFromInit ? TRUE : FALSE;
    }
    int ExitInstance() override
    {
        ++exitInstanceCalls;
        // The base class does its own work here, but its result is dropped in favour of the fixed
        // values below.
        CWinApp::ExitInstance();
        return returnTrueFromInit ? 50 : 0;
    }
    CWnd m_window;
};

CTestApp theApp;

// The result points into the strings of storage, so storage must outlive it and stay unchanged.
// Three strings give four entries, the last being the null that ends an argv; the count passed to
// AfxWinMain leaves it out.
std::vector<char*> args(std::vector<std::string>& storage)
{
    std::vector<char*> out;
    for (std::string& s : storage)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

class WinAppRun : public ::testing::Test
{
protected:
    // theApp is one object for the whole program, so the switches and the count of an earlier test
    // would otherwise carry over. The strings seen need no reset, as InitInstance overwrites them.
    void SetUp() override
    {
        theApp.returnTrueFromInit = false;
        theApp.initApplicationFails = false;
        theApp.exitInstanceCalls = 0;
    }
};

TEST_F(WinAppRun, ARunWhoseInitInstanceDeclinesDestroysTheMainWindowAndAnswersExitInstance)
{
    std::vector<std::string> storage{"/opt/kiv/kiv", "--scenario", "quiet"};
    std::vector<char*> argv = args(storage);
    EXPECT_EQ(AfxWinMain(3, argv.data()), 0);
    EXPECT_EQ(theApp.exitInstanceCalls, 1);
    EXPECT_FALSE(IsWindow(theApp.mainWindow));
    EXPECT_EQ(theApp.commandLineSeen, "--scenario quiet");

    // The names come from the executable itself (the module), not from argv[0].
    std::string exe = GetModuleFileNameText(nullptr);
    // A path without a slash works too: npos + 1 wraps to 0 and the whole name is taken.
    std::string stem = exe.substr(exe.find_last_of('/') + 1);
    EXPECT_EQ(theApp.exeNameSeen, stem);
    EXPECT_EQ(theApp.appNameSeen, stem) << "no name given: the executable's";
    EXPECT_EQ(theApp.helpPathSeen, exe + ".HLP") << "the module path with the help extension";
}

TEST_F(WinAppRun, ARunWhoseInitInstanceAcceptsRunsTheLoopUntilQuit)
{
    theApp.returnTrueFromInit = true;
    std::vector<std::string> storage{"kiv"};
    std::vector<char*> argv = args(storage);
    EXPECT_EQ(AfxWinMain(1, argv.data()), 50);
    EXPECT_EQ(theApp.exitInstanceCalls, 1);
}

TEST_F(WinAppRun, AFailingInitApplicationGivesMinusOne)
{
    theApp.initApplicationFails = true;
    std::vector<std::string> storage{"kiv"};
    std::vector<char*> argv = args(storage);
    EXPECT_EQ(AfxWinMain(1, argv.data()), -1);
    // The run stops before ExitInstance, so there is no clean-up call to count.
    EXPECT_EQ(theApp.exitInstanceCalls, 0);
}

TEST(WinApp, ProfileValuesLiveUnderTheRegistryKeyAndTheApplicationName)
{
    // The name is heap memory from the C allocator, so it is released with free and replaced by a
    // strdup copy, never by a literal.
    free(const_cast<char*>(theApp.m_pszAppName));
    theApp.m_pszAppName = strdup("Kiv Test");
    theApp.SetRegistryKey("Kiv Company");
    EXPECT_STREQ(theApp.m_pszProfileName, "Kiv Test");

    EXPECT_EQ(theApp.GetProfileInt("", "UiState", 1), 1u) << "absent: the default";
    // The value written differs from the default passed when reading it back, so a lost write
    // would show as 1.
    EXPECT_TRUE(theApp.WriteProfileInt("", "UiState", 0));
    EXPECT_EQ(theApp.GetProfileInt("", "UiState", 1), 0u);
    EXPECT_TRUE(theApp.WriteProfileInt("Notifications", "3077", 1));
    EXPECT_EQ(theApp.GetProfileInt("Notifications", "3077", 0), 1u);

    // The bytes run 0, 3, 6 up to 129, so a zero byte and values above 127 must both survive
    // storage.
    BYTE placement[44];
    for (int i = 0; i < 44; ++i)
        placement[i] = static_cast<BYTE>(i * 3);
    EXPECT_TRUE(theApp.WriteProfileBinary("", "Placement", placement, sizeof placement));
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(theApp.GetProfileBinary("", "Placement", &data, &size));
    ASSERT_EQ(size, 44u);
    EXPECT_EQ(std::memcmp(data, placement, 44), 0);
    // The caller owns the returned array and must release it with delete[].
    delete[] data;
    // data still holds the released pointer and size still holds 44 here, so the checks below
    // prove that a failed read resets both.
    EXPECT_FALSE(theApp.GetProfileBinary("", "Missing", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    // The values really are in the settings store's file, under Software\<key>\<app>.
    std::ifstream file(g_configHome + "/kiv/registry/HKEY_CURRENT_USER.reg");
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The closing bracket pins the end of the key name, so a longer name or a deeper key would not
    // match.
    EXPECT_NE(content.find("Software\\Kiv Company\\Kiv Test]"), std::string::npos) << content;
    std::filesystem::remove_all(g_configHome);
}

TEST(WinApp, TheEndOfTheSessionAsksTheMainWindowAndThenTellsIt)
{
    CSessionWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "KivWidget", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    theApp.m_pMainWnd = &wnd;
    g_log.clear();
    EXPECT_TRUE(AfxSimulateEndSession());
    EXPECT_EQ(g_log, (std::vector<std::string>{"query", "end"}));
    g_log.clear();
    wnd.refuse = TRUE;
    EXPECT_FALSE(AfxSimulateEndSession());
    EXPECT_EQ(g_log, (std::vector<std::string>{"query", "goes on"}));
    theApp.m_pMainWnd = nullptr;
}

TEST(WinApp, AMainWindowThatDiesIsNoLongerTheMainWindow)
{
    {
        // No window is ever created for this object, so its destruction alone has to clear the
        // application's pointer.
        CWnd wnd;
        theApp.m_pMainWnd = &wnd;
        EXPECT_EQ(AfxGetMainWnd(), &wnd);
    }
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST(WinApp, MessageBoxesAreCaptionedWithTheApplicationName)
{
    MessageBoxSeam::enable();
    free(const_cast<char*>(theApp.m_pszAppName));
    theApp.m_pszAppName = strdup("Kiv Caption");
    // One answer is queued for two boxes. The first takes IDNO; the second falls back to its
    // default, the second button of OK and Cancel.
    MessageBoxSeam::answerNext(IDNO);
    EXPECT_EQ(AfxMessageBox("Really?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox("Next", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL)
        << "unanswered: the default button";
    std::vector<MessageBoxCall> calls = MessageBoxSeam::takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, "Kiv Caption");
    EXPECT_EQ(calls[0].text, "Really?");
    EXPECT_EQ(calls[0].type, MB_YESNO | MB_ICONQUESTION);
    MessageBoxSeam::disable();
}

} // namespace
