// The control endpoint: other processes of the user post the allowed messages to the window, and
// nothing else gets through: other messages, other users (by the folder and by the peer's
// credentials), requests that make no sense, a second holder.

#include "ChildProcess.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "Toolkit.h"

#include "platform/ControlEndpoint.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef SECBIT_NO_SETUID_FIXUP
#define SECBIT_NO_SETUID_FIXUP (1 << 2)
#endif

namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_userInterface =
    ::testing::AddGlobalTestEnvironment(new test_support::Toolkit("test_control_endpoint"));

// The main window's two messages that other processes may post.
constexpr UINT kExit = 0x1408;
constexpr UINT kShow = 0x1409;
constexpr UINT kAllowed[] = {kExit, kShow};

struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;

LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        g_received.push_back({message, wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs a child that does `work` and exits with its result.
template <class Work>
int inChild(Work work)
{
    pid_t child = fork();
    if (child == 0)
        _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends `request` as it is to the socket at `path` and returns the answer line (or what came
// before the connection closed).
std::string rawRequest(const std::string& request, const std::string& path = ControlEndpointPath())
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(fd);
        return error == EACCES ? "no access" : "no connection";
    }
    if (!request.empty())
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char c;
    while (recv(fd, &c, 1, 0) == 1 && c != '\n')
        answer += c;
    close(fd);
    return answer;
}

class ControlEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &windowProc;
            wc.lpszClassName = "KivEndpointTestWindow";
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        m_window = CreateWindowEx(0, "KivEndpointTestWindow", "", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        g_received.clear();
    }
    void TearDown() override
    {
        CloseControlEndpoint();
        DestroyWindow(m_window);
        AfxPumpMessages();
    }

    bool open() { return OpenControlEndpoint(m_window, kAllowed, std::size(kAllowed)); }

    const test_support::TempFolder m_temp{"kiv-endpoint"};
    const fs::path m_runtime = m_temp.path();
    const test_support::ScopedEnvironment m_runtimeDir{"XDG_RUNTIME_DIR", m_runtime.string()};
    HWND m_window = nullptr;
};

TEST_F(ControlEndpointTest, TheUsersOtherProcessesPostTheAllowedMessages)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(ControlEndpointPath(), (m_runtime / "kiv" / "kiv.sock").string());
    struct stat info
    {};
    ASSERT_EQ(stat((m_runtime / "kiv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(ControlEndpointPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // From another process, as kivctl does it.
    EXPECT_EQ(inChild([] { return static_cast<int>(PostToControlEndpoint(kShow)); }), 0);
    EXPECT_EQ(PostToControlEndpoint(kExit), ERROR_SUCCESS);
    EXPECT_TRUE(g_received.empty()) << "posted to the window's queue, delivered by its thread";
    AfxPumpMessages();
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, kShow);
    EXPECT_EQ(g_received[1].message, kExit);
    EXPECT_EQ(g_received[0].wParam, 0u);
    EXPECT_EQ(g_received[0].lParam, 0);
}

TEST_F(ControlEndpointTest, OtherMessagesAndBadRequestsAreRefused)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(PostToControlEndpoint(0x1407), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(PostToControlEndpoint(WM_CLOSE), ERROR_NOT_SUPPORTED);
    struct Case
    {
        const char* request;
        const char* answer;
    };
    const Case cases[] = {
        {"POST 5129\n", "OK"},   {"POST 0x1409\n", "BAD"}, {"POST +5129\n", "BAD"},
        {"POST 5129 \n", "BAD"}, {"post 5129\n", "BAD"},   {"POST 4294972425\n", "BAD"}, // 2^32 + 5129
        {"POST \n", "BAD"},      {"SEND 5129\n", "BAD"},   {"POST 5129", "BAD"}, // never ends its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(rawRequest(c.request), c.answer);
    }
    std::string flood(100000, 'x');
    EXPECT_EQ(rawRequest(flood), "BAD");
    AfxPumpMessages();
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, kShow);
}

TEST_F(ControlEndpointTest, ASilentClientDoesNotStopTheNextOne)
{
    ASSERT_TRUE(open());
    int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, ControlEndpointPath().c_str());
    ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_SUCCESS);
    close(silent);
}

TEST_F(ControlEndpointTest, WithoutAnEndpointThereIsNoInstance)
{
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(open());
    CloseControlEndpoint();
    EXPECT_FALSE(fs::exists(ControlEndpointPath()));
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_FILE_NOT_FOUND);

    // A socket left behind by a process that died answers nobody, and is replaced.
    int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, ControlEndpointPath().c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(open());
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_SUCCESS);
}

TEST_F(ControlEndpointTest, TheWindowGoneIsReported)
{
    ASSERT_TRUE(open());
    DestroyWindow(m_window);
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(OpenControlEndpoint(m_window, kAllowed, 2));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(ControlEndpointTest, OneProcessHoldsTheEndpoint)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    HWND window = m_window;
    const pid_t holderPid = fork();
    ASSERT_GE(holderPid, 0);
    if (holderPid == 0) {
        // Only the endpoint's own code runs here: no toolkit after fork.
        close(ready[0]);
        char ok = OpenControlEndpoint(window, kAllowed, 2) ? '1' : '0';
        [[maybe_unused]] ssize_t n = write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    test_support::ChildProcess holder(holderPid);
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ok, '1');
    EXPECT_FALSE(open());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(fs::exists(ControlEndpointPath())) << "the holder's socket stays";

    // Its holder killed, the endpoint is free again.
    holder.killAndReap();
    ASSERT_TRUE(open());
    EXPECT_EQ(PostToControlEndpoint(kShow), ERROR_SUCCESS);
}

TEST_F(ControlEndpointTest, TheFolderMustBeTheUsersOwn)
{
    // One of ours that others may enter is closed to them.
    fs::create_directory(m_runtime / "kiv");
    chmod((m_runtime / "kiv").c_str(), 0755);
    ASSERT_TRUE(open());
    struct stat info
    {};
    ASSERT_EQ(stat((m_runtime / "kiv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    CloseControlEndpoint();

    // A link to somewhere else is not used.
    fs::remove_all(m_runtime / "kiv");
    fs::create_directory(m_runtime / "elsewhere");
    fs::create_directory_symlink(m_runtime / "elsewhere", m_runtime / "kiv");
    EXPECT_FALSE(open());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_empty(m_runtime / "elsewhere"));
}

TEST_F(ControlEndpointTest, OtherUsersAreRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ASSERT_TRUE(open());
    constexpr uid_t kNobody = 65534;
    // The socket of this user's endpoint, found before the child becomes someone else (whose own
    // endpoint would be elsewhere).
    const std::string path = ControlEndpointPath();
    // Another user cannot reach the socket through the private folder.
    int viaFolder = inChild([&] {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            return 100;
        return rawRequest("POST 5129\n", path) == "no access" ? 0 : 1;
    });
    EXPECT_EQ(viaFolder, 0);
    // One who gets past the folder anyway (here: by keeping the right to read any file) is refused
    // by the credentials it connects with.
    int viaCredentials = inChild([&] {
        if (prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP, 0, 0, 0) != 0)
            return 101;
        if (seteuid(kNobody) != 0)
            return 100;
        std::string answer = rawRequest("POST 5129\n", path);
        return answer == "DENIED" ? 0 : answer == "no access" ? 101 : 1;
    });
    if (viaCredentials == 101)
        GTEST_SKIP() << "cannot keep the right to read any file across seteuid here";
    EXPECT_EQ(viaCredentials, 0);
    AfxPumpMessages();
    EXPECT_TRUE(g_received.empty());
}

} // namespace
