// The HTML Help viewer, driven as the application drives it (HtmlHelp) and looked at as a user
// would (HelpViewerProbe): the shipped help file kiv.chm, compiled by the build beside this test
// program, and a small help file compiled here with odd but legal contents.

#include "Toolkit.h"

#include "platform/HelpViewerProbe.h"
#include "platform/HtmlHelp.h"
#include "platform/LastError.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_userInterface =
    ::testing::AddGlobalTestEnvironment(new test_support::Toolkit("test_html_help"));

// Follows the link Linux keeps to the running program, so the result does not depend on the
// current directory.
fs::path programFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::string shippedHelp()
{
    return (programFolder() / "kiv.chm").string();
}

// Compares whole strings, so paths must be given as the viewer reports them, with the leading
// slash.
bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Opens help through HtmlHelp and inspects the result with a HelpViewerProbe. Requests without an
// owner reuse a viewer that is already open, so closing everything after each test is what gives
// the next one a new window and an empty history.
class HtmlHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing help file shows
        // up as one clear message.
        ASSERT_TRUE(fs::exists(shippedHelp())) << "the build compiles " << shippedHelp();
    }
    void TearDown() override { HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0); }

    // The topic travels as a number holding its address, as HH_DISPLAY_TOPIC expects. Null becomes
    // 0, and the topic then comes from the file name or, failing that, is the file's default.
    HWND open(const std::string& file, const char* topic = nullptr)
    {
        return HtmlHelp(nullptr, file.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<std::uintptr_t>(topic));
    }
};

TEST_F(HtmlHelpTest, OpensTheShippedHelpWithItsContentsAndFirstPage)
{
    HWND viewer = open(shippedHelp());
    ASSERT_NE(viewer, nullptr);
    HelpViewerProbe probe(viewer);
    ASSERT_TRUE(probe.isViewer());
    EXPECT_TRUE(probe.isVisible());
    EXPECT_EQ(probe.windowTitle(), "Kiv Help");

    // Depth counts from 0 at the top level, and an empty topic marks a heading that has no page of
    // its own.
    struct Expected
    {
        const char* name;
        const char* topic;
        int depth;
    };
    const std::vector<Expected> expected = {
        {"Welcome to Kiv", "index.htm", 0},
        {"The main window", "main-window.htm", 0},
        {"The notification-area icon", "tray-icon.htm", 0},
        {"Networks", "", 0},
        {"Finding networks", "networks.htm", 1},
        {"Access point properties", "properties.htm", 1},
        {"Profiles", "", 0},
        {"Connection profiles", "profiles.htm", 1},
        {"Editing a profile", "profile-editor.htm", 1},
        {"WEP keys and passphrases", "wep-keys.htm", 1},
        {"The system's wireless service", "wireless-service.htm", 0},
        {"Notices and troubleshooting", "notices.htm", 0},
    };
    const std::vector<HelpContentsEntry> contents = probe.contents();
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(contents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(contents[i].name, expected[i].name) << i;
        EXPECT_EQ(contents[i].topic, expected[i].topic) << i;
        EXPECT_EQ(contents[i].depth, expected[i].depth) << i;
    }

    // The default topic, with its stylesheet served from the help file as well.
    EXPECT_EQ(probe.currentTopic(), "/index.htm");
    EXPECT_EQ(probe.pageTitle(), "Welcome to Kiv");
    EXPECT_EQ(probe.selectedContentsEntry(), "Welcome to Kiv");
    const std::vector<std::string> loaded = probe.loadedResources();
    ASSERT_FALSE(loaded.empty());
    // The page itself comes first; its stylesheet is requested because the page refers to it.
    EXPECT_EQ(loaded.front(), "/index.htm");
    EXPECT_TRUE(contains(loaded, "/kiv.css"));
    EXPECT_FALSE(probe.indexKeywords().empty());
}

