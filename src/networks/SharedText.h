#pragma once
// An immutable text whose copies share one buffer.

#include <atomic>
#include <string>
#include <utility>

// An access point's texts are made once, on the thread that decodes a scan, and from then on only
// copied: into the scan notification and its clone, into networks, profiles and the dialogs. A
// copy of a CSharedText takes a reference instead of a new buffer, so copying an entry allocates
// nothing, and the entries of one scan that carry equal texts (rates, a country's channels, the
// resource texts) keep one buffer between them (CBssEntryTexts::Share). The count is atomic: the
// decoding thread lets go of its entries while the user-interface thread reads their clones.
//
// The empty text holds no buffer. A CSharedText is a value: it never changes except by whole
// assignment. Copies and destruction are inline, since an entry has a dozen texts and most
// copies and ends of an empty one should cost a test and nothing more.
class CSharedText
{
public:
    CSharedText() = default;
    explicit CSharedText(std::string text);
    CSharedText(const CSharedText& other) noexcept : m_block(other.m_block) { Retain(m_block); }
    CSharedText(CSharedText&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    CSharedText& operator=(const CSharedText& other) noexcept
    {
        // Taken before letting go of our own, which may be the same block (self-assignment).
        Block* const block = other.m_block;
        Retain(block);
        Release(std::exchange(m_block, block));
        return *this;
    }
    CSharedText& operator=(CSharedText&& other) noexcept
    {
        if (this != &other) {
            Release(std::exchange(m_block, std::exchange(other.m_block, nullptr)));
        }
        return *this;
    }
    ~CSharedText() { Release(m_block); }

    const std::string& str() const noexcept { return m_block ? m_block->text : kEmpty; }
    bool empty() const noexcept { return m_block == nullptr; }

private:
    struct Block
    {
        explicit Block(std::string t) : text(std::move(t)) {}
        std::atomic<unsigned> refs{1};
        const std::string text;
    };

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
    Block* m_block = nullptr;
};
