#pragma once
// What the end-to-end tests share, whichever desktop they run Kiv on: child processes and their
// helpers, polling, the private folders that every started Kiv keeps its things in, the adapter's
// remembered profiles, the settings store as written on disk, and the tray pictures.

#include "Eventually.h"
#include "ReadFile.h"
#include "qalapi.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The folder of the built programs (kiv, kivctl) and the source folder, from the arguments.
inline fs::path g_binaries;
inline fs::path g_sources;

// ---- Processes ---------------------------------------------------------------------------------

// The output of a shell command (the test's own helpers: xdotool, xwininfo).
inline std::string run(const std::string& command)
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

// Where the search path finds `tool`.
inline std::string toolPath(const std::string& tool)
{
    const std::string found = run("command -v " + tool);
    return found.substr(0, found.find('\n'));
}

class Process
{
public:
    // Its standard output goes nowhere; with `log`, its standard output and error go there.
    explicit Process(const std::vector<std::string>& argv, const fs::path& log = {})
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            std::vector<char*> args;
            for (const auto& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            std::freopen(log.empty() ? "/dev/null" : log.c_str(), "w", stdout);
            if (!log.empty()) {
                ::dup2(::fileno(stdout), STDERR_FILENO);
            }
            ::execv(args[0], args.data());
            ::_exit(126);
        }
    }
    ~Process()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The exit status once the process has ended within `timeout`; nullopt while it runs.
    std::optional<int> wait(std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!m_status && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
            } else {
                std::this_thread::sleep_for(50ms);
            }
        }
        if (!m_status) {
            return std::nullopt;
        }
        return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Polls `condition` every 100 ms for up to `timeout`.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
{
    return test_support::eventually(condition, timeout, 100ms);
}

// The tray pictures by their file, in the order of the picture choice.
inline const std::vector<std::pair<std::string, std::string>> kTrayPictures = {
    {"good-signal", "tray-good.ico"},
    {"fair-signal", "tray-fair.ico"},
    {"poor-signal", "tray-poor.ico"},
    {"radio-off", "tray-radio-off.ico"},
    {"not-connected", "tray-not-connected.ico"},
    {"no-adapter", "tray-no-adapter.ico"},
};

inline double difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (a.width() * a.height());
}

// Which tray picture `shown` (an icon as the desktop shows it, over a background of one colour)
// is: each one drawn at its size over the colour of its corner, the nearest wins.
inline std::string nearestTrayPicture(const QImage& shown)
{
    std::string best;
    double bestDifference = 1e9;
    for (const auto& [name, file] : kTrayPictures) {
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(shown.pixel(0, 0));
        QPainter painter(&drawn);
        QIcon(QString::fromStdString((g_sources / "src/kivres/pictures" / file).string()))
            .paint(&painter, drawn.rect());
        painter.end();
        const double d = difference(shown, drawn);
        if (d < bestDifference) {
            bestDifference = d;
            best = name;
        }
    }
    return best;
}

// ---- The settings store on disk ------------------------------------------------------------------

// The values of the settings key HKEY_CURRENT_USER\Software\<key>, as the store's file writes
// them ("Name"=dword:...).
inline std::map<std::string, std::string> mainWindowSettings(const fs::path& config,
                                                             const std::string& key = "Kiv\\Kiv")
{
    std::map<std::string, std::string> values;
    std::ifstream file(config / "kiv/registry/HKEY_CURRENT_USER.reg");
    bool inKey = false;
    static const std::regex value(R"re(^"([^"]+)"=(.*)$)re");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] == '[') {
            inKey = line == "[HKEY_CURRENT_USER\\Software\\" + key + "]";
        } else if (std::smatch m; inKey && std::regex_match(line, m, value)) {
            values[m[1]] = m[2];
        }
    }
    return values;
}

inline std::vector<int> hexBytes(const std::string& text)
{
    std::vector<int> bytes;
    const std::string list = text.substr(text.find(':') + 1);
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        bytes.push_back(std::stoi(part, nullptr, 16));
    }
    return bytes;
}

inline int int32At(const std::vector<int>& bytes, std::size_t at)
{
    return static_cast<int>(
        static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
        static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// ---- The adapter's memory ------------------------------------------------------------------------

// Two profiles, written into the adapter's memory the way Kiv writes them: first one for a
// network that is nowhere around ("Zeta", open), then one for the office network (WEP, key
// 0123456789), so that the adapter joins the office at the next start.
inline void rememberProfiles()
{
    std::vector<std::uint8_t> records(2 * QAL_PROFILE_SIZE);
    auto put = [](std::uint8_t* record, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            record[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    auto describeProfile = [&](std::uint8_t* record, const char* name, bool wep) {
        std::memcpy(record + QAL_PROF_OFF_SSID, name, std::strlen(name));
        std::memcpy(record + QAL_PROF_OFF_PROFILE_NAME, name, std::strlen(name));
        put(record, QAL_PROF_OFF_NETWORK_MODE, 0);
        put(record, QAL_PROF_OFF_AUTH_MODE, 0);
        put(record, QAL_PROF_OFF_WEP_MODE, wep ? 1 : 0);
        put(record, QAL_PROF_OFF_ADVANCED_LEVEL, 5);
        if (wep) {
            put(record, QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_ACTION, QAL_KEY_ACTION_SET);
            const std::uint8_t key[5] = {0x01, 0x23, 0x45, 0x67, 0x89};
            std::memcpy(record + QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_MATERIAL, key, sizeof key);
        }
    };
    describeProfile(records.data(), "Zeta", false);
    describeProfile(records.data() + QAL_PROFILE_SIZE, "Office", true);

    std::uint32_t adapter = 0;
    ASSERT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSetProfiles(adapter, records.data(), 2), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalCloseAdapter(adapter), eQALAPI_STATUS_SUCCESS);
}

// ---- Private folders -------------------------------------------------------------------------------

// Makes `root` the home of every Kiv and kivctl that the test starts: settings, state, cache,
// runtime and machine folders of its own, the default scenario, and an adapter that remembers two
// profiles, as after an earlier use of Kiv (with `rememberedProfiles`), or none, as at a first use.
inline void prepareFolders(const fs::path& root, bool rememberedProfiles = true)
{
    fs::remove_all(root);
    for (const char* folder : {"config", "state", "cache", "home", "machine", "run"}) {
        fs::create_directories(root / folder);
    }
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("KIV_MACHINE_REGISTRY", (root / "machine").c_str(), 1);
    ::setenv("QALSIM_STATE_FILE", (root / "adapter.json").c_str(), 1);
    ::unsetenv("QALSIM_SCENARIO"); // the default scenario
    // This test's own copy of the adapter library only writes the adapter's memory; it
    // answers no qalsim commands.
    if (rememberedProfiles) {
        ::setenv("QALSIM_CONTROL", "off", 1);
        rememberProfiles();
        ::unsetenv("QALSIM_CONTROL");
    }
}

// ---- The test program --------------------------------------------------------------------------------

// The test program's main: its arguments are the folder of the built programs and the source
// folder; its own pictures are drawn on Qt's `platform`.
inline int runTests(int argc, char** argv, const char* platform)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder of kiv and kivctl> <source folder>\n", argv[0]);
        return 2;
    }
    g_binaries = argv[1];
    g_sources = argv[2];
    ::setenv("QT_QPA_PLATFORM", platform, 1);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace e2e
