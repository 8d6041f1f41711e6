// A new user's story with Kiv, end to end: the program itself runs on the default scenario on a
// private X server with a window manager (openbox) and a tray host, and this test uses it the way
// a person does, with clicks and keys through xdotool. The adapter starts with no profiles, so
// nothing connects until the user makes a profile for the office network (WEP, key 0123456789).
//
// What the program shows is read from the screen: window captions and sizes (xwininfo), the
// lists' pictures, texts that the program draws (compared with the same text drawn here in the
// dialogs' font) and the text of edit fields (copied to the clipboard with the keyboard). What
// the adapter holds is read through qalsim, which asks the running program's adapter library.
//
// Controls are found from the dialog templates of src/kivres/kivres.krc: a position in dialog
// units is scaled by the window's size over the template's size.
//
// Arguments: the folder of the built programs (kiv, kivctl, qalsim) and the source folder.

#include "X11Support.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace e2e;

// ---- Input -------------------------------------------------------------------------------------

void click(int x, int y)
{
    run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}
void doubleClick(int x, int y)
{
    run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
        " click --repeat 2 --delay 80 1");
}
void controlClick(int x, int y)
{
    run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
        " keydown ctrl click 1 keyup ctrl");
}
void keys(const std::string& names)
{
    run("xdotool key --delay 60 " + names);
}
void type(const std::string& text)
{
    run("xdotool type --delay 40 '" + text + "'");
}

// ---- Windows and their controls ------------------------------------------------------------------

// A shown window of Kiv's with this caption (other than `except`).
std::optional<XWindow> dialog(const std::string& caption, const std::string& except = {})
{
    return findWindow([&](const XWindow& w) {
        return w.name == caption && w.instance == "kiv" && w.id != except && isViewable(w.id);
    });
}

// A window laid out by a dialog template of `width` x `height` dialog units.
struct Dialog
{
    XWindow window;
    int width = 0, height = 0;

    // The screen position of the point (x, y) of the template.
    [[nodiscard]] int x(double units) const
    {
        return window.x + static_cast<int>(units * window.width / width);
    }
    [[nodiscard]] int y(double units) const
    {
        return window.y + static_cast<int>(units * window.height / height);
    }
    // The centre of a control at (x, y) of size (cx, cy) in the template.
    void click(double cx, double cy, double w, double h) const { ::click(x(cx + w / 2), y(cy + h / 2)); }
    [[nodiscard]] QRect area(double cx, double cy, double w, double h) const
    {
        return QRect(x(cx) - window.x, y(cy) - window.y, x(cx + w) - x(cx), y(cy + h) - y(cy));
    }
    [[nodiscard]] QImage shot() const { return grab(window.x, window.y, window.width, window.height); }
};

std::optional<Dialog> waitForDialog(const std::string& caption, int width, int height,
                                    const std::string& except = {})
{
    std::optional<XWindow> found;
    if (!eventually([&] { return (found = dialog(caption, except)).has_value(); })) {
        return std::nullopt;
    }
    // Keys typed before the window has the focus would go elsewhere.
    eventually([&] { return hasFocus(found->id); });
    return Dialog{*found, width, height};
}

bool gone(const std::string& id)
{
    return eventually([&] { return !isViewable(id); });
}

// The templates' sizes and the controls used here.
constexpr int kMainWidth = 320, kMainHeight = 352;     // 130
constexpr int kEditorWidth = 280, kEditorHeight = 246; // 145
constexpr int kPassphraseWidth = 240, kPassphraseHeight = 104;
constexpr int kPropertiesWidth = 420, kPropertiesHeight = 190;
constexpr int kAboutWidth = 236, kAboutHeight = 134;

// ---- What the program shows ------------------------------------------------------------------------

// The text of the focused edit field, copied to the clipboard with the keyboard as a user would.
std::string copiedText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("(nothing copied)"));
    QCoreApplication::processEvents();
    keys("ctrl+a ctrl+c");
    std::string text;
    eventually([&] {
        QCoreApplication::processEvents();
        text = clipboard->text().toStdString();
        return text != "(nothing copied)";
    });
    return text;
}

// How many lines of text `area` of `shot` shows: runs of pixel rows with a dark pixel in them.
int textLines(const QImage& shot, const QRect& area)
{
    int lines = 0;
    bool inLine = false;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool dark = false;
        for (int x = inside.left(); !dark && x <= inside.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            dark = qRed(p) + qGreen(p) + qBlue(p) < 3 * 100;
        }
        lines += dark && !inLine ? 1 : 0;
        inLine = dark;
    }
    return lines;
}

