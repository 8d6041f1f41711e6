// kivctl as the user runs it: it shows or ends the running Kiv through the control endpoint, and
// its exit code tells when no Kiv runs, when it was asked for something it does not know, and
// when the running Kiv takes neither request.

#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "Toolkit.h"

#include "adapter/NotifyMessages.h"
#include "platform/ControlEndpoint.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new test_support::Toolkit("app_test_kivctl"));

std::vector<UINT> g_received;

LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        g_received.push_back(message);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class KivctlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = &windowProc;
        wc.lpszClassName = "KivctlTestWindow";
        RegisterClass(&wc); // the second time it is there already
        m_window = CreateWindowEx(0, "KivctlTestWindow", "", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        g_received.clear();
    }
    void TearDown() override
    {
        CloseControlEndpoint();
        DestroyWindow(m_window);
        AfxPumpMessages();
    }

    // kivctl's exit code for `arguments`.
    static int run(const std::string& arguments)
    {
        const fs::path kivctl = fs::read_symlink("/proc/self/exe").parent_path() / "kivctl";
        const int status = std::system((kivctl.string() + " " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const test_support::TempFolder m_runtime{"kiv-kivctl"};
    const test_support::ScopedEnvironment m_runtimeDir{"XDG_RUNTIME_DIR", m_runtime.string()};
    HWND m_window = nullptr;
};

TEST_F(KivctlTest, PostsShowAndExitToTheRunningKiv)
{
    ASSERT_TRUE(fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / "kivctl"))
        << "the build puts kivctl beside the tests";
    EXPECT_EQ(run("show"), 1) << "no Kiv runs";
    const UINT allowed[] = {WM_NFY_EXIT, WM_NFY_SHOW};
    ASSERT_TRUE(OpenControlEndpoint(m_window, allowed, std::size(allowed)));
    EXPECT_EQ(run("show"), 0);
    EXPECT_EQ(run("exit"), 0);
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("restart"), 2);
    AfxPumpMessages();
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_NFY_SHOW, WM_NFY_EXIT}));

    // A Kiv that takes neither request is reported as such.
    UINT none = 0;
    ASSERT_TRUE(OpenControlEndpoint(m_window, &none, 0));
    EXPECT_EQ(run("exit"), 3);
}

} // namespace
