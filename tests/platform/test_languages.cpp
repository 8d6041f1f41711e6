// The user's language from the environment, as gettext reads it, and resource libraries loaded
// in that language from the language folders beside the executable, the neutral one otherwise.

#include "ScopedEnvironment.h"

#include "platform/Languages.h"
#include "platform/Modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnvironment;

// The four variables that choose the language, each set ("" counts as not set) for one scope.
struct Environment
{
    const char* lcAll = "";
    const char* lcMessages = "";
    const char* lang = "";
    const char* language = "";
};

// One named local of this type puts a whole test body under the given variables. An unnamed
// temporary would end with its own statement and leave the code after it in the surrounding
// environment.
class LanguageEnvironment
{
public:
    // Passes on all four values, the empty ones too, so that a LANG or LANGUAGE inherited from the
    // machine running the tests does not decide a case.
    explicit LanguageEnvironment(const Environment& e)
        : m_lcAll("LC_ALL", e.lcAll), m_lcMessages("LC_MESSAGES", e.lcMessages), m_lang("LANG", e.lang),
          m_language("LANGUAGE", e.language)
    {}

private:
    ScopedEnvironment m_lcAll, m_lcMessages, m_lang, m_language;
};

struct LanguageCase
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and consist of
    // letters, digits or underscores.
    const char* name;
    Environment environment;
    // Compared as a whole, so order counts: a name with a country comes before its bare language.
    std::vector<std::string> expected;
};

class PreferredLanguages : public ::testing::TestWithParam<LanguageCase>
{};

TEST_P(PreferredLanguages, FollowTheEnvironmentAsGettextDoes)
{
    const LanguageEnvironment environment(GetParam().environment);
    EXPECT_EQ(GetUserPreferredUILanguages(), GetParam().expected);
}