// The dialog's picture once it is drawn: a line of text in `area`, and a second look that shows
// the same. A window is viewable before it has painted.
QImage drawn(const Dialog& dialog, const QRect& area)
{
    QImage shot;
    eventually([&] {
        const QImage again = dialog.shot();
        const bool settled = textLines(again, area) == 1 && again == shot;
        shot = again;
        return settled;
    });
    return shot;
}

std::string qalsim(const std::string& command)
{
    return run((g_binaries / "qalsim").string() + " " + command + " 2>&1");
}

// The adapter's profiles in its order, and the network it is connected to ("" for none).
std::vector<std::string> adapterProfiles()
{
    std::vector<std::string> names;
    std::istringstream lines(qalsim("show"));
    bool inProfiles = false;
    static const std::regex profile(R"re(^  "([^"]*)" mode)re");
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("profiles:", 0) == 0) {
            inProfiles = true;
        } else if (std::smatch m; inProfiles && std::regex_search(line, m, profile)) {
            names.push_back(m[1]);
        } else if (line.rfind("  ", 0) != 0) {
            inProfiles = false;
        }
    }
    return names;
}
std::string adapterConnection()
{
    std::smatch m;
    const std::string shown = qalsim("show");
    static const std::regex connection(R"re(connection: "([^"]*)")re");
    return std::regex_search(shown, m, connection) ? std::string(m[1]) : std::string();
}
std::string adapterProfileLine(const std::string& name)
{
    std::istringstream lines(qalsim("show"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  \"" + name + "\" mode", 0) == 0) {
            return line;
        }
    }
    return {};
}

// ---- The test --------------------------------------------------------------------------------------

class UserStoryEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("kiv-story-" + std::to_string(::getpid()));
        prepareFolders(m_root, false);
        ::unsetenv("QT_QPA_PLATFORM");
        m_windowManager = startWindowManager();
        ASSERT_TRUE(m_windowManager) << "the window manager did not start";
        m_trayHost = startTrayHost();
        ASSERT_TRUE(m_trayHost) << "the tray host did not start";
    }

    void TearDown() override
    {
        m_kiv.reset();
        m_trayHost.reset();
        m_windowManager.reset();
        fs::remove_all(m_root);
    }

    // Starts Kiv and waits for its window and the first scan in the network list.
    void startKiv()
    {
        m_kiv = std::make_unique<Process>(std::vector<std::string>{(g_binaries / "kiv").string()},
                                          m_root / "kiv.log");
        ASSERT_TRUE(eventually([] { return mainWindow().has_value(); })) << "the window did not show";
        m_main = Dialog{*mainWindow(), kMainWidth, kMainHeight};
        ASSERT_TRUE(eventually([&] { return networkRows().size() == 5; }))
            << "the network list shows" << describe(networkRows());
    }
    void exitKiv()
    {
        Process ctl({(g_binaries / "kivctl").string(), "exit"});
        EXPECT_EQ(ctl.wait(10s), std::optional<int>(0));
        EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
    }

    std::vector<ListRow> networkRows() const { return listRows(m_main.shot()).first; }
    std::vector<ListRow> profileRows() const { return listRows(m_main.shot()).second; }

    // The centre of a list row on the screen.
    int rowX(const ListRow& row) const { return m_main.window.x + row.x + 40; }
    int rowY(const ListRow& row) const { return m_main.window.y + row.y + 8; }

    // The network row with this security picture (the office is the only WEP network).
    std::optional<ListRow> networkRow(const std::string& security) const
    {
        for (const ListRow& row : networkRows()) {
            if (row.security == security) {
                return row;
            }
        }
        return std::nullopt;
    }

    // Whether the window's connection picture (top left) shows a signal, not "not connected".
    bool windowShowsConnection() const
    {
        const QImage shown = grab(m_main.window.x, m_main.window.y, 160, 100);
        const QImage signal5((g_sources / "src/kivres/pictures/signal-5.bmp").c_str());
        return contains(shown, signal5.convertToFormat(QImage::Format_RGB32));
    }

    // In the open profile editor: the name typed, the mode chosen (its first entry), WEP switched
    // on (for a new profile typed by hand, whose WEP list starts on "None"), the focus left in key 1.
    static void typeNewProfile(const std::string& name)
    {
        type(name);
        keys("Tab Down Tab Tab Down Tab");
    }
    static void chooseDefaultKey1(const Dialog& editor) { editor.click(62, 197, 36, 11); }

    static std::optional<Dialog> openEditor(const std::string& except = {})
    {
        return waitForDialog("Profile", kEditorWidth, kEditorHeight, except);
    }

    void clickMain(int x, int y, int w, int h) const { m_main.click(x, y, w, h); }
    void clickNew() const { clickMain(250, 162, 56, 14); }
    void clickApply() const { clickMain(263, 268, 50, 14); }

    fs::path m_root;
    std::unique_ptr<Process> m_windowManager;
    std::unique_ptr<Process> m_trayHost;
    std::unique_ptr<Process> m_kiv;
    Dialog m_main;
};

