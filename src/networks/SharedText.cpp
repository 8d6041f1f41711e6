#include "networks/SharedText.h"

const std::string CSharedText::kEmpty;

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ > CSharedText::kMaxTogether - 1,
              "a block's address must leave room for a text's number");

CSharedText::CSharedText(std::string text)
{
    MakeBlock(&text, this, 1);
}

void CSharedText::MakeBlock(std::string* texts, CSharedText* out, std::size_t count)
{
    unsigned kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        kept += texts[i].empty() ? 0 : 1;
    }
    if (kept == 0) {
        return;
    }
    void* memory = ::operator new(kTextsOffset + kept * sizeof(std::string));
    auto* block = new (memory) Block;
    block->count = kept;
    block->refs.store(kept, std::memory_order_relaxed); // one for each text that points at it
    auto* strings = reinterpret_cast<std::string*>(static_cast<char*>(memory) + kTextsOffset);
    std::uintptr_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!texts[i].empty()) {
            new (strings + at) std::string(std::move(texts[i]));
            out[i].m_bits = reinterpret_cast<std::uintptr_t>(block) | at;
            ++at;
        }
    }
}

void CSharedText::Destroy(Block* block) noexcept
{
    std::string* strings = textsOf(block);
    for (unsigned i = 0; i < block->count; ++i) {
        strings[i].~basic_string();
    }
    block->~Block();
    ::operator delete(block);
}
