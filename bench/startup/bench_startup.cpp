// bench_startup: how long the program takes from its start until its main window is on the
// screen, and how much memory it takes at most on the way, beside the same figures for an empty
// Qt dialog started the same way (startup_empty_qt_dialog).
//
// Both run on a private X server (Xvfb) that this program starts, with every folder the program
// keeps things in a fresh one, on the simulated adapter's default scenario. "On the screen" is
// the X server's MapNotify for a top-level window of the started process (its _NET_WM_PID); the
// peak memory is the process's maximum resident set, read when it is ended half a second later.
// Each figure is the median of several starts.
//
// Prints `name: value unit` lines; without Xvfb it says so on standard error and prints nothing.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 5;

// A private X server, started with -displayfd so that it picks a free display itself.
class XServer
{
public:
    bool start()
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[32] = {};
        pollfd wait{fds[0], POLLIN, 0};
        const bool ready = ::poll(&wait, 1, 10000) == 1 && ::read(fds[0], buffer, sizeof buffer - 1) > 0;
        ::close(fds[0]);
        if (!ready) {
            return false;
        }
        m_display = ":" + std::to_string(std::atoi(buffer));
        return true;
    }
    ~XServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The X server's connection, listening for windows that are mapped.
class MapWatcher
{
public:
    explicit MapWatcher(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom != nullptr) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
        xcb_flush(m_connection);
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom != XCB_NONE; }

    // Waits until a top-level window of `pid` is mapped; the time it was seen, or nullopt after
    // `timeout`.
    std::optional<Clock::time_point> waitForWindowOf(pid_t pid, std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;
        const int fd = xcb_get_file_descriptor(m_connection);
        while (Clock::now() < end) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const xcb_window_t window =
                    mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
                std::free(event);
                if (mapped && windowPid(window) == pid) {
                    return Clock::now();
                }
            }
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, 5);
        }
        return std::nullopt;
    }

private:
    std::optional<pid_t> windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<pid_t> pid;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_NONE;
};

struct Start
{
    double milliseconds = 0;
    long peakKiB = 0;
};

// Starts `program` with `environment`, waits for its window, lets it settle, ends it.
std::optional<Start> measure(MapWatcher& watcher, const std::string& program,
                             const std::vector<std::string>& environment)
{
    std::vector<char*> env;
    for (const auto& e : environment) {
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);

    const Clock::time_point started = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen("/dev/null", "w", stderr) == nullptr) {
            ::_exit(126);
        }
        ::execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), env.data());
        ::_exit(127);
    }
    const auto shown = watcher.waitForWindowOf(pid, std::chrono::seconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!shown) {
        return std::nullopt;
    }
    return Start{std::chrono::duration<double, std::milli>(*shown - started).count(), usage.ru_maxrss};
}

template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A fresh home for one start: settings, runtime and state folders of its own.
std::vector<std::string> environmentFor(const fs::path& root, const std::string& display)
{
    fs::remove_all(root);
    for (const char* folder : {"config", "state", "cache", "home", "machine", "run"}) {
        fs::create_directories(root / folder);
    }
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> env = {
        "DISPLAY=" + display,
        "QT_QPA_PLATFORM=xcb",
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_STATE_HOME=" + (root / "state").string(),
        "XDG_CACHE_HOME=" + (root / "cache").string(),
        "XDG_RUNTIME_DIR=" + (root / "run").string(),
        "HOME=" + (root / "home").string(),
        "KIV_MACHINE_REGISTRY=" + (root / "machine").string(),
        "QALSIM_STATE_FILE=",
    };
    if (const char* path = std::getenv("PATH")) {
        env.push_back(std::string("PATH=") + path);
    }
    return env;
}

} // namespace

int main()
{
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
    XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_startup: skipped, no Xvfb to start the programs on\n");
        return 0;
    }
    MapWatcher watcher(server.display());
    if (!watcher.ok()) {
        std::fprintf(stderr, "bench_startup: skipped, the private X server does not answer\n");
        return 0;
    }
    const fs::path root = fs::temp_directory_path() / ("kiv-bench-startup-" + std::to_string(::getpid()));

    struct Program
    {
        const char* name;
        fs::path path;
        std::vector<Start> starts;
    };
    Program programs[] = {{"kiv", folder / "kiv", {}}, {"empty", folder / "startup_empty_qt_dialog", {}}};
    // Alternate the two, so that a slow moment of the machine falls on both alike.
    for (int run = 0; run < kRuns; ++run) {
        for (Program& p : programs) {
            const auto start = measure(watcher, p.path.string(), environmentFor(root, server.display()));
            if (!start) {
                std::fprintf(stderr, "bench_startup: %s showed no window\n", p.path.c_str());
                fs::remove_all(root);
                return 1;
            }
            p.starts.push_back(*start);
        }
    }
    fs::remove_all(root);

    auto times = [](const Program& p) {
        std::vector<double> v;
        for (const Start& s : p.starts) {
            v.push_back(s.milliseconds);
        }
        return median(v);
    };
    auto peaks = [](const Program& p) {
        std::vector<long> v;
        for (const Start& s : p.starts) {
            v.push_back(s.peakKiB);
        }
        return median(v);
    };
    const double kivTime = times(programs[0]);
    const double emptyTime = times(programs[1]);
    const long kivPeak = peaks(programs[0]);
    const long emptyPeak = peaks(programs[1]);
    std::printf("startup_to_main_window_shown: %.0f ms\n", kivTime);
    std::printf("startup_peak_memory: %ld KiB\n", kivPeak);
    std::printf("empty_qt_dialog_startup_to_shown: %.0f ms\n", emptyTime);
    std::printf("empty_qt_dialog_peak_memory: %ld KiB\n", emptyPeak);
    std::printf("startup_time_ratio: %.2f x\n", kivTime / emptyTime);
    std::printf("startup_memory_ratio: %.2f x\n",
                static_cast<double>(kivPeak) / static_cast<double>(emptyPeak));
    return 0;
}
