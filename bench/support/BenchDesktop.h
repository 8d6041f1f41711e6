#pragma once
// What the benchmarks that start the built program share: a private X server with a tray host,
// a watch for the windows a process maps, a fresh home for every start, and readings of a
// process's memory and of its threads' context switches. Header-only; Linux and XCB.

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench_desktop {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts `argv` with `environment`, its output thrown away; the process id, or -1.
inline pid_t launch(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen("/dev/null", "w", stderr) == nullptr)
            ::_exit(126);
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    return pid;
}

// Ends a started process; its peak resident memory in KiB (0 when it was not ours).
inline long stop(pid_t pid)
{
    if (pid <= 0)
        return 0;
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// A server process that tells where it can be reached on a file descriptor it is given (the
// word "{fd}" in its arguments stands for the descriptor's number); ended when this goes.
class AnnouncingServer
{
public:
    // Starts it, its standard error thrown away, and reads its first line (within 10 s); false
    // when it did not start or said nothing.
    bool start(std::vector<std::string> argv)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        for (std::string& a : argv) {
            if (const std::size_t at = a.find("{fd}"); at != std::string::npos)
                a.replace(at, 4, std::to_string(fds[1]));
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            if (std::freopen("/dev/null", "w", stderr) == nullptr)
                ::_exit(126);
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[512] = {};
        pollfd wait{fds[0], POLLIN, 0};
        const bool ready = ::poll(&wait, 1, 10000) == 1 && ::read(fds[0], buffer, sizeof buffer - 1) > 0;
        ::close(fds[0]);
        m_line = ready ? std::string(buffer, std::strcspn(buffer, "\n")) : std::string();
        return !m_line.empty();
    }
    ~AnnouncingServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& line() const { return m_line; }

private:
    pid_t m_pid = -1;
    std::string m_line;
};

// A private X server, started with -displayfd so that it picks a free display itself.
class XServer
{
public:
    bool start()
    {
        if (!m_server.start(
                {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}))
            return false;
        m_display = ":" + std::to_string(std::atoi(m_server.line().c_str()));
        return true;
    }
    const std::string& display() const { return m_display; }

private:
    AnnouncingServer m_server;
    std::string m_display;
};

// The X server's connection: the windows that processes map, and whether a tray host is there.
class Watcher
{
public:
    explicit Watcher(const std::string& display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        m_trayAtom = atom("_NET_SYSTEM_TRAY_S0");
        xcb_flush(m_connection);
    }
    ~Watcher() { xcb_disconnect(m_connection); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool ok() const { return !xcb_connection_has_error(m_connection) && m_pidAtom != XCB_NONE; }

    // Forgets the maps seen so far.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    struct Mapped
    {
        Clock::time_point when;
        xcb_window_t window = 0;
    };

    // Waits until a top-level window of `pid` is mapped: when it was seen and which window, or
    // nullopt after `timeout`.
    std::optional<Mapped> waitForWindowOf(pid_t pid, std::chrono::milliseconds timeout)
    {
        std::optional<Mapped> found;
        waitFor(timeout, [&](xcb_generic_event_t* event) {
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
                return false;
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (windowPid(window) != pid)
                return false;
            found = Mapped{Clock::now(), window};
            return true;
        });
        return found;
    }

    // Asks `window` to close as its close box would (WM_DELETE_WINDOW), and waits until it is
    // unmapped; false after `timeout`.
    bool closeAndWaitForUnmap(xcb_window_t window, std::chrono::milliseconds timeout)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
        return waitFor(timeout, [&](xcb_generic_event_t* event) {
            return (event->response_type & 0x7F) == XCB_UNMAP_NOTIFY &&
                   reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window;
        });
    }

    // Waits until some program owns the system tray (a tray host runs); false after `timeout`.
    bool waitForTrayHost(std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
                m_connection, xcb_get_selection_owner(m_connection, m_trayAtom), nullptr);
            const bool owned = reply != nullptr && reply->owner != XCB_NONE;
            std::free(reply);
            if (owned)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    // Reads events until `match` takes one; false after `timeout`.
    template <class Match>
    bool waitFor(std::chrono::milliseconds timeout, Match match)
    {
        const auto end = Clock::now() + timeout;
        const int fd = xcb_get_file_descriptor(m_connection);
        while (Clock::now() < end) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool taken = match(event);
                std::free(event);
                if (taken)
                    return true;
            }
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, 5);
        }
        return false;
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return result;
    }

    std::optional<pid_t> windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<pid_t> pid;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_NONE;
    xcb_atom_t m_trayAtom = XCB_NONE;
};

