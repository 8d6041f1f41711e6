// Kiv from the outside, as a user meets it on an X desktop with a tray host: the program itself
// (build/bin/kiv) runs on the default scenario, and this test drives it with the mouse and the
// keyboard through xdotool, reads the screen, and ends it with kivctl.
//
// Runs on a private X server (run_e2e.sh); every folder that the program or the simulated
// adapter keep things in is a fresh one of this test's own. The adapter remembers two profiles,
// as after an earlier use of Kiv: one for a network out of range, then one for the office
// network, so that it is connected.
//
// Arguments: the folder of the built programs (kiv, kivctl) and the source folder.

#include "ScopedEnvironment.h"
#include "X11Support.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace e2e;

namespace {

class MainWindowEndToEnd : public DesktopTest
{};

TEST_F(MainWindowEndToEnd, TrayWindowRadioExitAndRestart)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return trayIcon().has_value(); })) << "no tray icon appeared";
    // Connected to the office's strongest access point (signal 74 to 82 of 113).
    EXPECT_TRUE(eventually([] { return trayPicture() == "good-signal"; }))
        << "the icon shows " << trayPicture();

    // A first start shows the window; the user puts it away with Escape.
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    // Typed as a user types, through the keyboard of the X server: the window has the focus.
    ASSERT_TRUE(eventually([] { return hasFocus(mainWindow()->id); })) << "the window has no focus";
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !mainWindow().has_value(); })) << "Escape did not hide the window";
    EXPECT_TRUE(mainWindowExists()) << "hiding does not end the program";

    // A click on the icon shows it again, with the connection: the picture of signal level 5.
    const XWindow icon = *trayIcon();
    const std::string centre =
        std::to_string(icon.x + icon.width / 2) + " " + std::to_string(icon.y + icon.height / 2);
    run("xdotool mousemove --sync " + centre + " click 1");
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the click did not show the window";
    const XWindow window = *mainWindow();
    const QImage signal5((g_sources / "src/kivres/pictures/signal-5.bmp").c_str());
    const QImage signal0((g_sources / "src/kivres/pictures/signal-0.bmp").c_str());
    ASSERT_FALSE(signal5.isNull());
    EXPECT_TRUE(eventually([&] {
        return contains(grab(window.x, window.y, 160, 100).convertToFormat(QImage::Format_RGB32),
                        signal5.convertToFormat(QImage::Format_RGB32));
    })) << "the window does not show the signal of the connection";
    EXPECT_FALSE(contains(grab(window.x, window.y, 160, 100), signal0.convertToFormat(QImage::Format_RGB32)));

    // The icon's menu switches the radio off: its second item.
    ASSERT_TRUE(openTrayMenu()) << "the menu did not open";
    run("xdotool key Down Down Return");
    EXPECT_TRUE(eventually([] { return trayPicture() == "radio-off"; }))
        << "the icon shows " << trayPicture();

    // Where the user leaves the window is where it comes back.
    run("xdotool windowmove --sync " + window.id + " 200 150");
    ASSERT_TRUE(eventually([] { return mainWindow() && mainWindow()->x == 200 && mainWindow()->y == 150; }))
        << "the window did not move";
    const XWindow moved = *mainWindow();

    ASSERT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0)) << "kivctl exit ends the program with code 0";

    const auto settings = mainWindowSettings(m_root / "config");
    ASSERT_EQ(settings.count("ShowDetails"), 1u);
    EXPECT_EQ(settings.at("ShowDetails"), "dword:00000001");
    ASSERT_EQ(settings.count("UiState"), 1u);
    EXPECT_EQ(settings.at("UiState"), "dword:00000001") << "the window was shown at the end";
    ASSERT_EQ(settings.count("Placement"), 1u);
    const std::vector<int> placement = hexBytes(settings.at("Placement"));
    ASSERT_EQ(placement.size(), 44u);
    EXPECT_EQ(int32At(placement, 28), 200) << "the normal rectangle's left";
    EXPECT_EQ(int32At(placement, 32), 150) << "and top";

    // The next start puts the window back where it was.
    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); }))
        << "the window did not show at the restart";
    const XWindow again = *mainWindow();
    EXPECT_EQ(again.x, moved.x);
    EXPECT_EQ(again.y, moved.y);
    EXPECT_EQ(again.width, moved.width);
    EXPECT_EQ(again.height, moved.height);
    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
    EXPECT_EQ(kivctl("exit"), 1) << "no Kiv runs any more";
}

// Many sessions start their tray host after the programs of the session: the icon docks once the
// tray is there, and works as one that found its tray at once.
TEST_F(MainWindowEndToEnd, ATrayHostThatComesLaterGetsTheIcon)
{
    m_trayHost.reset();
    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    EXPECT_FALSE(trayIcon().has_value());

    m_trayHost = startTrayHost();
    ASSERT_TRUE(m_trayHost) << "the tray host did not start";
    ASSERT_TRUE(eventually([] { return trayIcon().has_value(); })) << "the icon did not dock";
    EXPECT_TRUE(eventually([] { return trayPicture() == "good-signal"; }))
        << "the icon shows " << trayPicture();

    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !mainWindow().has_value(); })) << "Escape did not hide the window";
    const XWindow icon = *trayIcon();
    run("xdotool mousemove --sync " + std::to_string(icon.x + icon.width / 2) + " " +
        std::to_string(icon.y + icon.height / 2) + " click 1");
    EXPECT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the click did not show the window";
    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

