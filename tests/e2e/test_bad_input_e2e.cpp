// Kiv from the outside when its start cannot finish: a copy of the program beside a resource
// library whose logo picture is damaged shows the toolkit's error box, and once the user has
// answered it the program is gone, with exit code 127 and a line on standard error. The next
// start, with the program's own resource library, is not refused as a second instance: its tray
// icon and window come up.
//
// Runs on a private X server with a tray host (run_e2e.sh); every folder that the program or the
// simulated adapter keep things in is a fresh one of this test's own.
//
// Arguments: the folder of the built programs (kiv, kivctl) and the source folder.

#include "KivDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// A window of the program's that is on the screen.
std::optional<XWindow> kivWindow(const std::function<bool(const XWindow&)>& match)
{
    return findWindow(
        [&match](const XWindow& w) { return w.instance == "kiv" && isViewable(w.id) && match(w); });
}

class BadInputEndToEnd : public DesktopTest
{
protected:
    // A copy of the program in a folder of its own, beside the libraries it needs and a resource
    // library in which the logo's header is overwritten past its first two bytes.
    fs::path damagedProgram()
    {
        const fs::path folder = m_root / "damaged";
        fs::create_directories(folder);
        fs::copy_file(g_binaries / "kiv", folder / "kiv");
        for (const char* file : {"libqalapi.so", "shell32.so", "kiv.chm"}) {
            fs::create_symlink(g_binaries / file, folder / file);
        }
        std::string library = test_support::readFile(g_binaries / "kivres.so");
        const std::string logo = test_support::readFile(g_sources / "src/kivres/pictures/logo.bmp");
        const std::size_t at = library.find(logo);
        EXPECT_NE(at, std::string::npos) << "the logo is not in the resource library";
        if (at != std::string::npos) {
            std::fill_n(library.begin() + static_cast<std::ptrdiff_t>(at) + 2, 32, '\xFF');
        }
        std::ofstream(folder / "kivres.so", std::ios::binary) << library;
        return folder / "kiv";
    }
};

TEST_F(BadInputEndToEnd, ADamagedPictureEndsTheStartAndTheNextStartIsNotRefused)
{
    const fs::path errors = m_root / "damaged-start.txt";
    Process damaged({damagedProgram().string()}, errors);

    // The toolkit's error box: a small window of the program's, shown while the main window is not.
    std::optional<XWindow> box;
    ASSERT_TRUE(eventually(
        [&] {
            box =
                kivWindow([](const XWindow& w) { return w.width > 100 && w.height > 40 && w.height < 400; });
            return box.has_value();
        },
        15s))
        << "no error box showed";
    EXPECT_FALSE(trayIcon().has_value()) << "the start had not got as far as the tray icon";
    run("xdotool windowfocus --sync " + box->id + " key Return");
    const auto code = damaged.wait(15s);
    ASSERT_TRUE(code.has_value()) << "after the box the program still runs, holding the single-instance lock";
    EXPECT_EQ(*code, 127);
    const std::string said = test_support::readFile(errors);
    EXPECT_NE(said.find("kiv: kiv_error 2021: Kiv could not start: A required resource could not be loaded. "
                        "(exit code 127)\n"),
              std::string::npos)
        << said;

    // The next start is the program's own, and it comes up.
    Process again({(g_binaries / "kiv").string()}, m_root / "second-start.txt");
    EXPECT_TRUE(eventually([] { return trayIcon().has_value(); }, 15s)) << "no tray icon at the next start";
    EXPECT_TRUE(eventually(
        [] {
            return kivWindow([](const XWindow& w) { return w.name == "Kiv" && w.width > 200; }).has_value();
        },
        15s))
        << "the window did not show at the next start";
    EXPECT_FALSE(again.wait(0ms).has_value()) << test_support::readFile(m_root / "second-start.txt");

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(again.wait(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    return runDesktopTests(argc, argv);
}
