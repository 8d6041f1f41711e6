// Kiv from the outside when its start cannot finish: a copy of the program beside a resource
// library whose logo picture is damaged shows the toolkit's error box, and once the user has
// answered it the program is gone, with exit code 127 and a line on standard error. The next
// start, with the program's own resource library, is not refused as a second instance: its tray
// icon and window come up.
//
// Runs on a private X server with a tray host (run_e2e.sh); every folder that the program or the
// simulated adapter keep things in is a fresh one of this test's own.
//
// Arguments: the folder of the built programs (kiv, kivctl) and the source folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

fs::path g_binaries;
fs::path g_sources;

std::string shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            out.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    return out;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls `condition` every 100 ms for up to `patience`.
bool within(std::chrono::milliseconds patience, const std::function<bool()>& condition)
{
    for (const auto end = std::chrono::steady_clock::now() + patience;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
}

// A program of the test: its standard error goes to a file, and it is killed if it outlives
// the test.
class Child
{
public:
    Child(const std::vector<std::string>& argv, const fs::path& errors)
    {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (m_pid > 0 && !m_code) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    // The exit code (128 + the signal for a signal) once it has ended within `patience`.
    std::optional<int> exitCode(std::chrono::milliseconds patience)
    {
        within(patience, [this] {
            int status = 0;
            if (!m_code && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            return m_code.has_value();
        });
        return m_code;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_code;
};

struct Shown
{
    std::string id;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

// The windows of the program "kiv" that are on the screen, from `xwininfo -root -tree`.
std::vector<Shown> kivWindows()
{
    static const std::regex line(
        R"re(^\s*(0x[0-9a-f]+) "([^"]*)": \("kiv" "[^"]*"\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+))re");
    std::vector<Shown> found;
    std::istringstream text(shell("xwininfo -root -tree 2>/dev/null"));
    for (std::string row; std::getline(text, row);) {
        std::smatch m;
        if (std::regex_search(row, m, line) &&
            shell("xwininfo -id " + m[1].str() + " 2>/dev/null").find("IsViewable") != std::string::npos) {
            found.push_back({m[1], m[2], std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[3]), std::stoi(m[4])});
        }
    }
    return found;
}

std::optional<Shown> kivWindow(const std::function<bool(const Shown&)>& match)
{
    const auto all = kivWindows();
    const auto it = std::find_if(all.begin(), all.end(), match);
    return it == all.end() ? std::nullopt : std::optional<Shown>(*it);
}

// The tray host's panel holds a small window of the program once its icon is there.
bool trayIconShown()
{
    const std::string tree = shell("xwininfo -root -tree 2>/dev/null");
    static const std::regex panelLine(
        R"re(\("panel" "[^"]*"\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+))re");
    std::smatch m;
    if (!std::regex_search(tree, m, panelLine)) {
        return false;
    }
    const int px = std::stoi(m[3]), py = std::stoi(m[4]), pw = std::stoi(m[1]), ph = std::stoi(m[2]);
    return kivWindow([&](const Shown& w) {
               return w.x >= px && w.y >= py && w.x + w.width <= px + pw && w.y + w.height <= py + ph &&
                      w.width > 4;
           })
        .has_value();
}

class BadInputEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("kiv-bad-input-e2e-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        for (const char* folder : {"config", "state", "cache", "home", "machine", "run", "damaged"}) {
            fs::create_directories(m_root / folder);
        }
        fs::permissions(m_root / "run", fs::perms::owner_all, fs::perm_options::replace);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_root / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
        ::setenv("HOME", (m_root / "home").c_str(), 1);
        ::setenv("KIV_MACHINE_REGISTRY", (m_root / "machine").c_str(), 1);
        ::setenv("QALSIM_STATE_FILE", (m_root / "adapter.json").c_str(), 1);
        ::unsetenv("QALSIM_SCENARIO");
        ::unsetenv("QALSIM_CONTROL");
        ::unsetenv("QT_QPA_PLATFORM");

        const std::string trayer = shell("command -v trayer");
        m_trayHost = std::make_unique<Child>(
            std::vector<std::string>{trayer.substr(0, trayer.find('\n')), "--edge", "bottom", "--align",
                                     "right", "--widthtype", "request", "--height", "24"},
            "/dev/null");
        ASSERT_TRUE(within(10s, [] {
            return shell("xwininfo -root -tree 2>/dev/null").find("(\"panel\"") != std::string::npos;
        })) << "the tray host did not start";
    }
    void TearDown() override
    {
        m_trayHost.reset();
        fs::remove_all(m_root);
    }

    // A copy of the program in a folder of its own, beside the libraries it needs and a resource
    // library in which the logo's header is overwritten past its first two bytes.
    fs::path damagedProgram()
    {
        const fs::path folder = m_root / "damaged";
        fs::copy_file(g_binaries / "kiv", folder / "kiv");
        for (const char* file : {"libqalapi.so", "shell32.so", "kiv.chm"}) {
            fs::create_symlink(g_binaries / file, folder / file);
        }
        std::string library = fileBytes(g_binaries / "kivres.so");
        const std::string logo = fileBytes(g_sources / "src/kivres/pictures/logo.bmp");
        const std::size_t at = library.find(logo);
        EXPECT_NE(at, std::string::npos) << "the logo is not in the resource library";
        if (at != std::string::npos) {
            std::fill_n(library.begin() + static_cast<std::ptrdiff_t>(at) + 2, 32, '\xFF');
        }
        std::ofstream(folder / "kivres.so", std::ios::binary) << library;
        return folder / "kiv";
    }

    fs::path m_root;
    std::unique_ptr<Child> m_trayHost;
};

TEST_F(BadInputEndToEnd, ADamagedPictureEndsTheStartAndTheNextStartIsNotRefused)
{
    const fs::path errors = m_root / "damaged-start.txt";
    Child damaged({damagedProgram().string()}, errors);
    ASSERT_TRUE(damaged.started());

    // The toolkit's error box: a small window of the program's, shown while the main window is not.
    std::optional<Shown> box;
    ASSERT_TRUE(within(15s, [&] {
        box = kivWindow([](const Shown& w) { return w.width > 100 && w.height > 40 && w.height < 400; });
        return box.has_value();
    })) << "no error box showed";
    EXPECT_FALSE(trayIconShown()) << "the start had not got as far as the tray icon";
    shell("xdotool windowfocus --sync " + box->id + " key Return");
    const auto code = damaged.exitCode(15s);
    ASSERT_TRUE(code.has_value()) << "after the box the program still runs, holding the single-instance lock";
    EXPECT_EQ(*code, 127);
    const std::string said = fileBytes(errors);
    EXPECT_NE(said.find("kiv: kiv_error 2021: Kiv could not start: A required resource could not be loaded. "
                        "(exit code 127)\n"),
              std::string::npos)
        << said;

    // The next start is the program's own, and it comes up.
    Child again({(g_binaries / "kiv").string()}, m_root / "second-start.txt");
    ASSERT_TRUE(again.started());
    EXPECT_TRUE(within(15s, [] { return trayIconShown(); })) << "no tray icon at the next start";
    EXPECT_TRUE(within(15s, [] {
        return kivWindow([](const Shown& w) { return w.name == "Kiv" && w.width > 200; }).has_value();
    })) << "the window did not show at the next start";
    EXPECT_FALSE(again.exitCode(0ms).has_value()) << fileBytes(m_root / "second-start.txt");

    Child ctl({(g_binaries / "kivctl").string(), "exit"}, "/dev/null");
    EXPECT_EQ(ctl.exitCode(15s), std::optional<int>(0));
    EXPECT_EQ(again.exitCode(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder of kiv and kivctl> <source folder>\n", argv[0]);
        return 2;
    }
    g_binaries = argv[1];
    g_sources = argv[2];
    return RUN_ALL_TESTS();
}