TEST_F(HtmlHelpTest, FollowingLinksShowsTheirPagesAndBackAndForwardRetraceThem)
{
    HelpViewerProbe probe(open(shippedHelp()));
    // The page a new viewer opens with has nothing before it.
    EXPECT_FALSE(probe.back());

    ASSERT_TRUE(probe.clickLink("networks.htm"));
    EXPECT_EQ(probe.currentTopic(), "/networks.htm");
    EXPECT_EQ(probe.pageTitle(), "Finding networks");
    EXPECT_EQ(probe.selectedContentsEntry(), "Finding networks");

    ASSERT_TRUE(probe.clickLink("properties.htm"));
    EXPECT_EQ(probe.pageTitle(), "Access point properties");

    // A link to an anchor of another page.
    ASSERT_TRUE(probe.clickLink("networks.htm"));
    // Going through networks.htm again adds a second entry for it. After the next link the history
    // reads index, networks, properties, networks, profile-editor, wep-keys.
    ASSERT_TRUE(probe.clickLink("profile-editor.htm"));
    EXPECT_EQ(probe.currentTopic(), "/profile-editor.htm");
    ASSERT_TRUE(probe.clickLink("wep-keys.htm#rules"));
    EXPECT_EQ(probe.currentTopic(), "/wep-keys.htm#rules");
    EXPECT_EQ(probe.pageTitle(), "WEP keys and passphrases");

    ASSERT_TRUE(probe.back());
    EXPECT_EQ(probe.currentTopic(), "/profile-editor.htm");
    // The second step back reaches the later visit to networks.htm, not the properties page
    // between the two visits.
    ASSERT_TRUE(probe.back());
    EXPECT_EQ(probe.currentTopic(), "/networks.htm");
    ASSERT_TRUE(probe.forward());
    EXPECT_EQ(probe.currentTopic(), "/profile-editor.htm");
    // Going home is a new step, not a move within the history, so the wep-keys entry still ahead
    // is dropped and forward fails below.
    ASSERT_TRUE(probe.home());
    EXPECT_EQ(probe.currentTopic(), "/index.htm");
    EXPECT_FALSE(probe.forward());

    // Clicking needs a link with exactly this target on the current page, so the probe reports
    // failure and stays where it is.
    EXPECT_FALSE(probe.clickLink("no-such-link.htm"));
}

TEST_F(HtmlHelpTest, ContentsAndIndexShowTheirTopics)
{
    HelpViewerProbe probe(open(shippedHelp()));
    ASSERT_TRUE(probe.clickContentsEntry("WEP keys and passphrases"));
    EXPECT_EQ(probe.currentTopic(), "/wep-keys.htm");

    // A heading has no page: clicking it leaves the page alone.
    ASSERT_TRUE(probe.clickContentsEntry("Profiles"));
    EXPECT_EQ(probe.currentTopic(), "/wep-keys.htm");

    ASSERT_TRUE(probe.chooseKeyword("pass"));
    EXPECT_EQ(probe.currentTopic(), "/wep-keys.htm#passphrase");
    ASSERT_TRUE(probe.chooseKeyword("radio"));
    EXPECT_EQ(probe.currentTopic(), "/tray-icon.htm#radio");
    // A keyword that matches nothing is refused.
    EXPECT_FALSE(probe.chooseKeyword("zzz"));
}

TEST_F(HtmlHelpTest, TheTopicComesFromTheDataOrFromTheFileName)
{
    // The file name may carry a topic after :: and a window name after >. The window name is
    // ignored for the topic, and a topic in the data wins over one in the name.
    struct Case
    {
        std::string file;
        const char* data;
        const char* topic;
    };
    const std::vector<Case> cases = {
        {shippedHelp() + "::/profiles.htm#order", nullptr, "/profiles.htm#order"},
        {shippedHelp() + "::/notices.htm>main", nullptr, "/notices.htm"},
        {shippedHelp() + ">main", nullptr, "/index.htm"},
        {shippedHelp(), "tray-icon.htm#menu", "/tray-icon.htm#menu"},
        {shippedHelp() + "::/profiles.htm", "/networks.htm", "/networks.htm"},
    };
    for (const Case& c : cases) {
        // The viewer stays open from case to case, so each request also has to replace the page
        // before it. The third case names no topic and must go back to the default page although
        // notices.htm was showing.
        HelpViewerProbe probe(open(c.file, c.data));
        EXPECT_TRUE(probe.isViewer()) << c.file;
        EXPECT_EQ(probe.currentTopic(), c.topic) << c.file;
    }
}

TEST_F(HtmlHelpTest, ASecondRequestReusesTheOpenViewer)
{
    HWND first = open(shippedHelp());
    HelpViewerProbe probe(first);
    // Moves off the first page, so that the step back further down has a page other than the
    // default to return to.
    ASSERT_TRUE(probe.clickLink("networks.htm"));

    HWND second = open(shippedHelp() + "::/profiles.htm");
    EXPECT_EQ(second, first);
    EXPECT_EQ(probe.currentTopic(), "/profiles.htm");
    // The history of the open viewer is kept.
    ASSERT_TRUE(probe.back());
    // The second request was added behind networks.htm instead of starting a new history.
    EXPECT_EQ(probe.currentTopic(), "/networks.htm");

    // Once the user has closed it, the next request opens a new viewer.
    ASSERT_TRUE(probe.close());
    EXPECT_FALSE(probe.isViewer());
    HWND third = open(shippedHelp());
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(HelpViewerProbe(third).isViewer());
    // The old handle stays dead; it must not come to mean the viewer opened after it.
    EXPECT_FALSE(HelpViewerProbe(first).isViewer());
}