// What the lists show is read off their pictures: each row's network icon with its overlay and
// the signal, security and mode pictures beside it.
TEST_F(MainWindowEndToEnd, ListsShowTheScanAndTheAdaptersProfilesAndSortByAClickedColumn)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    const XWindow window = *mainWindow();
    auto shot = [&] { return grab(window.x, window.y, window.width, window.height); };
    struct Expected
    {
        const char* overlay;
        const char* security;
        const char* mode;
    };
    auto shows = [](const std::vector<ListRow>& rows, const std::vector<Expected>& expected) {
        if (rows.size() != expected.size()) {
            return false;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].overlay != expected[i].overlay || rows[i].security != expected[i].security ||
                rows[i].mode != expected[i].mode) {
                return false;
            }
        }
        return true;
    };

    // The first scan (the adapter answers after 0.4 s) fills the network list: a row for each
    // name in range, the office's two access points in one, in the order of the names (the
    // hidden network's empty name first); five of the six rows fit. The office network, joined
    // through its profile, carries that overlay.
    const std::vector<Expected> byName = {
        {"plain", "wpa2", "infrastructure"},          // (hidden)
        {"plain", "none", "infrastructure"},          // Cafe Corner
        {"plain", "none", "adhoc"},                   // Demo-Cell
        {"profile-current", "wep", "infrastructure"}, // Office
        {"plain", "none", "infrastructure"},          // Office-Guest
    };
    // The profile list shows the adapter's profiles in the adapter's order (not by name): the
    // network out of range greyed with no signal, then the office in use.
    const std::vector<Expected> profilesInOrder = {
        {"profile-out-of-range", "none", "infrastructure"}, // Zeta
        {"profile-current", "wep", "infrastructure"},       // Office
    };
    std::vector<ListRow> networks;
    std::vector<ListRow> profiles;
    const bool filled = eventually([&] {
        std::tie(networks, profiles) = listRows(shot());
        return shows(networks, byName) && shows(profiles, profilesInOrder);
    });
    ASSERT_TRUE(filled) << "the network list shows" << describe(networks) << "\nthe profile list shows"
                        << describe(profiles);
    EXPECT_EQ(profiles[0].signal, "0") << "a profile whose network is not in range has no signal";
    EXPECT_NE(profiles[1].signal, "0") << "the office is in range";
    EXPECT_NE(profiles[1].signal, "");

    // The header's arrow stands at the name column, left of the signal column's pictures.
    const ListRow top = networks.front();
    const QRect header(0, top.y - 24, window.width, 20);
    const Found nameArrow = findPicture(shot(), header, {sortArrow()}, 8);
    ASSERT_FALSE(nameArrow.name.empty()) << "no sort arrow in the header";
    EXPECT_LT(nameArrow.x, top.securityX - 16);

    // A click on the channel column's header (left of the mode column) sorts by channel: the
    // office (1), Cafe Corner (3), the hidden network (6), Upstairs (9), Demo-Cell (10); and the
    // arrow moves to that column.
    const std::string channelHeader =
        std::to_string(window.x + top.modeX - 12) + " " + std::to_string(window.y + top.y - 12);
    run("xdotool mousemove --sync " + channelHeader + " click 1");
    const std::vector<Expected> byChannel = {
        {"profile-current", "wep", "infrastructure"}, // Office
        {"plain", "none", "infrastructure"},          // Cafe Corner
        {"plain", "wpa2", "infrastructure"},          // (hidden)
        {"plain", "wpa2", "infrastructure"},          // Upstairs
        {"plain", "none", "adhoc"},                   // Demo-Cell
    };
    const bool sorted = eventually([&] {
        std::tie(networks, profiles) = listRows(shot());
        return shows(networks, byChannel);
    });
    EXPECT_TRUE(sorted) << "after the click the network list shows" << describe(networks);
    const Found channelArrow = findPicture(shot(), header, {sortArrow()}, 8);
    EXPECT_GT(channelArrow.x, top.securityX + 16) << "the arrow did not move to the channel column";
    EXPECT_LT(channelArrow.x, top.modeX);
    EXPECT_TRUE(shows(profiles, profilesInOrder)) << "the profile list keeps the adapter's order";

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

