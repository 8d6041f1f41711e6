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

fs::path g_binaries;
fs::path g_sources;

// ---- Processes ---------------------------------------------------------------------------------

// The output of a shell command (the test's own helpers: xdotool, xwininfo).
std::string run(const std::string& command)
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
std::string toolPath(const std::string& tool)
{
    const std::string found = run("command -v " + tool);
    return found.substr(0, found.find('\n'));
}

// Polls `condition` every 100 ms for up to `timeout`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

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

// ---- What the pictures show ---------------------------------------------------------------------

namespace {

// The tray pictures by their file, in the order of the picture choice.
const std::vector<std::pair<std::string, std::string>> kTrayPictures = {
    {"good-signal", "tray-good.ico"},
    {"fair-signal", "tray-fair.ico"},
    {"poor-signal", "tray-poor.ico"},
    {"radio-off", "tray-radio-off.ico"},
    {"not-connected", "tray-not-connected.ico"},
    {"no-adapter", "tray-no-adapter.ico"},
};

double difference(const QImage& a, const QImage& b)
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

} // namespace

// Which tray picture the icon shows now: each one drawn at the icon's size over the panel's
// colour (its corner), the nearest wins. Empty while there is no icon.
std::string trayPicture()
{
    const auto icon = trayIcon();
    if (!icon) {
        return {};
    }
    const QImage shown = grab(icon->x, icon->y, icon->width, icon->height);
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

// ---- The settings store on disk ------------------------------------------------------------------

// The values of the main window's key, as the store's file writes them ("Name"=dword:...).
std::map<std::string, std::string> mainWindowSettings(const fs::path& config, const std::string& key)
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

std::vector<int> hexBytes(const std::string& text)
{
    std::vector<int> bytes;
    const std::string list = text.substr(text.find(':') + 1);
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        bytes.push_back(std::stoi(part, nullptr, 16));
    }
    return bytes;
}

int int32At(const std::vector<int>& bytes, std::size_t at)
{
    return static_cast<int>(
        static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
        static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// ---- The adapter's memory ------------------------------------------------------------------------

// Two profiles, written into the adapter's memory the way Kiv writes them: first one for a
// network that is nowhere around ("Zeta", open), then one for the office network (WEP, key
// 0123456789), so that the adapter joins the office at the next start.
void rememberProfiles()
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
        if (second != std::string::npos) {
            objects.push_back(
                {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
        }
    }
    return objects;
}

std::vector<AccessibleObject> unreadableObjects(const std::vector<AccessibleObject>& objects)
{
    // Short upper-case words are often what a control shows ("WEP", "WPA2"); longer ones without a
    // space, and names with an underscore, are resource names.
    static const std::regex identifier("^[A-Z0-9_]{5,}$|^[A-Z0-9]*_[A-Z0-9_]*$|^[0-9]+$");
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
    fs::remove_all(m_root);
    for (const char* folder : {"config", "state", "cache", "home", "machine", "run"}) {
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
    ::unsetenv("QALSIM_SCENARIO"); // the default scenario
    ::unsetenv("QT_QPA_PLATFORM");
    // This test's own copy of the adapter library only writes the adapter's memory; it
    // answers no qalsim commands.
    ::setenv("QALSIM_CONTROL", "off", 1);
    rememberProfiles();
    ::unsetenv("QALSIM_CONTROL");

    m_trayHost = std::make_unique<Process>(std::vector<std::string>{toolPath("trayer"), "--edge", "bottom",
                                                                    "--align", "right", "--widthtype",
                                                                    "request", "--height", "24"});
    ASSERT_TRUE(eventually([] { return panel().has_value(); })) << "the tray host did not start";
}

void DesktopTest::TearDown()
{
    m_kiv.reset();
    m_trayHost.reset();
    m_windowManager.reset();
    fs::remove_all(m_root);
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
    m_windowManager = std::make_unique<Process>(std::vector<std::string>{toolPath("openbox")});
    ASSERT_TRUE(eventually([] {
        return run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
    })) << "the window manager did not start";
}

int runDesktopTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder of kiv and kivctl> <source folder>\n", argv[0]);
        return 2;
    }
    g_binaries = argv[1];
    g_sources = argv[2];
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace e2e
