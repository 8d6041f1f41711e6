#pragma once
// What the end-to-end tests on X share: the built program run on a private X server (run_e2e.sh)
// with a tray host, the X tools that look at its windows, what a screen reader reads, and a fixture
// whose every folder (settings, state, runtime, the machine settings) is the test's own. What does
// not depend on the desktop (processes, polling, the settings file, the adapter's memory) is in
// E2eSupport.h.

#include "E2eSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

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
// Whether the keyboard's input goes to this window now (what typed keys reach).
bool hasFocus(const std::string& id);
// The tray host (trayer, a panel at the bottom right) once its panel shows, and a window manager
// (openbox) once it has taken the screen; null when they do not.
std::unique_ptr<Process> startTrayHost();
std::unique_ptr<Process> startWindowManager();
// Opens the tray icon's menu with a right click; whether it showed.
bool openTrayMenu();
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
    int x = 0, y = 0, width = 0, height = 0; // on the screen
};

// Starts the accessibility bus, so that a program started afterwards is read through it; false
// when AT-SPI is missing here (python3-gi, gir1.2-atspi-2.0) or does not start.
bool startAccessibilityBus();
// Every object of the program's top-level window named `window` that is showing, through
// tests/e2e/atspi_walk.py; nullopt when the window is not there within 10 s.
std::optional<std::vector<AccessibleObject>> accessibleObjects(const std::string& window,
                                                               const std::string& program = "kiv");
// Clicks (or double-clicks, `clicks` 2) the middle of the first object of `window` with that role
// and a name that matches, as the user would; false when there is none.
bool clickObject(const std::string& window, const std::string& role, const std::regex& name, int clicks = 1);
// The objects whose names a screen reader cannot use: empty, or a resource identifier instead of
// words (five or more upper-case letters and digits such as "MOVEUP", a name with an underscore,
// or a number of three digits or more).
std::vector<AccessibleObject> unreadableObjects(const std::vector<AccessibleObject>& objects);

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
    // Starts the accessibility bus and has the programs started afterwards readable through it
    // from their start (Qt otherwise waits for a screen reader to ask); TearDown undoes it. False
    // when AT-SPI is missing here: the test then skips with kAtSpiMissing.
    bool makeProgramsReadable();
    static constexpr const char* kAtSpiMissing =
        "AT-SPI is missing here (Debian packages at-spi2-core, python3-gi, gir1.2-atspi-2.0)";

    fs::path m_root;
    std::unique_ptr<Process> m_trayHost;
    std::unique_ptr<Process> m_windowManager;
    std::unique_ptr<Process> m_kiv;
};

// The test program's main: the arguments are the folder of the built programs and the source
// folder; the tests talk to the X server through Qt's xcb platform.
int runDesktopTests(int argc, char** argv);

} // namespace e2e
