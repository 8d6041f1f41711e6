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
        if (!makeProgramsReadable()) {
            GTEST_SKIP() << kAtSpiMissing;
        }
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

// Every dialog, opened as the user opens it: each is read whole, and none leaves a control without
// a name in words.
TEST_F(ScreenReaderEndToEnd, EveryDialogHasANameInWordsForEachControl)
{
    startKiv();
    ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
    // The office's row in the network list (in range, unlike its profile's row until a scan ends).
    const std::regex officeNetwork("Office, (?!.*out of range).*");
    ASSERT_TRUE(eventually([&officeNetwork] { return clickObject("Kiv", "table cell", officeNetwork); }))
        << "the scan did not show the office network";
    const auto opens = [](const std::string& title) {
        return eventually([&title] { return accessibleObjects(title).has_value(); });
    };

    // The profile editor for the selected network (Create Profile), its passphrase and advanced
    // dialogs.
    // The first click may only bring the window to the front while its first scan ends.
    bool editorOpened = false;
    for (int attempt = 0; attempt < 3 && !editorOpened; ++attempt) {
        clickObject("Kiv", "table cell", officeNetwork);
        clickObject("Kiv", "push button", std::regex("Create Profile"));
        editorOpened = opens("Profile");
    }
    ASSERT_TRUE(editorOpened) << "Create Profile opened no editor";
    const std::vector<AccessibleObject> editor = expectReadable("Profile");
    EXPECT_TRUE(has(editor, "text", std::regex("Key 1")));
    EXPECT_TRUE(has(editor, "combo box", std::regex("WEP")));
    run("xdotool key alt+p");
    ASSERT_TRUE(opens("Keys from a Passphrase"));
    expectReadable("Keys from a Passphrase");
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !accessibleObjects("Keys from a Passphrase").has_value(); }));
    run("xdotool key alt+v");
    ASSERT_TRUE(opens("Advanced Settings"));
    const std::vector<AccessibleObject> advanced = expectReadable("Advanced Settings");
    EXPECT_TRUE(has(advanced, "slider", std::regex(".+")));
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !accessibleObjects("Advanced Settings").has_value(); }));
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !accessibleObjects("Profile").has_value(); }));

    // The access points of the selected network.
    ASSERT_TRUE(clickObject("Kiv", "table cell", officeNetwork));
    ASSERT_TRUE(clickObject("Kiv", "push button", std::regex("Properties")));
    ASSERT_TRUE(opens("Access Points")) << "Properties opened nothing";
    expectReadable("Access Points");
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !accessibleObjects("Access Points").has_value(); }));

    // The about box, from the tray's menu.
    ASSERT_TRUE(openTrayMenu()) << "the tray menu did not open";
    run("xdotool key a");
    ASSERT_TRUE(opens("About Kiv")) << "the tray menu's About opened nothing";
    const std::vector<AccessibleObject> about = expectReadable("About Kiv");
    EXPECT_TRUE(has(about, "table cell", std::regex(".*00:0a:1b:2c:3d:4e")));
    run("xdotool key Escape");
    ASSERT_TRUE(eventually([] { return !accessibleObjects("About Kiv").has_value(); }));

    // The notice of a network whose security Kiv's profiles do not offer (WPA), which shares the
    // main window's title.
    ASSERT_TRUE(clickObject("Kiv", "table cell", std::regex("Security: WPA.*"), 2));
    ASSERT_TRUE(eventually([] {
        const auto objects = accessibleObjects("Kiv");
        return objects && has(*objects, "check box", std::regex(".+"));
    })) << "a double click on a WPA network showed no notice";
    const std::vector<AccessibleObject> notice = expectReadable("Kiv");
    EXPECT_TRUE(has(notice, "push button", std::regex("OK")));
    EXPECT_TRUE(has(notice, "image", std::regex("Warning")));
    run("xdotool key Escape");

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    return runDesktopTests(argc, argv);
}
