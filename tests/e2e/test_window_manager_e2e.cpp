// Kiv under a window manager (openbox), as a user meets it: what the manager's buttons do to the
// main window, and how the window comes back at the next start in either look and from saved
// placements of every kind.
//
// Runs on a private X server (run_e2e.sh) with a tray host; every folder the program keeps
// things in is the test's own (KivDesktop.h).

#include "KivDesktop.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

class WindowManagerEndToEnd : public DesktopTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
    }

    // The main window once the manager has framed it.
    static std::optional<XWindow> framedMainWindow()
    {
        const auto w = mainWindow();
        const bool framed = w && run("xprop -id " + w->id + " _NET_FRAME_EXTENTS 2>/dev/null").find(" = ") !=
                                     std::string::npos;
        return framed ? w : std::nullopt;
    }

    // The window's ICCCM state as the manager keeps it: "Normal", "Iconic", or empty while the
    // window is withdrawn (the manager keeps no state for it).
    static std::string managerState(const std::string& id)
    {
        const std::string text = run("xprop -id " + id + " WM_STATE 2>/dev/null");
        const std::size_t at = text.find("window state: ");
        if (at == std::string::npos) {
            return {};
        }
        const std::size_t start = at + std::string("window state: ").size();
        return text.substr(start, text.find('\n', start) - start);
    }

    static QImage picture(const char* file)
    {
        return QImage((g_sources / "src/kivres/pictures" / file).c_str())
            .convertToFormat(QImage::Format_RGB32);
    }

    // Replaces the settings with a "Placement" whose normal rectangle is the one given.
    void writePlacement(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const
    {
        std::vector<std::uint8_t> bytes(44, 0);
        auto put = [&](std::size_t at, std::int32_t v) {
            for (int i = 0; i < 4; ++i) {
                bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
            }
        };
        put(0, 44);
        put(8, 1); // shown normally
        put(28, left);
        put(32, top);
        put(36, right);
        put(40, bottom);
        std::string hex;
        for (const std::uint8_t b : bytes) {
            char two[4];
            std::snprintf(two, sizeof two, "%02x", b);
            hex += (hex.empty() ? "" : ",") + std::string(two);
        }
        const fs::path folder = m_root / "config/kiv/registry";
        fs::create_directories(folder);
        std::ofstream(folder / "HKEY_CURRENT_USER.reg")
            << "[HKEY_CURRENT_USER\\Software\\Kiv\\Kiv]\n\"Placement\"=hex:" << hex << "\n";
    }

    // Whether the shown window draws its logo, that is whether it is painted at all.
    static bool showsTheLogo(const XWindow& window)
    {
        return contains(grab(window.x, window.y, window.width, window.height), picture("logo.bmp"));
    }
};

// The manager's minimise button puts the window away as Escape does: nothing stays on the screen,
// and the tray icon brings the window back whole, in its normal state.
TEST_F(WindowManagerEndToEnd, MinimiseHidesTheWindowAndTheTrayBringsItBackWhole)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); })) << "the window was not framed";
    const XWindow window = *framedMainWindow();
    ASSERT_TRUE(eventually([&] { return showsTheLogo(window); })) << "the window is not drawn";

    run("xdotool windowminimize " + window.id);
    ASSERT_TRUE(eventually([&] { return !isViewable(window.id); }))
        << "minimising left the window on the screen";
    // Once the program has handled an adapter event that came after the minimise, it has long
    // done everything the minimise asked of it.
    run((g_binaries / "qalsim").string() + " radio-switch off");
    ASSERT_TRUE(eventually([] { return trayPicture() == "radio-off"; }))
        << "the icon shows " << trayPicture();
    EXPECT_FALSE(isViewable(window.id)) << "the window came back on the screen by itself";
    EXPECT_EQ(managerState(window.id), "") << "the window is withdrawn, not kept as a minimised window";

    const XWindow icon = *trayIcon();
    run("xdotool mousemove --sync " + std::to_string(icon.x + icon.width / 2) + " " +
        std::to_string(icon.y + icon.height / 2) + " click 1");
    ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); }))
        << "the click did not show the window";
    const XWindow shown = *framedMainWindow();
    EXPECT_EQ(managerState(shown.id), "Normal");
    EXPECT_TRUE(eventually([&] { return showsTheLogo(shown); }))
        << "the window came back without its contents";

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

// Settings whose saved window rectangle no window could have had, as a damaged or hand-edited
// file may hold, are ignored as a missing one is: the window starts at its template's size.
TEST_F(WindowManagerEndToEnd, ASavedRectangleNoWindowCouldHaveHadLeavesTheWindowAtItsOwnSize)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); })) << "the window was not framed";
    const XWindow first = *framedMainWindow();
    ASSERT_EQ(kivctl("exit"), 0);
    ASSERT_EQ(m_kiv->wait(15s), std::optional<int>(0));

    struct Case
    {
        const char* what;
        std::int32_t left, top, right, bottom;
    };
    const Case cases[] = {
        {"empty", 100, 100, 100, 100},
        {"at the ends of the integer range", -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
        {"near the top of the range", 2147483000, 2147483000, 2147483600, 2147483400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePlacement(c.left, c.top, c.right, c.bottom);
        startKiv();
        ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); })) << "the window did not show";
        std::optional<XWindow> shown;
        EXPECT_TRUE(eventually([&] {
            shown = framedMainWindow();
            return shown && shown->width == first.width && shown->height == first.height;
        })) << "the window is "
            << (shown ? shown->width : 0) << " x " << (shown ? shown->height : 0);
        EXPECT_EQ(kivctl("exit"), 0);
        EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
    }
}

