// The resource library in each further language against the neutral one: it holds every
// resource the neutral library holds, each string with the same printf conversions in the same
// order (a formatter handed the program's arguments must find what it expects), each menu with
// the same commands, each dialog with the same controls; the strings it has beyond the neutral
// library are the application module's, in its language, with the same conversions too.

#include "platform/Modules.h"
#include "platform/ResourceTable.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Entry
{
    unsigned type;
    std::string name; // "#<number>" or the name
    bool operator<(const Entry& other) const
    {
        return std::tie(type, name) < std::tie(other.type, other.name);
    }
};

class Library
{
public:
    explicit Library(const std::string& relativePath)
    {
        const std::string self = GetModuleFileNameText(nullptr);
        m_module = LoadLibrary((self.substr(0, self.rfind('/') + 1) + relativePath).c_str());
    }
    ~Library()
    {
        if (m_module != nullptr) {
            FreeLibrary(m_module);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    HMODULE module() const { return m_module; }

    std::map<Entry, ResourceName> entries() const
    {
        std::map<Entry, ResourceName> all;
        const auto function =
            reinterpret_cast<KivResourceTableFunction>(GetProcAddress(m_module, KIV_RESOURCE_TABLE_SYMBOL));
        if (function == nullptr) {
            return all;
        }
        const KivResourceTable* table = function();
        for (unsigned i = 0; i < table->count; ++i) {
            const KivResourceEntry& e = table->entries[i];
            const ResourceName name = e.name != nullptr ? ResourceName(e.name) : ResourceName(e.id);
            all.emplace(Entry{e.type, name.toString()}, name);
        }
        return all;
    }

private:
    HMODULE m_module = nullptr;
};

// The conversions of a printf template ("%d", "%.2f", "%%") or a message template ("%1!s!", "%0",
// "%1"), in order.
std::vector<std::string> Conversions(const std::string& text)
{
    static const std::regex conversion(
        R"(%(\d+(![^!]*!)?|[-+ #0]*\d*(\.\d+)?(hh|h|ll|l|z|j|t)?[diouxXeEfFgGcsp%]))");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator();
         ++it) {
        found.push_back(it->str());
    }
    return found;
}

struct MenuShape
{
    std::vector<std::tuple<UINT, UINT, std::size_t>> items; // id, flags, children, depth first
};

void Flatten(const std::vector<MenuItemTemplate>& items, MenuShape& shape)
{
    for (const MenuItemTemplate& item : items) {
        shape.items.emplace_back(item.id, item.flags, item.children.size());
        Flatten(item.children, shape);
    }
}

std::vector<std::tuple<int, std::string, DWORD>> Controls(const DialogTemplate& dialog)
{
    std::vector<std::tuple<int, std::string, DWORD>> controls;
    for (const DialogItemTemplate& item : dialog.items) {
        controls.emplace_back(item.id, item.className, item.style);
    }
    return controls;
}

class LanguageLibraryTest : public ::testing::TestWithParam<const char*>
{};

TEST_P(LanguageLibraryTest, HoldsEveryResourceOfTheNeutralLibraryInTheSameShape)
{
    const Library neutral("kivres.so");
    const Library language(GetParam());
    ASSERT_NE(neutral.module(), nullptr);
    ASSERT_NE(language.module(), nullptr) << GetParam();
    const auto translated = language.entries();
    const auto original = neutral.entries();
    ASSERT_FALSE(original.empty());

    for (const auto& [entry, name] : original) {
        SCOPED_TRACE("resource " + name.toString() + " of type " + std::to_string(entry.type));
        ASSERT_TRUE(translated.contains(entry)) << "missing";
        switch (entry.type) {
        case RT_STRING:
            EXPECT_EQ(Conversions(*LoadStringText(language.module(), name.id)),
                      Conversions(*LoadStringText(neutral.module(), name.id)));
            break;
        case RT_MENU: {
            MenuShape ours;
            MenuShape theirs;
            Flatten(LoadMenuTemplate(neutral.module(), name)->items, ours);
            Flatten(LoadMenuTemplate(language.module(), name)->items, theirs);
            EXPECT_EQ(theirs.items, ours.items);
            break;
        }
        case RT_DIALOG: {
            const auto ours = LoadDialogTemplate(neutral.module(), name);
            const auto theirs = LoadDialogTemplate(language.module(), name);
            EXPECT_EQ(Controls(*theirs), Controls(*ours));
            EXPECT_EQ(theirs->style, ours->style);
            break;
        }
        default:
            break;
        }
    }
    // What the neutral library leaves to the application module, a language may give in its own
    // words; nothing else is there that the program would not ask for.
    for (const auto& [entry, name] : translated) {
        if (original.contains(entry)) {
            continue;
        }
        SCOPED_TRACE("resource " + name.toString() + " of type " + std::to_string(entry.type));
        ASSERT_EQ(entry.type, RT_STRING) << "a resource the neutral library does not have";
        const auto application = LoadStringText(AfxGetInstanceHandle(), name.id);
        ASSERT_TRUE(application.has_value()) << "a string neither library nor program has";
        EXPECT_EQ(Conversions(*LoadStringText(language.module(), name.id)), Conversions(*application));
    }
}

// The options that the program reads from the library are settings, not words: every language
// keeps them as they are.
TEST_P(LanguageLibraryTest, KeepsTheOptionsAndTheSettingsLocation)
{
    const Library neutral("kivres.so");
    const Library language(GetParam());
    ASSERT_NE(language.module(), nullptr) << GetParam();
    for (const UINT id : {1000u, 1001u, 7000u, 7008u}) {
        EXPECT_EQ(LoadStringText(language.module(), id), LoadStringText(neutral.module(), id)) << id;
    }
}

TEST(Conversions, FindEachKindInOrder)
{
    EXPECT_EQ(Conversions("at most %d characters, %.2f%% and %s"),
              (std::vector<std::string>{"%d", "%.2f", "%%", "%s"}));
    EXPECT_EQ(Conversions("the file %1!s! and %2 could not be read.%0"),
              (std::vector<std::string>{"%1!s!", "%2", "%0"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageLibraryTest, ::testing::Values("de/kivres.so"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string path = info.param;
                             return path.substr(0, path.find('/'));
                         });

} // namespace
