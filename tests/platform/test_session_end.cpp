// SIGTERM ends the session for the program as logging off does on Windows: its main window hears
// WM_QUERYENDSESSION and WM_ENDSESSION, and then the process ends by the signal. The program is
// this test program itself, started again as a child that runs one of the SessionEndChild cases.

#include "ReadFile.h"
#include "TempFolder.h"

#include "platform/MessageQueue.h"
#include "platform/WinApp.h"
#include "platform/Window.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char kLogVariable[] = "KIV_SESSION_END_LOG";

using test_support::readFile;

void note(const std::string& line)
{
    std::ofstream(std::getenv(kLogVariable), std::ios::app) << line << "\n";
}

LRESULT mainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION) {
        note("WM_QUERYENDSESSION");
        return TRUE;
    }
    if (message == WM_ENDSESSION) {
        note("WM_ENDSESSION " + std::to_string(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// ---- The child's side ------------------------------------------------------------------------------

// Starts the toolkit with a main window, says so, and then either delivers messages or (stuck)
// does not, until a signal ends it.
void runChild(bool stuck)
{
    static char name[] = "test_session_end";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(AfxWinInit(1, argv));
    CWinApp app("session end");
    WNDCLASS wc{};
    wc.lpfnWndProc = &mainWindowProc;
    wc.lpszClassName = "KivSessionEndMain";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND main = CreateWindowEx(0, "KivSessionEndMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(main, nullptr);
    app.m_pMainWnd = CWnd::FromHandle(main);
    note("ready");
    for (int i = 0; i < 3000; ++i) {
        if (!stuck)
            AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    note("not ended");
}

TEST(SessionEndChild, Delivering)
{
    if (!std::getenv(kLogVariable))
        GTEST_SKIP() << "runs as the child of SessionEnd cases";
    runChild(false);
}

TEST(SessionEndChild, Stuck)
{
    if (!std::getenv(kLogVariable))
        GTEST_SKIP() << "runs as the child of SessionEnd cases";
    runChild(true);
}

// ---- The parent's side ------------------------------------------------------------------------------

class SessionEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv(kLogVariable))
            GTEST_SKIP() << "this is the child";
        m_temp.emplace("kiv-session-end");
        m_folder = m_temp->path();
    }

    // Starts the child case, waits until it is ready, sends SIGTERM, and returns how it ended.
    int terminate(const std::string& childCase)
    {
        const fs::path log = m_folder / "log";
        pid_t child = fork();
        if (child == 0) {
            setenv(kLogVariable, log.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
            std::string filter = "--gtest_filter=SessionEndChild." + childCase;
            execl("/proc/self/exe", "test_session_end", filter.c_str(), static_cast<char*>(nullptr));
            _exit(126);
        }
        for (int i = 0; i < 1000 && readFile(log).find("ready") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_NE(readFile(log).find("ready"), std::string::npos) << "the child started";
        kill(child, SIGTERM);
        int status = 0;
        // A child that ignored the signal would end by itself after 30 s, saying so.
        waitpid(child, &status, 0);
        return status;
    }

    std::optional<test_support::TempFolder> m_temp; // none in the child
    fs::path m_folder;
};

TEST_F(SessionEnd, SigtermEndsTheSessionAndThenTheProcess)
{
    int status = terminate("Delivering");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(readFile(m_folder / "log"), "ready\nWM_QUERYENDSESSION\nWM_ENDSESSION 1\n");
}

TEST_F(SessionEnd, AStuckProgramStillEndsBySigterm)
{
    int status = terminate("Stuck");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(readFile(m_folder / "log"), "ready\n");
}

} // namespace