// The skinned look is a shaped window of a fixed size. Started after the standard look has
// saved its window, it keeps its own size and shape, and its own place at the next start.
TEST_F(WindowManagerEndToEnd, TheSkinnedLookAfterTheStandardOneKeepsItsOwnSizeAndShape)
{
    const QImage shape = picture("skin-region.bmp");
    ASSERT_FALSE(shape.isNull());
    const std::string shapeExtents = "Window shape extents:  " + std::to_string(shape.width()) + "x" +
                                     std::to_string(shape.height()) + "+0+0";
    auto skinnedWindow = [&] {
        const auto w = mainWindow();
        const bool skinned = w && w->width == shape.width() && w->height == shape.height() &&
                             run("xwininfo -shape -id " + w->id).find(shapeExtents) != std::string::npos;
        return skinned ? w : std::nullopt;
    };

    startKiv();
    ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); })) << "the window was not framed";
    run("xdotool windowmove --sync " + framedMainWindow()->id + " 40 30");
    // Inside the manager's frame the window stands a little right of and below where it went.
    ASSERT_TRUE(eventually([] { return framedMainWindow() && std::abs(framedMainWindow()->x - 40) < 10; }));
    ASSERT_EQ(kivctl("exit"), 0);
    ASSERT_EQ(m_kiv->wait(15s), std::optional<int>(0));
    ASSERT_EQ(mainWindowSettings(m_root / "config").count("Placement"), 1u);

    const fs::path skinned = g_binaries / "skinned/kiv";
    startKiv(skinned);
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the skinned window did not show";
    ASSERT_TRUE(eventually([&] { return skinnedWindow().has_value(); }))
        << "the skinned window is " << mainWindow()->width << " x " << mainWindow()->height << " and "
        << run("xwininfo -shape -id " + mainWindow()->id + " | grep -i shape");
    run("xdotool windowmove --sync " + skinnedWindow()->id + " 300 200");
    ASSERT_TRUE(eventually([&] { return skinnedWindow() && skinnedWindow()->x == 300; }));
    ASSERT_EQ(kivctl("exit"), 0);
    ASSERT_EQ(m_kiv->wait(15s), std::optional<int>(0));

    startKiv(skinned);
    EXPECT_TRUE(eventually([&] {
        const auto w = skinnedWindow();
        return w && w->x == 300 && w->y == 200;
    })) << "the skinned window did not come back where it was left";
    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

// The main window put away with Escape while the tray's About box is open comes back under the
// box: the box stays above its owner and keeps the keyboard, also through a click on the main
// window, so Return closes it.
TEST_F(WindowManagerEndToEnd, TheMainWindowBroughtBackStaysUnderItsOpenAboutBox)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); })) << "the window was not framed";
    const XWindow window = *framedMainWindow();
    ASSERT_TRUE(eventually([&] { return showsTheLogo(window); })) << "the window is not drawn";
    ASSERT_TRUE(eventually([&] { return hasFocus(window.id); })) << "the window did not get the focus";
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([&] { return !isViewable(window.id); })) << "Escape left the window shown";

    ASSERT_TRUE(openTrayMenu()) << "the menu did not open";
    run("xdotool key --delay 60 Down Down Down Return");
    auto about = [] {
        return findWindow([](const XWindow& w) { return w.name == "About Kiv" && isViewable(w.id); });
    };
    ASSERT_TRUE(eventually([&] { return about().has_value(); })) << "the tray menu's About opened nothing";
    const XWindow box = *about();

    // The pointer is on the icon still, from opening its menu.
    run("xdotool click 1");
    ASSERT_TRUE(eventually([] { return framedMainWindow().has_value(); }))
        << "the click did not show the window";

    // The manager's stacking, bottom first.
    auto stackedAbove = [](const std::string& upper, const std::string& lower) {
        const std::string text = run("xprop -root _NET_CLIENT_LIST_STACKING");
        std::vector<unsigned long> order;
        for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
            order.push_back(std::stoul(text.substr(at), nullptr, 16));
        }
        const auto position = [&](const std::string& id) {
            return std::find(order.begin(), order.end(), std::stoul(id, nullptr, 16)) - order.begin();
        };
        const auto up = position(upper), low = position(lower);
        return up < static_cast<long>(order.size()) && low < static_cast<long>(order.size()) && up > low;
    };
    EXPECT_TRUE(eventually([&] { return stackedAbove(box.id, window.id); }))
        << "the main window covers its About box: " << run("xprop -root _NET_CLIENT_LIST_STACKING");
    ASSERT_TRUE(eventually([&] { return hasFocus(box.id); }))
        << "the About box does not have the keyboard, " << run("xdotool getwindowfocus getwindowname")
        << run("xprop -root _NET_ACTIVE_WINDOW");

    // A click on the greyed main window's title bar, away from the box, leaves both to the box.
    const XWindow shown = *framedMainWindow();
    run("xdotool mousemove --sync " + std::to_string(shown.x + 40) + " " + std::to_string(shown.y - 8) +
        " click 1");
    EXPECT_TRUE(eventually([&] { return hasFocus(box.id) && stackedAbove(box.id, window.id); }))
        << "the click took the keyboard from the About box: " << run("xdotool getwindowfocus getwindowname")
        << run("xprop -root _NET_CLIENT_LIST_STACKING");
    run("xdotool key Return");
    EXPECT_TRUE(eventually([&] { return !isViewable(box.id); })) << "Return did not close the About box";
    EXPECT_TRUE(framedMainWindow().has_value()) << "the main window went with the box";

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    return runDesktopTests(argc, argv);
}
