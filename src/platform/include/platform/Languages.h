#pragma once
// The user's language for the user interface, and resource libraries in that language.
//
// A resource library can come in several languages: the neutral one (English) beside the
// executable, and a satellite for each further language in a folder named after the language,
// also beside the executable:
//
//     kiv                 the program
//     kivres.so           the neutral library, the fallback
//     de/kivres.so        German
//     pt_BR/kivres.so     a language with its country, when the country's texts differ
//
// Each satellite is a whole library (texts, templates, menus and pictures), so that whatever is
// looked up finds everything in the one module.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// The user's languages, most preferred first, as gettext reads them from the environment. The
// locale of messages is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. When
// it is "C" or "POSIX" (with or without a codeset), or none is set, the user asked for no language
// and the list is empty. Otherwise LANGUAGE, a colon-separated list of languages, takes the
// locale's place when it names any. Each name loses its codeset and modifier ("de_DE.UTF-8@euro"
// is "de_DE") and is followed by its bare language ("de_DE", "de"); a name appears once. Names
// that are not a language ("ll" or "lll", with "_CC" for a country) are passed over, so that the
// environment can never lead a file lookup out of the language folders.
std::vector<std::string> GetUserPreferredUILanguages();

// Loads `fileName` (a plain file name, "kivres.so") in the user's language: the satellite of the
// first language of GetUserPreferredUILanguages whose folder beside the executable holds one that
// loads, else the neutral library by LoadLibrary's search for the plain name. The neutral library
// is in `neutralLanguage`: where that language comes in the list, the languages after it are not
// looked at ("LANGUAGE=en:de" keeps English). A satellite that is damaged is passed over like a
// missing one. Null with LoadLibrary's last error when not even the neutral library loads.
HMODULE LoadLanguageLibrary(const char* fileName, const char* neutralLanguage = "en");
