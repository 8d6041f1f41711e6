#include "networks/SharedText.h"

#include <new>

const std::string CSharedText::kEmpty;

namespace {

// The strings follow the block's count at the first offset that suits them.
template <typename Header>
constexpr std::size_t textsOffset()
{
    return (sizeof(Header) + alignof(std::string) - 1) / alignof(std::string) * alignof(std::string);
}

} // namespace

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ > CSharedText::kMaxTogether - 1,
              "a block's address must leave room for a text's number");

CSharedText::CSharedText(std::string text)
{
    MakeBlock(&text, this, 1);
}

const std::string* CSharedText::Block::texts() const noexcept
{
    return std::launder(
        reinterpret_cast<const std::string*>(reinterpret_cast<const char*>(this) + textsOffset<Block>()));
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
    void* memory = ::operator new(textsOffset<Block>() + kept * sizeof(std::string));
    auto* block = new (memory) Block;
    block->count = kept;
    block->refs.store(kept, std::memory_order_relaxed); // one for each text that points at it
    auto* strings = reinterpret_cast<std::string*>(static_cast<char*>(memory) + textsOffset<Block>());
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
    auto* strings = const_cast<std::string*>(block->texts());
    for (unsigned i = 0; i < block->count; ++i) {
        strings[i].~basic_string();
    }
    block->~Block();
    ::operator delete(block);
}
