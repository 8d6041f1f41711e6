// Kiv for a German user: started under LANG=de_DE.UTF-8, with that locale generated for the C
// library, the program takes its German resource library, and a screen reader reads the main
// window's controls by their German names. The numbers keep their decimal point although the
// German locale writes a comma. The test leaves a screenshot of the window
// (main-window-de.png in its working folder), which docs/ keeps.
//
// Runs on a private X server (run_e2e.sh) and a session bus of its own (dbus-run-session), where
// the accessibility bus starts on demand.
//
// Arguments: the folder of the built programs (kiv, kivctl) and the source folder.

#include "KivDesktop.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace e2e;

bool has(const std::vector<AccessibleObject>& objects, const std::string& role, const std::regex& name)
{
    return std::any_of(objects.begin(), objects.end(), [&](const AccessibleObject& o) {
        return o.role == role && std::regex_match(o.name, name);
    });
}

class GermanEndToEnd : public DesktopTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        if (!makeProgramsReadable()) {
            GTEST_SKIP() << kAtSpiMissing;
        }
        // The machine has the German locale's source but no compiled locale: this test compiles
        // its own, so that the C library and Qt really run in German, decimal comma included.
        const fs::path locales = m_root / "locales";
        fs::create_directories(locales);
        run("localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1");
        ASSERT_TRUE(fs::exists(locales / "de_DE.UTF-8" / "LC_NUMERIC")) << "localedef made no German locale";
        ::setenv("LOCPATH", locales.c_str(), 1);
        ::setenv("LANG", "de_DE.UTF-8", 1);
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"}) {
            ::unsetenv(name);
        }
    }

    void TearDown() override
    {
        m_kiv.reset();
        for (const char* name : {"LOCPATH", "LANG"}) {
            ::unsetenv(name);
        }
        DesktopTest::TearDown();
    }
};

TEST_F(GermanEndToEnd, TheMainWindowSpeaksGermanAndKeepsTheDecimalPoint)
{
    startKiv();

    // Once the office is connected, the details show its rates.
    // A value is read with its label ("Datenrate: 54.0 Mbit/s").
    static const std::regex rate(R"((.*: )?\d+[.,]\d Mbit/s)");
    std::vector<AccessibleObject> objects;
    ASSERT_TRUE(eventually(
        [&] {
            objects = accessibleObjects("Kiv").value_or(std::vector<AccessibleObject>{});
            return has(objects, "label", rate);
        },
        30s))
        << "the window showed no connection; " << objects.size() << " objects were readable";

    for (const char* button : {"Aktualisieren", "Profil anlegen", "Eigenschaften", "Neu", "Bearbeiten",
                               "Löschen", "OK", "Abbrechen", "Übernehmen"}) {
        EXPECT_TRUE(has(objects, "push button", std::regex(button))) << button;
    }
    EXPECT_TRUE(
        has(objects, "check box", std::regex("Den WLAN-Dienst des Desktops den Adapter verwalten lassen")));
    for (const char* label : {"Datenrate:", "Authentifizierung:", "Bytes empfangen:"}) {
        EXPECT_TRUE(has(objects, "label", std::regex(label))) << label;
    }
    for (const char* english : {"Refresh", "Cancel", "Apply", "Edit", "Delete"}) {
        EXPECT_FALSE(has(objects, "push button", std::regex(english))) << english << " is still English";
    }
    EXPECT_TRUE(has(objects, "label", std::regex(R"((.*: )?\d+\.\d Mbit/s)")))
        << "a rate with a decimal point";
    EXPECT_FALSE(has(objects, "label", std::regex(R"((.*: )?\d+,\d+ .*)")))
        << "a number with the locale's comma";

    // The screenshot of the window as it is now.
    const std::string id = run("xdotool search --onlyvisible --name '^Kiv$' 2>/dev/null | head -1");
    ASSERT_FALSE(id.empty()) << "no window titled Kiv";
    std::istringstream geometry(run("xdotool getwindowgeometry --shell " + id));
    std::map<std::string, int> values;
    for (std::string line; std::getline(geometry, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && line.substr(0, equals) != "SCREEN") {
            values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        }
    }
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, values["X"], values["Y"], values["WIDTH"], values["HEIGHT"])
                            .toImage();
    EXPECT_TRUE(shot.save("main-window-de.png"));

    EXPECT_EQ(kivctl("exit"), 0);
    EXPECT_EQ(m_kiv->wait(15s), std::optional<int>(0));
}

} // namespace

int main(int argc, char** argv)
{
    return runDesktopTests(argc, argv);
}
