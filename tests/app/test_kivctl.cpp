// kivctl as the user runs it: it shows or ends the running Kiv through the control endpoint, and
// its exit code tells when no Kiv runs, when it was asked for something it does not know, and
// when the running Kiv takes neither request.

#include "MessageRecorder.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "Toolkit.h"

#include "adapter/NotifyMessages.h"
#include "platform/ControlEndpoint.h"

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

class KivctlTest : public ::testing::Test
{
protected:
    void TearDown() override { CloseControlEndpoint(); }

    // The messages that reached the window, in order.
    std::vector<UINT> received()
    {
        std::vector<UINT> messages;
        for (const RecordedMessage& m : m_window.drain())
            messages.push_back(m.message);
        return messages;
    }

    // The build puts kivctl beside the tests.
    static fs::path kivctl() { return fs::read_symlink("/proc/self/exe").parent_path() / "kivctl"; }
    // kivctl's exit code for `arguments`.
    static int run(const std::string& arguments)
    {
        const int status = std::system((kivctl().string() + " " + arguments + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const test_support::TempFolder m_runtime{"kiv-kivctl"};
    const test_support::ScopedEnvironment m_runtimeDir{"XDG_RUNTIME_DIR", m_runtime.string()};
    MessageRecorder m_window;
};

TEST_F(KivctlTest, PostsShowAndExitToTheRunningKiv)
{
    ASSERT_TRUE(fs::exists(kivctl()));
    EXPECT_EQ(run("show"), 1) << "no Kiv runs";
    const UINT allowed[] = {WM_NFY_EXIT, WM_NFY_SHOW};
    ASSERT_TRUE(OpenControlEndpoint(m_window.hwnd(), allowed, std::size(allowed)));
    EXPECT_EQ(run("show"), 0);
    EXPECT_EQ(run("exit"), 0);
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("restart"), 2);
    EXPECT_EQ(received(), (std::vector<UINT>{WM_NFY_SHOW, WM_NFY_EXIT}));

    // A Kiv that takes neither request is reported as such.
    UINT none = 0;
    ASSERT_TRUE(OpenControlEndpoint(m_window.hwnd(), &none, 0));
    EXPECT_EQ(run("exit"), 3);
}

} // namespace
