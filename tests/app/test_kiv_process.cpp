// The real program, started from the build as a child process on Qt's offscreen platform, with
// runtime, settings and state folders of its own: without its resource library it ends with
// code 127; a second instance ends at once with code 0 while the first runs on. Every fatal exit
// says what ended it on standard error, and the simulated adapter keeps a refused state file.

#include "ReadFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// How long a child may take for what it is expected to do; only a guard against hanging.
constexpr auto kPatience = 60s;

fs::path programFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

class ProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"run", "config", "state", "home", "machine", "bin"}) {
            fs::create_directories(m_root / folder);
        }
        fs::permissions(m_root / "run", fs::perms::owner_all, fs::perm_options::replace);
    }

    void TearDown() override
    {
        for (pid_t pid : m_children) {
            if (::kill(pid, SIGKILL) == 0) {
                ::waitpid(pid, nullptr, 0);
            }
        }
    }

    std::vector<std::string> environment() const
    {
        std::vector<std::string> env = {
            "QT_QPA_PLATFORM=offscreen",
            "XDG_RUNTIME_DIR=" + (m_root / "run").string(),
            "XDG_CONFIG_HOME=" + (m_root / "config").string(),
            "XDG_STATE_HOME=" + (m_root / "state").string(),
            "XDG_CACHE_HOME=" + (m_root / "home" / ".cache").string(),
            "HOME=" + (m_root / "home").string(),
            "KIV_MACHINE_REGISTRY=" + (m_root / "machine").string(),
        };
        if (const char* path = std::getenv("PATH")) {
            env.push_back(std::string("PATH=") + path);
        }
        return env;
    }

    pid_t start(const fs::path& program)
    {
        std::vector<std::string> env = environment();
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string path = program.string();
        char* argv[] = {path.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = (m_root / "output.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(error, 0) << "cannot start " << path;
        if (error == 0) {
            m_children.push_back(pid);
        }
        return error == 0 ? pid : -1;
    }

    // The child's exit code, or nothing when it is still running after `patience`.
    std::optional<int> exitCode(pid_t pid, std::chrono::steady_clock::duration patience = kPatience)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                std::erase(m_children, pid);
                if (WIFEXITED(status)) {
                    return WEXITSTATUS(status);
                }
                ADD_FAILURE() << "the program died of signal " << WTERMSIG(status)
                              << "; it said: " << output();
                return -1000;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    // The program's first main window is up once its adapter session has started the simulated
    // adapter's control socket in the runtime folder.
    bool waitUntilRunning(pid_t pid)
    {
        const fs::path socket = m_root / "run" / "kiv" / ("qalsim-" + std::to_string(pid) + ".sock");
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(socket)) {
                return true;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(m_children, pid);
                ADD_FAILURE() << "the first instance ended early; it said: " << output();
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Runs qalsim against the program `pid` with the program's environment; its output.
    std::string qalsim(pid_t pid, const std::string& arguments) const
    {
        std::string command = "env -i";
        for (const std::string& entry : environment()) {
            command += " '" + entry + "'";
        }
        command += " '" + (programFolder() / "qalsim").string() + "' --pid " + std::to_string(pid) + " " +
                   arguments + " 2>&1";
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                text.append(buffer, n);
            }
            ::pclose(pipe);
        }
        return text;
    }

    std::string output() const { return test_support::readFile(m_root / "output.txt"); }

    const test_support::TempFolder m_temp{"kiv-process-test"};
    const fs::path m_root = m_temp.path();
    std::vector<pid_t> m_children;
};

// True when the system's library search path offers a resource library that the program could
// load instead of its own.
bool systemOffersResourceLibrary()
{
    for (const char* folder :
         {"/lib", "/usr/lib", "/lib64", "/usr/lib64", "/usr/local/lib", "/lib/x86_64-linux-gnu",
          "/usr/lib/x86_64-linux-gnu", "/usr/local/lib/x86_64-linux-gnu"}) {
        if (fs::exists(fs::path(folder) / "kivres.so")) {
            return true;
        }
    }
    if (FILE* cache = ::popen("/sbin/ldconfig -p 2>/dev/null", "r")) {
        char line[1024];
        bool found = false;
        while (std::fgets(line, sizeof line, cache) != nullptr) {
            found = found || std::string(line).find("kivres.so") != std::string::npos;
        }
        ::pclose(cache);
        return found;
    }
    return false;
}

// Copies a program of the build so that it no longer finds the build's folder: the build's run
// path names that folder beside "$ORIGIN", and every mention of it is overwritten, byte for byte,
// with a folder that does not exist.
void copyOutOfTheBuild(const fs::path& from, const fs::path& to)
{
    std::string bytes;
    {
        FILE* in = std::fopen(from.c_str(), "rb");
        ASSERT_NE(in, nullptr) << from;
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
            bytes.append(buffer, n);
        }
        std::fclose(in);
    }
    const std::string folder = programFolder().string();
    const std::string nowhere = "/" + std::string(folder.size() - 1, 'x');
    for (std::size_t at = bytes.find(folder); at != std::string::npos; at = bytes.find(folder, at)) {
        bytes.replace(at, folder.size(), nowhere);
    }
    FILE* out = std::fopen(to.c_str(), "wb");
    ASSERT_NE(out, nullptr) << to;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
    fs::permissions(to, fs::perms::owner_all);
}

