#pragma once
// The resource texts that decoding access points needs, loaded once for many entries, and the
// texts that many entries of one scan have in common, kept once.

#include "networks/SharedText.h"
#include "networks/TextHash.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    const CSharedText& Required(UINT id);
    // A text that may be missing: empty then.
    const CSharedText& Optional(UINT id);

    // `text` as a shared text, the same buffer as an equal text shared before through this
    // object. Meant for the composed texts that repeat from one access point to the next (the
    // rates of a kind of radio, a country's channels); the first kMaxShared distinct texts are
    // kept, later ones are made on their own, so that a scan of odd texts cannot grow it without
    // bound.
    CSharedText Share(std::string text);

    // The text composed before of the raw parser output `key` (kind and bytes, as the caller
    // spells them), or null. With KeepComposed, a text that depends only on a few bytes of the
    // parser's output (a rate list, the country's channel triplets) is composed once per scan
    // rather than once per access point. The first kMaxShared keys are kept.
    const CSharedText* FindComposed(std::string_view key) const;
    CSharedText KeepComposed(std::string_view key, std::string text);

    static constexpr std::size_t kMaxShared = 256;

private:
    const std::optional<CSharedText>& Find(UINT id);

    std::deque<std::pair<UINT, std::optional<CSharedText>>> m_texts; // keeps references valid as it grows
    // Keyed by the text of the value, which the value keeps alive.
    std::unordered_map<std::string_view, CSharedText> m_shared;
    std::unordered_map<std::string, CSharedText, TextHash, std::equal_to<>> m_composed;
    CSharedText m_empty;
};