// A profile typed by hand with New: first with a wrong key, which the adapter takes but cannot
// join with, then corrected in the editor opened from the profile list, after which it joins.
TEST_F(UserStoryEndToEnd, ANewProfileConnectsWithTheRightKeyAndNotWithAWrongOne)
{
    startKiv();
    ASSERT_EQ(adapterConnection(), "");
    ASSERT_TRUE(profileRows().empty());

    clickNew();
    auto editor = openEditor();
    ASSERT_TRUE(editor) << "New did not open the profile editor";
    typeNewProfile("Office");
    type("9876543210");
    chooseDefaultKey1(*editor);
    keys("Return");
    ASSERT_TRUE(gone(editor->window.id)) << "OK did not close the editor";
    ASSERT_TRUE(eventually([&] { return profileRows().size() == 1; }));
    EXPECT_TRUE(adapterProfiles().empty()) << "nothing reaches the adapter before Apply";

    clickApply();
    ASSERT_TRUE(eventually([] { return adapterProfiles() == std::vector<std::string>{"Office"}; }))
        << qalsim("show");
    EXPECT_EQ(adapterConnection(), "") << "the adapter joined with a wrong key";
    EXPECT_EQ(adapterProfileLine("Office"), "  \"Office\" mode 0, WEP mode 1, keys 1");
    EXPECT_EQ(trayPicture(), "not-connected");
    EXPECT_FALSE(windowShowsConnection());
    const std::vector<ListRow> stored = profileRows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].overlay, "profile") << "the profile's network is in range but not joined";
    EXPECT_EQ(stored[0].security, "wep");

    // A double click on the profile opens it; its stored key shows masked and is typed anew.
    doubleClick(rowX(stored[0]), rowY(stored[0]));
    editor = openEditor();
    ASSERT_TRUE(editor) << "a double click on the profile did not open the editor";
    editor->click(52, 125, 160, 13);
    keys("ctrl+a");
    type("0123456789");
    keys("Return");
    ASSERT_TRUE(gone(editor->window.id));
    clickApply();
    EXPECT_TRUE(eventually([] { return adapterConnection() == "Office"; })) << qalsim("show");
    // The window learns of the connection at its next look at the adapter, within 10 s.
    EXPECT_TRUE(eventually([&] { return windowShowsConnection(); }, test_support::kPatience + 10s))
        << "the window does not show the connection";
    EXPECT_TRUE(eventually([] { return trayPicture() == "good-signal"; })) << trayPicture();
    EXPECT_TRUE(eventually([&] {
        const auto rows = profileRows();
        return rows.size() == 1 && rows[0].overlay == "profile-current";
    })) << describe(profileRows());
    EXPECT_EQ(adapterProfiles(), std::vector<std::string>{"Office"});
    exitKiv();
}

// Keys from a passphrase: "let me in" gives 8deeb02401bbe30372362eb214 as the first 104-bit key,
// the value that others publish for it. The dialog shows it, the editor takes all four keys as
// hexadecimal texts, and the passphrase itself is kept nowhere.
TEST_F(UserStoryEndToEnd, APassphraseGivesThePublishedHexadecimalKey)
{
    startKiv();
    clickNew();
    const auto editor = openEditor();
    ASSERT_TRUE(editor);
    typeNewProfile("Office");
    editor->click(216, 124, 52, 14);
    const auto passphrase = waitForDialog("Keys from a Passphrase", kPassphraseWidth, kPassphraseHeight);
    ASSERT_TRUE(passphrase) << "the passphrase button did not open its dialog";
    // The key size list has the focus; its second entry is 104 bits.
    keys("Down Tab");
    type("let me in");
    keys("Tab Tab");
    EXPECT_EQ(copiedText(), "8deeb02401bbe30372362eb214") << "the dialog's key field";
    keys("Return");
    ASSERT_TRUE(gone(passphrase->window.id));

    editor->click(52, 125, 160, 13);
    EXPECT_EQ(copiedText(), "8deeb02401bbe30372362eb214") << "the editor's key 1";
    keys("Return");
    ASSERT_TRUE(gone(editor->window.id)) << "the editor refused the generated keys";
    clickApply();
    EXPECT_TRUE(eventually([] {
        return adapterProfileLine("Office") == "  \"Office\" mode 0, WEP mode 2, keys 1 2 3 4";
    })) << qalsim("show");
    exitKiv();
    for (const fs::path& file : fs::recursive_directory_iterator(m_root)) {
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(test_support::readFile(file).find("let me in"), std::string::npos)
                << file << " holds the passphrase";
        }
    }
}