TEST_F(ProcessTest, WithoutTheResourceLibraryTheProgramEndsWith127)
{
    ASSERT_FALSE(systemOffersResourceLibrary()) << "a kivres.so on the system's search path spoils this test";
    for (const char* file : {"kiv", "libqalapi.so"}) {
        copyOutOfTheBuild(programFolder() / file, m_root / "bin" / file);
    }
    ASSERT_FALSE(fs::exists(m_root / "bin" / "kivres.so"));

    const pid_t pid = start(m_root / "bin" / "kiv");
    ASSERT_GT(pid, 0);
    const auto code = exitCode(pid);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 127) << output();
    // The code is the program's own, not the loader's for a missing library: the program got as
    // far as its single-instance check, whose named mutex lives in the runtime folder.
    EXPECT_EQ(output().find("error while loading shared libraries"), std::string::npos) << output();
    EXPECT_TRUE(fs::exists(m_root / "run" / "kiv") && !fs::is_empty(m_root / "run" / "kiv"));
}

TEST_F(ProcessTest, ASecondInstanceEndsAtOnceWithCode0AndTheFirstRunsOn)
{
    const fs::path program = programFolder() / "kiv";
    const pid_t first = start(program);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitUntilRunning(first)) << "the first instance did not come up; it said: " << output();

    const pid_t second = start(program);
    ASSERT_GT(second, 0);
    const auto code = exitCode(second);
    ASSERT_TRUE(code.has_value()) << "the second instance did not end";
    EXPECT_EQ(*code, 0) << output();

    EXPECT_FALSE(exitCode(first, 0s).has_value()) << "the first instance ended too";
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    std::erase(m_children, first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// A resource library cut short is looked at before the loader maps it: the program ends as
// without one, with code 127 and one line that says why.
TEST_F(ProcessTest, ATruncatedLibraryEndsWith127)
{
    for (const char* file : {"kiv", "libqalapi.so"}) {
        copyOutOfTheBuild(programFolder() / file, m_root / "bin" / file);
    }
    const std::string library = test_support::readFile(programFolder() / "kivres.so");
    std::ofstream(m_root / "bin" / "kivres.so", std::ios::binary) << library.substr(0, library.size() / 2);

    const pid_t pid = start(m_root / "bin" / "kiv");
    ASSERT_GT(pid, 0);
    const auto code = exitCode(pid);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 127) << output();
    EXPECT_EQ(output(),
              "kiv: kiv_error 2000: The resource dll kivres.so could not be loaded. (exit code 127)\n");
}

// A runtime folder that another user owns leaves no single-instance lock to take.
TEST_F(ProcessTest, AForeignRuntimeFolderEndsWith127)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the folder to another user";
    }
    fs::create_directories(m_root / "run" / "kiv");
    ASSERT_EQ(::chown((m_root / "run" / "kiv").c_str(), 65534, 65534), 0);

    const pid_t pid = start(programFolder() / "kiv");
    ASSERT_GT(pid, 0);
    const auto code = exitCode(pid);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 127) << output();
    EXPECT_EQ(output(), "kiv: win32_error 5: Access was denied. (exit code 127)\n");
}

// An adapter that fails the same way after a reset ends the program: the reset's kiv_error 2012
// is the one line it leaves.
TEST_F(ProcessTest, AFailedResetEndsWith127)
{
    const pid_t pid = start(programFolder() / "kiv");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntilRunning(pid)) << "the program did not come up; it said: " << output();
    // One command after the other: the adapter goes, comes back, and cannot be opened again.
    std::string said = qalsim(pid, "fail qalOpenAdapter NO_ADAPTER always");
    said += qalsim(pid, "unplug");
    said += qalsim(pid, "plug");
    const auto code = exitCode(pid);
    ASSERT_TRUE(code.has_value()) << "the program did not end; qalsim said: " << said
                                  << "it said: " << output();
    EXPECT_EQ(*code, 127) << output();
    EXPECT_EQ(output(),
              "kiv: kiv_error 2012: While handling an earlier exception, we tried to reset our state "
              "and got 'eQALAPI_STATUS_NO_ADAPTER'. (exit code 127)\n");
}

// A state file that the simulated adapter refuses still holds the user's profiles and keys: it is
// kept aside, private, before the adapter writes a new one.
TEST_F(ProcessTest, ARefusedStateFileIsKeptAside)
{
    const fs::path state = m_root / "state" / "kiv" / "qalsim-adapter.json";
    fs::create_directories(state.parent_path());
    const std::string stored = "{\"version\": 1, \"profiles\": []}\n";
    std::ofstream(state) << stored;
    fs::permissions(state, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);

    const pid_t pid = start(programFolder() / "kiv");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntilRunning(pid)) << "the program did not come up; it said: " << output();
    EXPECT_NE(output().find("qalapi: the adapter's stored profiles are not used: " + state.string() +
                            ": not a private file of this user"),
              std::string::npos)
        << output();
    EXPECT_EQ(test_support::readFile(state), stored)
        << "nothing is written before the adapter's profiles change";

    // A scenario with a profile changes them.
    const std::string source = std::getenv("KIV_TEST_SOURCE_DIR");
    const std::string loaded = qalsim(pid, "load '" + source + "/src/qalapi/scenarios/home.json'");
    const fs::path aside = state.string() + ".refused";
    EXPECT_EQ(test_support::readFile(aside), stored) << loaded;
    struct stat info
    {};
    ASSERT_EQ(::stat(aside.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(test_support::readFile(state), stored) << "the new profiles are kept";
    EXPECT_NE(qalsim(pid, "show").find("the refused file is kept as " + aside.string()), std::string::npos);
    EXPECT_NE(output().find("qalapi: the refused adapter state " + state.string() + " is kept as " +
                            aside.string()),
              std::string::npos)
        << output();
}

} // namespace
