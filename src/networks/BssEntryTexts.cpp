#include "networks/BssEntryTexts.h"

#include "platform/Exceptions.h"
#include "platform/Resources.h"

const std::optional<std::string>& CBssEntryTexts::Find(UINT id)
{
    // A handful of texts: a short walk beats a map.
    for (const auto& [known, text] : m_texts) {
        if (known == id) {
            return text;
        }
    }
    return m_texts.emplace_back(id, LoadStringText(AfxGetResourceHandle(), id)).second;
}

const std::string& CBssEntryTexts::Required(UINT id)
{
    const std::optional<std::string>& text = Find(id);
    if (!text || text->empty()) {
        AfxThrowResourceException();
    }
    return *text;
}

const std::string& CBssEntryTexts::Optional(UINT id)
{
    const std::optional<std::string>& text = Find(id);
    return text ? *text : m_empty;
}