// The profile list's commands: a profile made from the network list, a second one from New, the
// move arrows, Apply, Delete.
TEST_F(UserStoryEndToEnd, ProfilesFromTheNetworkListAndNewAreOrderedAppliedAndDeleted)
{
    startKiv();
    const auto office = networkRow("wep");
    ASSERT_TRUE(office) << describe(networkRows());

    // The editor opened for the office network starts with WEP on: only the key is typed.
    doubleClick(rowX(*office), rowY(*office));
    auto editor = openEditor();
    ASSERT_TRUE(editor) << "a double click on the office network did not open the editor";
    editor->click(52, 125, 160, 13);
    type("0123456789");
    chooseDefaultKey1(*editor);
    keys("Return");
    ASSERT_TRUE(gone(editor->window.id)) << "OK did not close the editor";
    ASSERT_TRUE(eventually([&] { return profileRows().size() == 1; }));
    clickApply();
    EXPECT_TRUE(eventually([] { return adapterConnection() == "Office"; })) << qalsim("show");

    // New: an open profile for a network out of range goes on top.
    clickNew();
    editor = openEditor();
    ASSERT_TRUE(editor);
    type("Zeta");
    keys("Tab Down Return");
    ASSERT_TRUE(gone(editor->window.id));
    auto securities = [&] {
        std::vector<std::string> shown;
        for (const ListRow& row : profileRows()) {
            shown.push_back(row.security);
        }
        return shown;
    };
    ASSERT_TRUE(eventually([&] {
        return securities() == std::vector<std::string>{"none", "wep"};
    })) << describe(profileRows());

    // Zeta one down: the office first, in the list and, after Apply, in the adapter.
    const ListRow zeta = profileRows()[0];
    click(rowX(zeta), rowY(zeta));
    clickMain(267, 224, 14, 14);
    EXPECT_TRUE(eventually([&] {
        return securities() == std::vector<std::string>{"wep", "none"};
    })) << describe(profileRows());
    clickApply();
    EXPECT_TRUE(eventually([] {
        return adapterProfiles() == std::vector<std::string>{"Office", "Zeta"};
    })) << qalsim("show");
    // And back up.
    clickMain(250, 224, 14, 14);
    EXPECT_TRUE(eventually([&] { return securities() == std::vector<std::string>{"none", "wep"}; }));
    clickApply();
    EXPECT_TRUE(eventually([] {
        return adapterProfiles() == std::vector<std::string>{"Zeta", "Office"};
    })) << qalsim("show");

    // Delete the selected one (Zeta, still selected after the moves).
    clickMain(250, 198, 56, 14);
    EXPECT_TRUE(eventually([&] { return securities() == std::vector<std::string>{"wep"}; }))
        << describe(profileRows());
    clickApply();
    EXPECT_TRUE(eventually([] { return adapterProfiles() == std::vector<std::string>{"Office"}; }))
        << qalsim("show");
    EXPECT_EQ(adapterConnection(), "Office");
    exitKiv();
}

