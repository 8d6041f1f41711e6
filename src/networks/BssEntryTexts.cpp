/*
 * Keeps three caches that live as long as their object: resource texts by number, shared texts by
 * content, and composed texts by raw parser bytes. KeepComposed passes its text through Share, so
 * different keys with equal texts can still meet in one buffer.
 */
#include "networks/BssEntryTexts.h"

#include "platform/Exceptions.h"
#include "platform/Resources.h"

const std::optional<CSharedText>& CBssEntryTexts::Find(UINT id)
{
    // A handful of texts: a short walk beats a map.
    for (const auto& [known, text] : m_texts) {
        if (known == id) {
            return text;
        }
    }
    std::optional<std::string> loaded = LoadStringText(AfxGetResourceHandle(), id);
    std::optional<CSharedText> text;
    if (loaded) {
        text.emplace(std::move(*loaded));
    }
    // A missing text is stored as well, so the module is not asked for it again.
    return m_texts.emplace_back(id, std::move(text)).second;
}

const CSharedText& CBssEntryTexts::Required(UINT id)
{
    const std::optional<CSharedText>& text = Find(id);
    if (!text || text->empty()) {
        AfxThrowResourceException();
    }
    return *text;
}

const CSharedText& CBssEntryTexts::Optional(UINT id)
{
    const std::optional<CSharedText>& text = Find(id);
    return text ? *text : m_empty;
}

CSharedText CBssEntryTexts::Share(std::string text)
{
    if (text.empty()) {
        return {};
    }
    if (const auto found = m_shared.find(text); found != m_shared.end()) {
        return found->second;
    }
    CSharedText shared(std::move(text));
    if (m_shared.size() < kMaxShared) {
        // The key must view the shared text's own buffer, since `text` has been moved from.
        m_shared.emplace(shared.str(), shared);
    }
    return shared;
}

const CSharedText* CBssEntryTexts::FindComposed(std::string_view key) const
{
    const auto found = m_composed.find(key);
    return found != m_composed.end() ? &found->second : nullptr;
}

CSharedText CBssEntryTexts::KeepComposed(std::string_view key, std::string text)
{
    CSharedText shared = Share(std::move(text));
    if (m_composed.size() < kMaxShared) {
        // The key is copied because the caller's bytes need not outlive the call.
        m_composed.emplace(std::string(key), shared);
    }
    return shared;
}