// A session message bus, as every desktop has one; programs that look for desktop services on it
// would otherwise start one of their own. Empty address when dbus-daemon cannot be started.
class SessionBus
{
public:
    bool start() { return m_server.start({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"}); }
    const std::string& address() const { return m_server.line(); }

private:
    AnnouncingServer m_server;
};

// The desktop the programs start on: the private X server, its watcher, a session bus and a tray
// host.
class Desktop
{
public:
    // False (with the reason on standard error) when there is no X server or tray host to use.
    bool start(const char* bench)
    {
        if (!m_server.start()) {
            std::fprintf(stderr, "%s: skipped, no Xvfb to start the programs on\n", bench);
            return false;
        }
        m_watcher.emplace(m_server.display());
        if (!m_watcher->ok()) {
            std::fprintf(stderr, "%s: skipped, the private X server does not answer\n", bench);
            return false;
        }
        if (!m_bus.start())
            std::fprintf(stderr, "%s: no session bus (dbus-daemon); programs may start their own\n", bench);
        std::vector<std::string> env = {"DISPLAY=" + m_server.display()};
        if (const char* path = std::getenv("PATH"))
            env.push_back(std::string("PATH=") + path);
        if (!m_bus.address().empty())
            env.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus.address());
        m_trayHost = launch(
            {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24"},
            env);
        if (!m_watcher->waitForTrayHost(std::chrono::seconds(10))) {
            std::fprintf(stderr, "%s: skipped, no tray host (trayer) would start\n", bench);
            return false;
        }
        m_watcher->drain();
        return true;
    }
    ~Desktop() { stop(m_trayHost); }

    const std::string& display() const { return m_server.display(); }
    const std::string& busAddress() const { return m_bus.address(); }
    Watcher& watcher() { return *m_watcher; }

    // A fresh home for one start below `root` on this desktop, the simulated adapter on
    // `scenario` (empty: its built-in default).
    std::vector<std::string> freshEnvironment(const fs::path& root, const std::string& scenario = {}) const;

private:
    XServer m_server;
    SessionBus m_bus;
    std::optional<Watcher> m_watcher;
    pid_t m_trayHost = -1;
};

// Settings, runtime and state folders of its own.
inline std::vector<std::string> Desktop::freshEnvironment(const fs::path& root,
                                                          const std::string& scenario) const
{
    fs::remove_all(root);
    for (const char* folder : {"config", "state", "cache", "home", "machine", "run"})
        fs::create_directories(root / folder);
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> env = {
        "DISPLAY=" + display(),
        "QT_QPA_PLATFORM=xcb",
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_STATE_HOME=" + (root / "state").string(),
        "XDG_CACHE_HOME=" + (root / "cache").string(),
        "XDG_RUNTIME_DIR=" + (root / "run").string(),
        "HOME=" + (root / "home").string(),
        "KIV_MACHINE_REGISTRY=" + (root / "machine").string(),
        "QALSIM_STATE_FILE=",
        "QALAPI_BACKEND=sim", // the simulated adapter, also on a machine with a wireless card
        "QALSIM_SCENARIO=" + scenario,
    };
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    if (!busAddress().empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress());
    return env;
}

// A process's peak resident memory so far (VmHWM), in KiB; 0 when it cannot be read.
inline long peakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

// Counts the times the threads of a process went to sleep (voluntary context switches: each one
// a wake-up later), thread by thread, so that threads which come and go between readings count
// too; call sample() often enough that few threads live and die between two calls.
class WakeUpCounter
{
public:
    explicit WakeUpCounter(pid_t pid) : m_pid(pid) { sample(); }

    void sample()
    {
        const fs::path tasks = "/proc/" + std::to_string(m_pid) + "/task";
        std::error_code error;
        for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
            std::ifstream status(task.path() / "status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                    const long count = std::atol(line.c_str() + 24);
                    const auto [it, added] = m_first.emplace(task.path().filename().string(), count);
                    // A thread first seen now started after the first reading: all of it counts.
                    if (added && m_started)
                        it->second = 0;
                    m_last[task.path().filename().string()] = count;
                }
            }
        }
        m_started = true;
    }

    // Wake-ups since the first reading.
    long total() const
    {
        long sum = 0;
        for (const auto& [thread, last] : m_last)
            sum += last - m_first.at(thread);
        return sum;
    }

private:
    pid_t m_pid;
    bool m_started = false;
    std::map<std::string, long> m_first;
    std::map<std::string, long> m_last;
};

} // namespace bench_desktop
