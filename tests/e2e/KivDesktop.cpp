#include "KivDesktop.h"

#include "qalapi.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

// ---- Windows on the X server -------------------------------------------------------------------

// Every named window, from `xwininfo -root -tree`.
std::vector<XWindow> windows()
{
    static const std::regex line(
        R"re(^\s*(0x[0-9a-f]+) "([^"]*)": \((?:"([^"]*)" "[^"]*")?\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+))re");
    std::vector<XWindow> found;
    std::istringstream lines(run("xwininfo -root -tree 2>/dev/null"));
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            found.push_back(XWindow{m[1], m[2], m[3], std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]),
                                    std::stoi(m[7])});
        }
    }
    return found;
}

std::optional<XWindow> findWindow(const std::function<bool(const XWindow&)>& match)
{
    for (const XWindow& w : windows()) {
        if (match(w)) {
            return w;
        }
    }
    return std::nullopt;
}

// The tray host's panel, and Kiv's icon inside it.
std::optional<XWindow> panel()
{
    return findWindow([](const XWindow& w) { return w.name == "panel" && w.instance == "panel"; });
}
std::optional<XWindow> trayIcon()
{
    const auto host = panel();
    if (!host) {
        return std::nullopt;
    }
    return findWindow([&](const XWindow& w) {
        return w.instance == "kiv" && w.x >= host->x && w.y >= host->y &&
               w.x + w.width <= host->x + host->width && w.y + w.height <= host->y + host->height &&
               w.width > 4;
    });
}

bool isViewable(const std::string& id)
{
    return run("xwininfo -id " + id + " 2>/dev/null").find("Map State: IsViewable") != std::string::npos;
}

bool hasFocus(const std::string& id)
{
    // xwininfo names windows in hexadecimal, xdotool in decimal.
    const std::string focused = run("xdotool getwindowfocus 2>/dev/null");
    try {
        return !focused.empty() && std::stoul(focused) == std::stoul(id, nullptr, 16);
    } catch (const std::exception&) {
        return false;
    }
}

// The main window (its title is "Kiv"), while it is shown.
std::optional<XWindow> mainWindow()
{
    return findWindow(
        [](const XWindow& w) { return w.name == "Kiv" && w.instance == "kiv" && isViewable(w.id); });
}
bool mainWindowExists()
{
    return findWindow([](const XWindow& w) { return w.name == "Kiv" && w.instance == "kiv"; }).has_value();
}

QImage grab(int x, int y, int width, int height)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, x, y, width, height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The tray host (trayer, a panel at the bottom right), once its panel shows; null when it does not.
std::unique_ptr<Process> startTrayHost()
{
    auto host = std::make_unique<Process>(std::vector<std::string>{toolPath("trayer"), "--edge", "bottom",
                                                                   "--align", "right", "--widthtype",
                                                                   "request", "--height", "24"});
    return eventually([] { return panel().has_value(); }) ? std::move(host) : nullptr;
}

// A window manager (openbox), once it has taken the screen; null when it does not.
std::unique_ptr<Process> startWindowManager()
{
    auto manager = std::make_unique<Process>(std::vector<std::string>{toolPath("openbox")});
    return eventually([] {
        return run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
    })
               ? std::move(manager)
               : nullptr;
}

// Opens the tray icon's menu with a right click; whether it showed.
bool openTrayMenu()
{
    const auto icon = trayIcon();
    if (!icon) {
        return false;
    }
    // Without --sync: a move to where the pointer is already would hold xdotool up for seconds.
    // The server takes the click after the move all the same.
    run("xdotool mousemove " + std::to_string(icon->x + icon->width / 2) + " " +
        std::to_string(icon->y + icon->height / 2) + " click 3");
    return eventually([] {
        return findWindow([](const XWindow& w) {
                   return w.instance == "kiv" && w.height > 60 && w.width < 400 && w.name != "Kiv" &&
                          isViewable(w.id);
               })
            .has_value();
    });
}

// ---- What the pictures show ---------------------------------------------------------------------

// Which tray picture the icon shows now: each one drawn at the icon's size over the panel's
// colour (its corner), the nearest wins. Empty while there is no icon.
std::string trayPicture()
{
    const auto icon = trayIcon();
    if (!icon) {
        return {};
    }
    return nearestTrayPicture(grab(icon->x, icon->y, icon->width, icon->height));
}

