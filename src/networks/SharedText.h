#pragma once
// An immutable text whose copies share one buffer.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

// An access point's texts are made once, on the thread that decodes a scan, and from then on only
// copied: into the scan notification and its clone, into networks, profiles and the dialogs. A
// copy of a CSharedText takes a reference instead of a new buffer, so copying an entry allocates
// nothing, and the entries of one scan that carry equal texts (rates, a country's channels, the
// resource texts) keep one buffer between them (CBssEntryTexts::Share). The count is atomic: the
// decoding thread lets go of its entries while the user-interface thread reads their clones.
//
// Texts that are made together and let go of together (an access point's own name, address and
// summary) can share one block (Together): copying or dropping an entry then touches that one
// block once it is out of the cache, not one block for each text.
//
// The empty text holds no block. A CSharedText is a value: it never changes except by whole
// assignment. Copies and destruction are inline, since an entry has a dozen texts and most
// copies and ends of an empty one should cost a test and nothing more.
class CSharedText
{
    struct Block;

public:
    CSharedText() = default;
    explicit CSharedText(std::string text);
    CSharedText(const CSharedText& other) noexcept : m_bits(other.m_bits) { Retain(block()); }
    CSharedText(CSharedText&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
    CSharedText& operator=(const CSharedText& other) noexcept
    {
        // Taken before letting go of our own, which may be the same block (self-assignment).
        Retain(other.block());
        Release(blockOf(std::exchange(m_bits, other.m_bits)));
        return *this;
    }
    CSharedText& operator=(CSharedText&& other) noexcept
    {
        if (this != &other) {
            Release(blockOf(std::exchange(m_bits, std::exchange(other.m_bits, 0))));
        }
        return *this;
    }
    ~CSharedText() { Release(block()); }

    const std::string& str() const noexcept { return m_bits != 0 ? textsOf(block())[index()] : kEmpty; }
    bool empty() const noexcept { return m_bits == 0; }

    // Up to kMaxTogether texts in one block, in the order given; an empty one holds no block.
    template <typename... Texts>
    static std::array<CSharedText, sizeof...(Texts)> Together(Texts&&... texts)
    {
        static_assert(sizeof...(Texts) <= kMaxTogether);
        std::array<std::string, sizeof...(Texts)> made{std::string(std::forward<Texts>(texts))...};
        std::array<CSharedText, sizeof...(Texts)> shared;
        MakeBlock(made.data(), shared.data(), made.size());
        return shared;
    }
    static constexpr std::size_t kMaxTogether = 4;

private:
    // The count, then `count` strings in the same allocation. A CSharedText keeps the block's
    // address with its text's number in the low bits (the block is aligned far beyond 4).
    struct Block
    {
        std::atomic<unsigned> refs{0};
        unsigned count = 0;
    };
    static constexpr std::size_t kTextsOffset =
        (sizeof(Block) + alignof(std::string) - 1) / alignof(std::string) * alignof(std::string);
    static constexpr std::uintptr_t kIndexBits = kMaxTogether - 1;
    static_assert((kMaxTogether & kIndexBits) == 0, "a text's number fills whole low bits");

    static std::string* textsOf(Block* block) noexcept
    {
        return std::launder(reinterpret_cast<std::string*>(reinterpret_cast<char*>(block) + kTextsOffset));
    }

    static Block* blockOf(std::uintptr_t bits) noexcept
    {
        return reinterpret_cast<Block*>(bits & ~kIndexBits);
    }
    Block* block() const noexcept { return blockOf(m_bits); }
    std::size_t index() const noexcept { return m_bits & kIndexBits; }

    // Moves the non-empty of `count` texts into one new block and points out[i] at texts[i];
    // out[i] stays empty for an empty text, and no block is made when all are empty.
    static void MakeBlock(std::string* texts, CSharedText* out, std::size_t count);

    static void Retain(Block* block) noexcept
    {
        if (block != nullptr) {
            block->refs.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static void Release(Block* block) noexcept
    {
        // The last owner must see every write the others made before they let go.
        if (block != nullptr && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Destroy(block);
        }
    }
    static void Destroy(Block* block) noexcept;

    static const std::string kEmpty;
    std::uintptr_t m_bits = 0;
};
