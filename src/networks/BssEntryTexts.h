#pragma once
// The resource texts that decoding access points needs, loaded once for many entries.

#include "platform/WinTypes.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>

// Looks the texts up in the resource module that is current when a text is first needed and keeps
// them, missing ones included, for as long as the object lives. One scan's entries share one set
// (the monitor callback makes one per call), so the module is asked once per text and scan
// instead of once per access point. Not shared between threads.
class CBssEntryTexts
{
public:
    CBssEntryTexts() = default;
    CBssEntryTexts(const CBssEntryTexts&) = delete;
    CBssEntryTexts& operator=(const CBssEntryTexts&) = delete;

    // A text the entry cannot do without: raises the toolkit's resource exception (a
    // CResourceException* the catcher must Delete) when it is missing or empty, every time it is
    // asked for.
    const std::string& Required(UINT id);
    // A text that may be missing: empty then.
    const std::string& Optional(UINT id);

private:
    const std::optional<std::string>& Find(UINT id);

    std::deque<std::pair<UINT, std::optional<std::string>>> m_texts; // keeps references valid as it grows
    std::string m_empty;
};
