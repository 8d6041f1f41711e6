/*
 * Works out the user's preferred languages from the locale environment variables and uses them to
 * pick a translated library. Each requested locale is stripped, checked and added to an ordered
 * list together with its bare language. The loader then tries a folder per language beside the
 * executable and falls back to the plain file name. The environment is read afresh on each call.
 */
#include "platform/Languages.h"

#include "platform/Modules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The locale that messages follow: the first of the three variables that says anything.
std::string messagesLocale()
{
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = environmentValue(name);
        if (!value.empty()) {
            return value;
        }
    }
    return {};
}

// "de_DE.UTF-8@euro" without its codeset and modifier.
std::string withoutCodesetAndModifier(std::string_view name)
{
    return std::string(name.substr(0, name.find_first_of(".@")));
}

bool isDefaultLocale(const std::string& locale)
{
    const std::string name = withoutCodesetAndModifier(locale);
    // "C.UTF-8" is cut to "C" and so counts as default too.
    return name.empty() || name == "C" || name == "POSIX";
}

bool isLetters(std::string_view text, std::size_t fewest, std::size_t most, bool digitsToo)
{
    return text.size() >= fewest && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [digitsToo](char c) {
               // std::isalpha is undefined for negative values, which a plain char may hold.
               const auto u = static_cast<unsigned char>(c);
               return std::isalpha(u) != 0 || (digitsToo && std::isdigit(u) != 0);
           });
}

// "ll", "lll", "ll_CC" or "lll_CCC" (a country may be a number, "es_419"); nothing else.
bool isLanguageName(std::string_view name)
{
    const std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos) {
        return isLetters(name, 2, 3, false);
    }
    return isLetters(name.substr(0, underscore), 2, 3, false) &&
           isLetters(name.substr(underscore + 1), 2, 3, true);
}

// Keeps the first occurrence, so the order of preference survives.
void addOnce(std::vector<std::string>& list, const std::string& name)
{
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        list.push_back(name);
    }
}

std::string executableFolder()
{
    const std::string path = GetModuleFileNameText(nullptr);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

std::vector<std::string> GetUserPreferredUILanguages()
{
    const std::string locale = messagesLocale();
    // A default locale yields no languages, even when LANGUAGE is set.
    if (isDefaultLocale(locale)) {
        return {};
    }
    std::vector<std::string> requested;
    const std::string languages = environmentValue("LANGUAGE");
    // Splits at colons and skips empty parts. At the last part `end` is the full length, so
    // `start` passes it and the loop ends.
    for (std::size_t start = 0; start <= languages.size();) {
        std::size_t end = languages.find(':', start);
        if (end == std::string::npos) {
            end = languages.size();
        }
        if (end > start) {
            requested.push_back(languages.substr(start, end - start));
        }
        start = end + 1;
    }
    if (requested.empty()) {
        requested.push_back(locale);
    }

    std::vector<std::string> preferred;
    for (const std::string& entry : requested) {
        const std::string name = withoutCodesetAndModifier(entry);
        // Accepted names hold only letters, digits and one underscore, so each can serve as a
        // single folder name.
        if (!isLanguageName(name)) {
            continue;
        }
        addOnce(preferred, name);
        // The bare language follows its regional form: "de_AT:fr" gives de_AT, de, fr.
        addOnce(preferred, name.substr(0, name.find('_')));
    }
    return preferred;
}

HMODULE LoadLanguageLibrary(const char* fileName, const char* neutralLanguage)
{
    // A null name or one with a path skips the language folders.
    if (fileName != nullptr && std::string_view(fileName).find('/') == std::string_view::npos) {
        const std::string folder = executableFolder();
        for (const std::string& language : GetUserPreferredUILanguages()) {
            // The plain file already holds the neutral language, so later preferences are not
            // tried: with "de:en:fr" and neutral "en", only the de folder is.
            if (neutralLanguage != nullptr && language == neutralLanguage) {
                break;
            }
            if (HMODULE satellite = LoadLibrary((folder + "/" + language + "/" + fileName).c_str())) {
                return satellite;
            }
        }
    }
    return LoadLibrary(fileName);
}