// Under a window manager the frame is the manager's: the size that Kiv keeps at its end is the
// framed window's, and at the next start the window inside the frame gets its own size back,
// not one grown by the frame.
TEST_F(MainWindowEndToEnd, RestartUnderAWindowManagerKeepsTheWindowsSize)
{
    ASSERT_NO_FATAL_FAILURE(startWindowManager());
    auto framedWindow = [] {
        const auto w = mainWindow();
        const bool framed = w && run("xprop -id " + w->id + " _NET_FRAME_EXTENTS 2>/dev/null").find(" = ") !=
                                     std::string::npos;
        return framed ? w : std::nullopt;
    };

    startKiv();
    ASSERT_TRUE(eventually([&] { return framedWindow().has_value(); })) << "the window was not framed";
    const XWindow first = *framedWindow();
    ASSERT_EQ(kivctl("exit"), 0);
    ASSERT_EQ(m_kiv->wait(15s), std::optional<int>(0));

    startKiv();
    ASSERT_TRUE(eventually([&] { return framedWindow().has_value(); })) << "the window was not framed again";
    // The manager may still be settling the frame: the size must come to the first one's.
    const bool same = eventually([&] {
        const auto again = framedWindow();
        return again && again->width == first.width && again->height == first.height && again->x == first.x &&
               again->y == first.y;
    });
    const auto again = framedWindow();
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(same) << "first " << first.width << "x" << first.height << "+" << first.x << "+" << first.y
                      << ", then " << again->width << "x" << again->height << "+" << again->x << "+"
                      << again->y;
    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

// The whole program on the backend of the machine's own adapter, with a stand-in kernel serving
// pyroute2's nl80211 fixtures and python3-dbusmock's NetworkManager on a private bus: the network
// list comes from the kernel's scan results and their elements, the profile list from the
// connection Kiv owns in NetworkManager, and the tray shows the associated network's signal.
TEST_F(MainWindowEndToEnd, OnTheMachinesAdapterTheListsComeFromTheKernelAndNetworkManager)
{
    if (run("command -v dbus-daemon >/dev/null && /usr/bin/python3 -c 'import dbusmock, dbus' 2>/dev/null && "
            "echo yes") != "yes\n") {
        GTEST_SKIP()
            << "needs dbus-daemon and python3-dbusmock (Debian packages dbus-daemon, python3-dbusmock)";
    }
    std::istringstream bus(run("dbus-daemon --session --fork --print-address=1 --print-pid=1"));
    std::string address;
    pid_t busPid = 0;
    std::getline(bus, address);
    bus >> busPid;
    ASSERT_FALSE(address.empty()) << "no private bus";
    struct BusEnd
    {
        pid_t pid;
        ~BusEnd() { ::kill(pid, SIGTERM); }
    } busEnd{busPid};
    const test_support::ScopedEnvironment systemBus("DBUS_SYSTEM_BUS_ADDRESS", address);
    Process networkManager(
        {"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "networkmanager"});
    const std::string tool = "/usr/bin/python3 " KIV_NM_TOOL " ";
    ASSERT_TRUE(eventually([&] { return run(tool + "property WirelessEnabled 2>/dev/null") == "true\n"; }))
        << "the NetworkManager stand-in did not come up";
    run(tool + "add-device wlan0");
    run(tool + "add-kiv Office");

    const fs::path kernelFolder = m_root / "kernel";
    fs::create_directories(kernelFolder);
    Process kernel({KIV_FAKE_KERNEL, KIV_NL80211_FIXTURES, kernelFolder.string()});
    ASSERT_TRUE(eventually([&] { return fs::exists(kernelFolder / "rfkill"); })) << "no stand-in kernel";
    const test_support::ScopedEnvironment backend("QALAPI_BACKEND", "linux");
    const test_support::ScopedEnvironment kernelPlace("QALAPI_LINUX_KERNEL", kernelFolder.string());

    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    const XWindow window = *mainWindow();
    // By name: the hidden network (open, 802.11b), Lab5 (WPA), Office (WPA2, joined by its
    // profile); the profile list holds Kiv's one connection.
    const std::vector<std::pair<std::string, std::string>> networksByName = {
        {"none", "infrastructure"}, {"wpa", "infrastructure"}, {"wpa2", "infrastructure"}};
    std::vector<ListRow> networks;
    std::vector<ListRow> profiles;
    const bool filled = eventually([&] {
        std::tie(networks, profiles) = listRows(grab(window.x, window.y, window.width, window.height));
        if (networks.size() != networksByName.size() || profiles.size() != 1) {
            return false;
        }
        for (std::size_t i = 0; i < networks.size(); ++i) {
            if (networks[i].security != networksByName[i].first ||
                networks[i].mode != networksByName[i].second) {
                return false;
            }
        }
        return networks[2].overlay == "profile-current" && profiles[0].overlay == "profile-current";
    });
    EXPECT_TRUE(filled) << "the network list shows" << describe(networks) << "\nthe profile list shows"
                        << describe(profiles);
    // The station's -58 dBm is 95 of 113.
    EXPECT_TRUE(eventually([] { return trayPicture() == "good-signal"; }))
        << "the icon shows " << trayPicture();

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}
} // namespace

int main(int argc, char** argv)
{
    return runDesktopTests(argc, argv);
}