// Properties of two selected networks list the access points of both; the tray's About shows the
// adapter's hardware address.
TEST_F(UserStoryEndToEnd, PropertiesListBothNetworksAccessPointsAndAboutShowsTheAdapter)
{
    startKiv();
    const auto rows = networkRows();
    const auto office = networkRow("wep");
    ASSERT_TRUE(office);
    // The office's two access points and the guest network's one (the row below it).
    const auto guest =
        std::find_if(rows.begin(), rows.end(), [&](const ListRow& r) { return r.y > office->y; });
    ASSERT_NE(guest, rows.end());
    click(rowX(*office), rowY(*office));
    controlClick(rowX(*guest), rowY(*guest));
    clickMain(250, 100, 56, 14);
    const auto properties = waitForDialog("Access Points", kPropertiesWidth, kPropertiesHeight);
    ASSERT_TRUE(properties) << "Properties did not open the access points";
    // One row per access point under the header, the office's two first (strongest first), then
    // the guest network's; the first column holds the addresses, the third the security, which
    // is blank for the open guest network. Columns 100, 100 and 60 pixels wide.
    const QRect list = properties->area(7, 17, 406, 148);
    const QRect addresses(list.left() + 3, list.top() + 2, 94, list.height() - 24);
    const QRect security(list.left() + 203, list.top() + 2, 54, list.height() - 24);
    EXPECT_TRUE(eventually([&] { return textLines(properties->shot(), addresses) == 1 + 3; }))
        << "the list shows " << textLines(properties->shot(), addresses) - 1 << " access points";
    EXPECT_EQ(textLines(properties->shot(), security), 1 + 2);
    keys("Escape");
    ASSERT_TRUE(gone(properties->window.id));

    ASSERT_TRUE(openTrayMenu()) << "the menu did not open";
    keys("Down Down Down Return");
    auto about = waitForDialog("About Kiv", kAboutWidth, kAboutHeight);
    ASSERT_TRUE(about) << "the tray menu's About did not open the about box";
    // The adapter list: the hardware address in the first row, then firmware, device and
    // hardware versions. Its row 0 value is what changes when the adapter has another address.
    const QRect adapterList = about->area(7, 47, 222, 60);
    const QRect address(adapterList.left() + 90, adapterList.top() + 1, adapterList.width() - 92, 15);
    const QRect otherRows(adapterList.left() + 1, adapterList.top() + 18, adapterList.width() - 2, 40);
    const QImage first = drawn(*about, address);
    keys("Return");
    ASSERT_TRUE(gone(about->window.id));

    std::string scenario = test_support::readFile(g_sources / "src/qalapi/scenarios/office.json");
    const std::string mac = "00:0a:1b:2c:3d:4e";
    ASSERT_NE(scenario.find(mac), std::string::npos);
    scenario.replace(scenario.find(mac), mac.size(), "00:0a:1b:2c:3d:4f");
    std::ofstream(m_root / "other-adapter.json") << scenario;
    ASSERT_NE(qalsim("load " + (m_root / "other-adapter.json").string()).find("Small office"),
              std::string::npos);
    ASSERT_NE(qalsim("show").find("00:0a:1b:2c:3d:4f"), std::string::npos);

    ASSERT_TRUE(openTrayMenu()) << "the menu did not open";
    keys("Down Down Down Return");
    about = waitForDialog("About Kiv", kAboutWidth, kAboutHeight);
    ASSERT_TRUE(about);
    const QImage second = drawn(*about, address);
    EXPECT_NE(first.copy(address), second.copy(address)) << "the shown address did not follow the adapter's";
    EXPECT_EQ(first.copy(otherRows), second.copy(otherRows)) << "more than the address changed";
    keys("Return");
    EXPECT_TRUE(gone(about->window.id));
    exitKiv();
}

// A double click on a WPA network shows the notice; "do not show this message again" silences it,
// also after a restart.
TEST_F(UserStoryEndToEnd, TheWpaNoticeCanBeSilencedForGood)
{
    startKiv();
    auto notice = [&] {
        return findWindow([&](const XWindow& w) {
            return w.name == "Kiv" && w.instance == "kiv" && w.id != m_main.window.id && isViewable(w.id);
        });
    };
    // The first row is the hidden back-office network, WPA2.
    const ListRow hidden = networkRows().front();
    ASSERT_EQ(hidden.security, "wpa2");
    doubleClick(rowX(hidden), rowY(hidden));
    ASSERT_TRUE(eventually([&] { return notice().has_value(); })) << "no notice for the WPA network";
    const XWindow shown = *notice();
    // The check box has the focus (the first control that takes it); Space ticks it at once,
    // where its mnemonic would tick it only after the button's press animation.
    keys("space Return");
    ASSERT_TRUE(gone(shown.id));
    exitKiv();

    startKiv();
    const ListRow again = networkRows().front();
    doubleClick(rowX(again), rowY(again));
    // Then the office network: its editor opens, with no notice before it.
    const auto office = networkRow("wep");
    ASSERT_TRUE(office) << describe(networkRows());
    doubleClick(rowX(*office), rowY(*office));
    const auto editor = openEditor();
    ASSERT_TRUE(editor) << "the editor did not open (a notice in the way?)";
    EXPECT_FALSE(notice().has_value()) << "the silenced notice showed again";
    keys("Escape");
    EXPECT_TRUE(gone(editor->window.id));
    exitKiv();
}

} // namespace

int main(int argc, char** argv)
{
    return e2e::runTests(argc, argv, "xcb");
}
