#pragma once
// What the end-to-end tests share: the built program run on a private X server (run_e2e.sh) with a
// tray host, the X tools that look at its windows, and a fixture whose every folder (settings,
// state, runtime, the machine settings) is the test's own.

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The folder of the built programs (kiv, kivctl, qalsim) and the source folder.
extern fs::path g_binaries;
extern fs::path g_sources;

// ---- Processes ---------------------------------------------------------------------------------

// The output of a shell command (the test's own helpers: xdotool, xwininfo).
std::string run(const std::string& command);
// Where the search path finds `tool`.
std::string toolPath(const std::string& tool);

// A program started with `argv` (its standard output thrown away), killed when the object goes
// unless it has ended by then.
class Process
{
public:
    explicit Process(const std::vector<std::string>& argv)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            std::vector<char*> args;
            for (const auto& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            const std::string log = "/dev/null";
            std::freopen(log.c_str(), "w", stdout);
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
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// ---- Windows on the X server -------------------------------------------------------------------

struct XWindow
{
    std::string id;
    std::string name;
    std::string instance;                    // the first part of WM_CLASS
    int width = 0, height = 0, x = 0, y = 0; // x and y on the screen
};

// Every named window, from `xwininfo -root -tree`.
std::vector<XWindow> windows();
std::optional<XWindow> findWindow(const std::function<bool(const XWindow&)>& match);
// The tray host's panel, and Kiv's icon inside it.
std::optional<XWindow> panel();
std::optional<XWindow> trayIcon();
bool isViewable(const std::string& id);
// The main window (its title is "Kiv"), while it is shown; and whether it exists at all.
std::optional<XWindow> mainWindow();
bool mainWindowExists();

// A picture of the screen's rectangle.
QImage grab(int x, int y, int width, int height);
// Which tray picture the icon shows now ("good-signal", "radio-off", ...); empty without an icon.
std::string trayPicture();
// Whether `image` holds `picture` pixel for pixel somewhere.
bool contains(const QImage& image, const QImage& picture);

// ---- What a screen reader reads ------------------------------------------------------------------

// One object of a window as AT-SPI shows it: its role ("push button", "table cell"), its name and
// where it stands ("filler/tree[3]/table cell[7]").
struct AccessibleObject
{
    std::string role, name, path;
};

// Starts the accessibility bus, so that a program started afterwards is read through it; false
// when AT-SPI is missing here (python3-gi, gir1.2-atspi-2.0) or does not start.
bool startAccessibilityBus();
// Every object of the program's top-level window named `window` that is showing, through
// tests/e2e/atspi_walk.py; nullopt when the window is not there within 10 s.
std::optional<std::vector<AccessibleObject>> accessibleObjects(const std::string& window,
                                                               const std::string& program = "kiv");
// The objects whose names a screen reader cannot use: empty, or a resource identifier instead of
// words (five or more upper-case letters and digits such as "MOVEUP", a name with an underscore,
// or a number).
std::vector<AccessibleObject> unreadableObjects(const std::vector<AccessibleObject>& objects);

// ---- The settings store on disk ------------------------------------------------------------------

// The values of the settings key HKEY_CURRENT_USER\Software\<key>, as the store's file writes
// them ("Name"=dword:...).
std::map<std::string, std::string> mainWindowSettings(const fs::path& config,
                                                      const std::string& key = "Kiv\\Kiv");
// The bytes of a hex:... value, and the signed 32-bit little-endian number at `at` among them.
std::vector<int> hexBytes(const std::string& text);
int int32At(const std::vector<int>& bytes, std::size_t at);

// ---- The adapter's memory ------------------------------------------------------------------------

// Two profiles in the adapter's memory, as after an earlier use of Kiv: one for a network that
// is nowhere around ("Zeta", open), then one for the office network (WEP), so that the adapter
// joins the office at the next start.
void rememberProfiles();

// ---- The fixture -----------------------------------------------------------------------------------

// Every folder the program or the simulated adapter keep things in is a fresh one of the test's
// own, the adapter remembers the two profiles, and the tray host runs.
class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts build/bin/kiv, or the program at `program`.
    void startKiv(const fs::path& program = {});
    // Runs kivctl with `command`; its exit code, -1 when it did not end within 10 s.
    int kivctl(const char* command);
    // Starts openbox and waits until it manages the screen.
    void startWindowManager();

    fs::path m_root;
    std::unique_ptr<Process> m_trayHost;
    std::unique_ptr<Process> m_windowManager;
    std::unique_ptr<Process> m_kiv;
};

// The test program's main: the arguments are the folder of the built programs and the source
// folder; the tests talk to the X server through Qt's xcb platform.
int runDesktopTests(int argc, char** argv);

} // namespace e2e