// Whether `image` holds `picture` pixel for pixel somewhere.
bool contains(const QImage& image, const QImage& picture)
{
    for (int y = 0; y + picture.height() <= image.height(); ++y) {
        for (int x = 0; x + picture.width() <= image.width(); ++x) {
            bool same = true;
            for (int py = 0; same && py < picture.height(); ++py) {
                for (int px = 0; same && px < picture.width(); ++px) {
                    same = (image.pixel(x + px, y + py) & 0xFFFFFF) == (picture.pixel(px, py) & 0xFFFFFF);
                }
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

// ---- What a screen reader reads ------------------------------------------------------------------

namespace {

std::string walkScript()
{
    return (g_sources / "tests/e2e/atspi_walk.py").string();
}

} // namespace

bool startAccessibilityBus()
{
    return run(walkScript() + " --start >/dev/null 2>&1 && echo started").find("started") !=
           std::string::npos;
}

std::optional<std::vector<AccessibleObject>> accessibleObjects(const std::string& window,
                                                               const std::string& program)
{
    const std::string out =
        run(walkScript() + " '" + program + "' '" + window + "' 2>/dev/null && echo '#found'");
    if (out.find("#found") == std::string::npos) {
        return std::nullopt;
    }
    std::vector<AccessibleObject> objects;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        const std::size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
        if (third != std::string::npos) {
            AccessibleObject object{line.substr(0, first), line.substr(first + 1, second - first - 1),
                                    line.substr(second + 1, third - second - 1)};
            std::istringstream(line.substr(third + 1)) >> object.x >> object.y >> object.width >>
                object.height;
            objects.push_back(object);
        }
    }
    return objects;
}

bool clickObject(const std::string& window, const std::string& role, const std::regex& name, int clicks)
{
    const auto objects = accessibleObjects(window);
    if (!objects) {
        return false;
    }
    for (const AccessibleObject& o : *objects) {
        if (o.role == role && std::regex_match(o.name, name) && o.width > 0 && o.height > 0) {
            run("xdotool mousemove " + std::to_string(o.x + o.width / 2) + " " +
                std::to_string(o.y + o.height / 2) + " click --repeat " + std::to_string(clicks) +
                " --delay 80 1");
            return true;
        }
    }
    return false;
}

std::vector<AccessibleObject> unreadableObjects(const std::vector<AccessibleObject>& objects)
{
    // Short upper-case words are often what a control shows ("WEP", "WPA2"); longer ones without a
    // space, and names with an underscore, are resource names, and so are numbers of three digits
    // or more (Kiv's resource and control identifiers start at 100). A digit or two is what a
    // control shows: a slider's end ("1", "5"), or the value that names a drop-down list here
    // (the list's label comes to a screen reader as a relation).
    static const std::regex identifier("^[A-Z0-9_]{5,}$|^[A-Z0-9]*_[A-Z0-9_]*$|^[0-9]{3,}$");
    std::vector<AccessibleObject> unreadable;
    for (const AccessibleObject& o : objects) {
        if (o.name.empty() || std::regex_match(o.name, identifier)) {
            unreadable.push_back(o);
        }
    }
    return unreadable;
}

// ---- The fixture -----------------------------------------------------------------------------------

void DesktopTest::SetUp()
{
    m_root = fs::temp_directory_path() / ("kiv-e2e-" + std::to_string(::getpid()));
    prepareFolders(m_root);
    ::unsetenv("QT_QPA_PLATFORM");

    m_trayHost = startTrayHost();
    ASSERT_TRUE(m_trayHost) << "the tray host did not start";
}

void DesktopTest::TearDown()
{
    m_kiv.reset();
    m_trayHost.reset();
    m_windowManager.reset();
    ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    fs::remove_all(m_root);
}

bool DesktopTest::makeProgramsReadable()
{
    if (!startAccessibilityBus()) {
        return false;
    }
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    return true;
}

void DesktopTest::startKiv(const fs::path& program)
{
    m_kiv = std::make_unique<Process>(
        std::vector<std::string>{program.empty() ? (g_binaries / "kiv").string() : program.string()});
}

int DesktopTest::kivctl(const char* command)
{
    Process ctl({(g_binaries / "kivctl").string(), command});
    return ctl.wait(10s).value_or(-1);
}

void DesktopTest::startWindowManager()
{
    m_windowManager = e2e::startWindowManager();
    ASSERT_TRUE(m_windowManager) << "the window manager did not start";
}

int runDesktopTests(int argc, char** argv)
{
    return runTests(argc, argv, "xcb");
}

} // namespace e2e