TEST_F(HtmlHelpTest, CloseAllClosesTheViewer)
{
    HWND viewer = open(shippedHelp());
    ASSERT_TRUE(IsWindow(viewer));
    // Closing has no window to return, so null is the normal result here and not a failure.
    EXPECT_EQ(HtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(HelpViewerProbe(viewer).isViewer());
}

// The owner needs no behaviour of its own, just a registered class to be created from.
LRESULT ownerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(HtmlHelpTest, TheViewerBelongsToItsOwnerAndEndsWithIt)
{
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ownerProcedure;
    windowClass.lpszClassName = "KivHelpTestOwner";
    RegisterClass(&windowClass);
    HWND owner = CreateWindowEx(0, "KivHelpTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);

    // Calls HtmlHelp directly, because open() always passes a null owner.
    HWND viewer = HtmlHelp(owner, shippedHelp().c_str(), HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(viewer, owner);
    EXPECT_TRUE(IsWindow(viewer));
    EXPECT_TRUE(IsWindowVisible(viewer));
    // An owned window is still a separate top-level window, which is why it can outlive the
    // disabling of its owner below but not its destruction.
    EXPECT_EQ(GetWindow(viewer, GW_OWNER), owner);
    EXPECT_EQ(GetWindowTextString(viewer), "Kiv Help");

    // A modal dialog disables its owner while it runs; the help that explains it stays usable.
    EnableWindow(owner, FALSE);
    EXPECT_TRUE(IsWindowEnabled(viewer));
    EnableWindow(owner, TRUE);

    // No close request is sent to the viewer: destroying the owner alone has to take it down.
    ASSERT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(HelpViewerProbe(viewer).isViewer());
}

TEST_F(HtmlHelpTest, AMissingTopicShowsAPageThatSaysSo)
{
    // A topic missing from a valid file is not a failed request: the viewer opens and explains,
    // whereas a missing file gives no window at all.
    HelpViewerProbe probe(open(shippedHelp() + "::/no-such-page.htm"));
    ASSERT_TRUE(probe.isViewer());
    EXPECT_EQ(probe.pageTitle(), "Page not found");
    EXPECT_NE(probe.pageText().find("/no-such-page.htm"), std::string::npos);
}

TEST_F(HtmlHelpTest, FailuresGiveNoWindowAndTheLastError)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kiv-help-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string notHelp = (folder / "not-help.chm").string();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is opened as help.
    std::ofstream(notHelp) << "This is plain text, not a compiled help file.\n";

    struct Case
    {
        const char* what;
        const char* file;
        UINT command;
        DWORD error;
    };
    const std::string missing = (folder / "missing.chm").string();
    const std::string missingTopic = missing + "::/index.htm";
    const std::string directory = folder.string();
    const std::vector<Case> cases = {
        {"missing file", missing.c_str(), HH_DISPLAY_TOPIC, ERROR_FILE_NOT_FOUND},
        {"missing file with a topic", missingTopic.c_str(), HH_DISPLAY_TOPIC, ERROR_FILE_NOT_FOUND},
        {"a folder", directory.c_str(), HH_DISPLAY_TOPIC, ERROR_ACCESS_DENIED},
        {"not a help file", notHelp.c_str(), HH_DISPLAY_TOPIC, ERROR_INVALID_DATA},
        {"no file name", nullptr, HH_DISPLAY_TOPIC, ERROR_INVALID_PARAMETER},
        {"empty file name", "", HH_DISPLAY_TOPIC, ERROR_INVALID_PARAMETER},
        {"unknown command", shippedHelp().c_str(), 0x7, ERROR_INVALID_PARAMETER},
    };

    // A failed request leaves the viewer that is open as it was.
    HWND viewer = open(shippedHelp() + "::/networks.htm");
    for (const Case& c : cases) {
        // Reset for every case, since several expect the same error and one left from the case
        // before would pass unnoticed.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(HtmlHelp(nullptr, c.file, c.command, 0), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    HelpViewerProbe probe(viewer);
    EXPECT_TRUE(probe.isViewer());
    // Still the page from before the loop: none of the refused requests closed the viewer or moved
    // it.
    EXPECT_EQ(probe.currentTopic(), "/networks.htm");
    fs::remove_all(folder);
}

// Every page of the shipped help, every link on it and every index entry lead to a page of the
// file, and to an anchor of that page when they name one.
TEST_F(HtmlHelpTest, EveryLinkOfTheShippedHelpLeadsSomewhere)
{
    // One probe serves the whole test, because the later requests reuse this viewer and only
    // change its page.
    HWND viewer = open(shippedHelp());
    HelpViewerProbe probe(viewer);
    // Gathers targets from links and index entries; a set, so that a page linked from many places
    // is opened once.
    std::set<std::string> targets;
    std::vector<std::string> pages;
    for (const HelpContentsEntry& entry : probe.contents()) {
        // Headings have an empty topic and nothing to open.
        if (!entry.topic.empty())
            pages.push_back(entry.topic);
    }
    for (const std::string& page : pages) {
        open(shippedHelp(), page.c_str());
        ASSERT_NE(probe.pageTitle(), "Page not found") << page;
        for (const std::string& link : probe.links()) {
            // A colon would mean a scheme such as http: or mailto:, which leads out of the help
            // file.
            EXPECT_EQ(link.find(':'), std::string::npos) << page << " links out of the help: " << link;
            targets.insert(link);
        }
    }
    // Index entries are checked by where they lead.
    for (const std::string& keyword : probe.indexKeywords()) {
        probe.chooseKeyword(keyword);
        // The leading slash is dropped so that the entry has the same form as a link:
        // /wep-keys.htm#passphrase becomes wep-keys.htm#passphrase, and equal targets fall
        // together.
        targets.insert(probe.currentTopic().substr(1));
    }
    for (const std::string& target : targets) {
        open(shippedHelp(), target.c_str());
        EXPECT_NE(probe.pageTitle(), "Page not found") << target;
        // In wep-keys.htm#rules the hash is at index 12, so the name looked for among the page's
        // anchors is everything from index 13: rules. Opening the page alone would not show that
        // an anchor is missing.
        const std::size_t hash = target.find('#');
        if (hash != std::string::npos) {
            EXPECT_TRUE(contains(probe.anchors(), target.substr(hash + 1))) << target;
        }
    }
}

// A help file written by someone else: pictures, a subfolder, a contents file with unquoted and
// escaped values, skipped levels and help-file URLs, no index, and links that try to leave it.
class OddHelpFileTest : public HtmlHelpTest
{
protected:
    // Writes the sources and compiles them once for the suite; the tests only read the result. The
    // base class's SetUp still runs before each test, so the shipped help has to exist here too.
    static void SetUpTestSuite()
    {
        s_folder = fs::temp_directory_path() / ("kiv-odd-help-" + std::to_string(::getpid()));
        // Creates the parent folder as well, and has to come first because writing a file does not
        // create folders.
        fs::create_directories(s_folder / "sub");
        // The project names a contents file but no index file, so the viewer is expected to have
        // no keywords.
        write("odd.hhp", "[OPTIONS]\nCompiled file=odd.chm\nContents file=odd.hhc\nDefault topic=a.htm\n"
                         "Title=Odd Help\n\n[FILES]\na.htm\nsub/c.htm\npic.png\n");
        // Each entry tests one liberty: unquoted values, an entry inside an HTML comment, single
        // quotes with escaped characters and no page, and one nested two lists deep whose page is
        // given as a full help-file URL.
        write("odd.hhc",
              "<HTML><BODY><UL>\n"
              "<LI><OBJECT type=\"text/sitemap\"><param name=Name value=Start>"
              "<param name=Local value=a.htm></OBJECT>\n"
              "<!-- <LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Hidden\"></OBJECT> -->\n"
              "<LI><OBJECT TYPE='text/sitemap'><PARAM NAME='Name' VALUE='Fish &amp; Chips &#233;'>"
              "</OBJECT>\n"
              "<UL><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Deep\">"
              "<param name=\"Local\" value=\"ms-its:odd.chm::/sub/c.htm\"></OBJECT></UL></UL>\n"
              "</UL></BODY></HTML>\n");
        // Of the two pictures and two links one each points out of the help file, to a path on the
        // local system, and must be answered from the file alone.
        write("a.htm", "<html><head><title>Page A</title></head><body><h1><a name=\"top\">A</a></h1>"
                       "<p><img src=\"pic.png\"> <img src=\"file:///etc/hostname\"></p>"
                       "<p><a href=\"sub/c.htm\">down</a> <a href=\"../../../etc/passwd\">escape</a></p>"
                       "</body></html>\n");
        write("sub/c.htm", "<html><head><title>Page C</title></head><body>"
                           "<p><a href=\"../a.htm#top\">up</a></p></body></html>\n");
        const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                     0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                                     0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
                                     0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
                                     0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49,
                                     0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        // Binary mode writes the bytes unchanged, and sizeof counts the whole array, zeros
        // included, where a string function would stop at the first zero.
        std::ofstream(s_folder / "pic.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png), sizeof png);
        // Runs inside the folder because the project names its files by relative paths. The
        // compiler's output goes to a log in the same folder, which is removed after the suite.
        const std::string command = "cd '" + s_folder.string() + "' && chmcmd odd.hhp > chmcmd.log 2>&1";
        // A nonzero status covers a failed compilation as well as a missing chmcmd; the message
        // shows the command for running it by hand.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(fs::exists(s_folder / "odd.chm"));
    }
    static void TearDownTestSuite() { fs::remove_all(s_folder); }

    // The name may include a subfolder, which must already exist. The file is closed on return,
    // ready for the compiler.
    static void write(const std::string& name, const std::string& text)
    {
        std::ofstream(s_folder / name) << text;
    }
    static std::string oddHelp() { return (s_folder / "odd.chm").string(); }

    // Static because the suite's setup and teardown run without a test object, and inline so that
    // it can be defined inside the class.
    static inline fs::path s_folder;
};

TEST_F(OddHelpFileTest, ReadsTheContentsAsTheyAreMeant)
{
    HelpViewerProbe probe(open(oddHelp()));
    ASSERT_TRUE(probe.isViewer());
    EXPECT_EQ(probe.windowTitle(), "Odd Help");
    const std::vector<HelpContentsEntry> contents = probe.contents();
    // Three entries, not four: the one inside the HTML comment must not appear.
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0].name, "Start");
    EXPECT_EQ(contents[0].topic, "a.htm");
    // The entity &#233; arrives as the two UTF-8 bytes C3 A9, and &amp; as a plain ampersand.
    EXPECT_EQ(contents[1].name, "Fish & Chips \xC3\xA9");
    EXPECT_EQ(contents[1].topic, "");
    // Two levels down in the file, one below its heading in the tree.
    EXPECT_EQ(contents[2].name, "Deep");
    // The skipped level is closed up, so the entry hangs directly below the one before it instead
    // of below an empty node.
    EXPECT_EQ(contents[2].depth, 1);
    EXPECT_TRUE(probe.indexKeywords().empty());

    ASSERT_TRUE(probe.clickContentsEntry("Deep"));
    // The file name and :: of the URL are stripped, leaving the path inside the help file.
    EXPECT_EQ(probe.currentTopic(), "/sub/c.htm");
    EXPECT_EQ(probe.pageTitle(), "Page C");
}

TEST_F(OddHelpFileTest, ServesPicturesAndRelativeLinksFromTheFileOnly)
{
    HelpViewerProbe probe(open(oddHelp()));
    EXPECT_EQ(probe.currentTopic(), "/a.htm");
    const std::vector<std::string> loaded = probe.loadedResources();
    EXPECT_TRUE(contains(loaded, "/pic.png"));
    for (const std::string& path : loaded)
        EXPECT_EQ(path.find("hostname"), std::string::npos) << path;

    ASSERT_TRUE(probe.clickLink("sub/c.htm"));
    EXPECT_EQ(probe.currentTopic(), "/sub/c.htm");
    // Resolved against the page's own folder: from /sub/c.htm one step up is the root, giving
    // /a.htm.
    ASSERT_TRUE(probe.clickLink("../a.htm#top"));
    EXPECT_EQ(probe.currentTopic(), "/a.htm#top");

    // A link that climbs out of the file stays inside it, and finds nothing there.
    ASSERT_TRUE(probe.clickLink("../../../etc/passwd"));
    // The page is at the root already, so the three steps up are dropped and the rest of the path
    // is looked up within the help file.
    EXPECT_EQ(probe.currentTopic(), "/etc/passwd");
    EXPECT_EQ(probe.pageTitle(), "Page not found");
}

TEST_F(OddHelpFileTest, OpeningAnotherFileReplacesTheViewersContents)
{
    HWND first = open(shippedHelp());
    HWND second = open(oddHelp());
    // The window is kept even though the file changes; title, contents and page must all be those
    // of the new file.
    EXPECT_EQ(second, first);
    HelpViewerProbe probe(second);
    EXPECT_EQ(probe.windowTitle(), "Odd Help");
    EXPECT_EQ(probe.contents().size(), 3u);
    EXPECT_EQ(probe.currentTopic(), "/a.htm");
    // The other file's pages are not in this one's history.
    EXPECT_FALSE(probe.back());
}

} // namespace