// In the case with "de_CH:fr::de", de_CH brings "de" along, the empty entry adds nothing, and the
// final "de" is not repeated, which leaves de_CH, de, fr. In the case with path-like entries, the
// single letter "d" is dropped as well as those with dots or slashes.
INSTANTIATE_TEST_SUITE_P(
    Environments, PreferredLanguages,
    ::testing::Values(
        LanguageCase{"NothingSet", {}, {}}, LanguageCase{"CLocale", {.lang = "C"}, {}},
        LanguageCase{"CUtf8Locale", {.lang = "C.UTF-8"}, {}},
        LanguageCase{"PosixIgnoresLanguageList", {.lang = "POSIX", .language = "de"}, {}},
        LanguageCase{"LangWithCodesetAndModifier", {.lang = "de_DE.UTF-8@euro"}, {"de_DE", "de"}},
        LanguageCase{"BareLanguage", {.lang = "de"}, {"de"}},
        LanguageCase{
            "MessagesBeforeLang", {.lcMessages = "de_AT.UTF-8", .lang = "en_US.UTF-8"}, {"de_AT", "de"}},
        LanguageCase{"AllBeforeMessages",
                     {.lcAll = "fr_FR.UTF-8", .lcMessages = "de_DE.UTF-8", .lang = "de_DE.UTF-8"},
                     {"fr_FR", "fr"}},
        LanguageCase{"CInLcAllWinsOverLang", {.lcAll = "C", .lang = "de_DE.UTF-8"}, {}},
        LanguageCase{"LanguageListTakesTheLocalesPlace",
                     {.lang = "en_US.UTF-8", .language = "de_CH:fr::de"},
                     {"de_CH", "de", "fr"}},
        LanguageCase{"CountryAsNumber", {.lang = "es_419.UTF-8"}, {"es_419", "es"}},
        LanguageCase{"NamesThatCouldLeaveTheFolderArePassedOver",
                     {.lang = "de_DE.UTF-8", .language = "../..:de/../x:/etc:d:de_DE"},
                     {"de_DE", "de"}},
        LanguageCase{"OnlyUnusableNamesGiveNone", {.lang = "../../tmp/x"}, {}}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

std::string executableFolder()
{
    const std::string path = GetModuleFileNameText(nullptr);
    return path.substr(0, path.rfind('/'));
}

// The build puts the German library in bin/de and the neutral one in bin; this fixture adds a
// language folder of its own whose library is cut short, and removes it again.
class LanguageLibrary : public ::testing::Test
{
protected:
    // Writes the first half of the neutral library into the extra folder, so that a file of the
    // right name is found there but cannot be loaded.
    void SetUp() override
    {
        const fs::path neutral = fs::path(executableFolder()) / "kivres.so";
        std::ifstream in(neutral, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // A missing neutral library reads as an empty string; stopping here keeps the fixture from
        // creating a folder with an empty file in it.
        ASSERT_GT(bytes.size(), 1000u) << neutral;
        fs::create_directories(m_damaged);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test tries to load it.
        std::ofstream(m_damaged / "kivres.so", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw on a file system error, and a folder that
        // was not created because SetUp stopped early is no error either.
        std::error_code ignored;
        fs::remove_all(m_damaged, ignored);
    }

    // The folder, relative to the executable, of the library that loads under `environment`.
    static std::string LoadedFrom(const Environment& environment)
    {
        const LanguageEnvironment scope(environment);
        const HMODULE module = LoadLanguageLibrary("kivres.so");
        if (module == nullptr) {
            return "(nothing)";
        }
        // The path is read while the module is still loaded; after FreeLibrary the handle may no
        // longer name anything.
        std::string path = GetModuleFileNameText(module);
        FreeLibrary(module);
        const std::string folder = executableFolder();
        // A prefix test: with the folder /b/bin, /b/bin/de/kivres.so becomes de/kivres.so. A path
        // outside the folder stays absolute and so fails the comparison visibly.
        if (path.rfind(folder + "/", 0) == 0) {
            path = path.substr(folder.size() + 1);
        }
        return path;
    }

    const fs::path m_damaged = fs::path(executableFolder()) / "xq";
};

TEST_F(LanguageLibrary, TheUsersLanguageFolderComesFirstAndTheNeutralLibraryIsTheFallback)
{
    EXPECT_EQ(LoadedFrom({.lang = "de_DE.UTF-8"}), "de/kivres.so");
    EXPECT_EQ(LoadedFrom({.lcMessages = "de_CH.UTF-8", .lang = "C.UTF-8"}), "de/kivres.so")
        << "a country without a folder of its own takes its language's";
    EXPECT_EQ(LoadedFrom({.lang = "fr_FR.UTF-8"}), "kivres.so") << "a language without a library";
    EXPECT_EQ(LoadedFrom({.lang = "C.UTF-8"}), "kivres.so");
    EXPECT_EQ(LoadedFrom({.lang = "fr_FR.UTF-8", .language = "fr:de"}), "de/kivres.so")
        << "the next language of the list that has a library";
    EXPECT_EQ(LoadedFrom({.lang = "de_DE.UTF-8", .language = "en:de"}), "kivres.so")
        << "English, the neutral library's language, was asked for before German";
}

TEST_F(LanguageLibrary, ADamagedSatelliteIsPassedOver)
{
    // The xq folder exists, so the search has to survive a failed load and go on to the next
    // language; with xq alone it ends at the neutral library.
    EXPECT_EQ(LoadedFrom({.lang = "de_DE.UTF-8", .language = "xq:de"}), "de/kivres.so");
    EXPECT_EQ(LoadedFrom({.lang = "xq"}), "kivres.so");
}

TEST_F(LanguageLibrary, ANameWithAFolderIsLoadedAsGiven)
{
    // Under this environment the bare name would give de/kivres.so, so getting the neutral path
    // back shows that the language search was skipped.
    const LanguageEnvironment scope({.lang = "de_DE.UTF-8"});
    const std::string path = executableFolder() + "/kivres.so";
    const HMODULE module = LoadLanguageLibrary(path.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleFileNameText(module), path);
    FreeLibrary(module);
}

} // namespace
