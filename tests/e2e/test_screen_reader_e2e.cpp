// Kiv as a screen reader meets it: every control and every cell of the main window, read through
// AT-SPI, has a name in words, not an empty one and not a resource identifier. The walk takes a
// window by its title, so that it serves every dialog too.
//
// Runs on a private X server and session bus (run_e2e.sh); the accessibility bus is started
// before Kiv, whose toolkit then makes its windows readable.

#include "KivDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using namespace e2e;

namespace {

class ScreenReaderEndToEnd : public DesktopTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        if (!startAccessibilityBus()) {
            GTEST_SKIP()
                << "AT-SPI is missing here (Debian packages at-spi2-core, python3-gi, gir1.2-atspi-2.0)";
        }
        // Qt makes its windows readable when the accessibility bus asks; this makes it do so always.
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    }
    void TearDown() override
    {
        ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        DesktopTest::TearDown();
    }

    // Checks that a screen reader can read every object of `window`: returns its objects.
    static std::vector<AccessibleObject> expectReadable(const std::string& window)
    {
        const auto objects = accessibleObjects(window);
        EXPECT_TRUE(objects.has_value()) << "no window " << window << " for a screen reader";
        if (!objects) {
            return {};
        }
        for (const AccessibleObject& o : unreadableObjects(*objects)) {
            ADD_FAILURE() << "a " << o.role << " named \"" << o.name << "\" at " << o.path;
        }
        return *objects;
    }
    static bool has(const std::vector<AccessibleObject>& objects, const std::string& role,
                    const std::regex& name)
    {
        return std::any_of(objects.begin(), objects.end(), [&](const AccessibleObject& o) {
            return o.role == role && std::regex_match(o.name, name);
        });
    }
};

TEST_F(ScreenReaderEndToEnd, EveryControlAndCellOfTheMainWindowHasANameInWords)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    // Once the office is connected through its profile (its tray picture) and the first scan has
    // filled the network list (five of its six rows of six cells show, below the connection
    // list's eight), every kind of control and cell is there.
    ASSERT_TRUE(eventually([] { return trayPicture() == "good-signal"; }))
        << "the icon shows " << trayPicture();
    ASSERT_TRUE(eventually([] {
        const auto objects = accessibleObjects("Kiv");
        return objects && std::count_if(objects->begin(), objects->end(), [](const AccessibleObject& o) {
                              return o.role == "table cell";
                          }) >= 5 * 6 + 8;
    })) << "the scan did not fill the network list";
    const std::vector<AccessibleObject> objects = expectReadable("Kiv");

    EXPECT_GT(objects.size(), 60u);
    for (const char* button : {"Refresh", "Move up", "Move down", "Less", "OK", "Cancel", "Apply"}) {
        EXPECT_TRUE(has(objects, "push button", std::regex(button))) << button;
    }
    EXPECT_TRUE(has(objects, "table cell", std::regex("Signal: [0-5] of 5|Signal: no signal")));
    EXPECT_TRUE(has(objects, "table cell", std::regex("Office, connected.*")));
    EXPECT_TRUE(has(objects, "image", std::regex("Signal: [1-5] of 5")));
    EXPECT_TRUE(has(objects, "table cell", std::regex("Security: (none|WEP|WPA|WPA2)")));
    EXPECT_TRUE(has(objects, "table cell", std::regex("Mode: (infrastructure|ad hoc)")));
    EXPECT_TRUE(has(objects, "table column header", std::regex("Signal")));
    EXPECT_TRUE(has(objects, "tree", std::regex("Networks found")));
    EXPECT_TRUE(has(objects, "image", std::regex("Kiv")));

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

TEST_F(ScreenReaderEndToEnd, TheSkinnedLookIsReadableToo)
{
    startKiv(g_binaries / "skinned/kiv");
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    ASSERT_TRUE(eventually([] {
        const auto objects = accessibleObjects("Kiv");
        return objects && std::any_of(objects->begin(), objects->end(), [](const AccessibleObject& o) {
                   return o.role == "table cell" && o.name.rfind("Office", 0) == 0;
               });
    })) << "the scan did not show";
    expectReadable("Kiv");
    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    return runDesktopTests(argc, argv);
}
