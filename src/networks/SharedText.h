#pragma once
// An immutable text whose copies share one buffer.

#include <atomic>
#include <string>

// An access point's texts are made once, on the thread that decodes a scan, and from then on only
// copied: into the scan notification and its clone, into networks, profiles and the dialogs. A
// copy of a CSharedText takes a reference instead of a new buffer, so copying an entry allocates
// nothing, and the entries of one scan that carry equal texts (rates, a country's channels, the
// resource texts) keep one buffer between them (CBssEntryTexts::Share). The count is atomic: the
// decoding thread lets go of its entries while the user-interface thread reads their clones.
//
// The empty text holds no buffer. A CSharedText is a value: it never changes except by whole
// assignment.
class CSharedText
{
public:
    CSharedText() = default;
    explicit CSharedText(std::string text);
    CSharedText(const CSharedText& other) noexcept;
    CSharedText(CSharedText&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    CSharedText& operator=(const CSharedText& other) noexcept;
    CSharedText& operator=(CSharedText&& other) noexcept;
    ~CSharedText();

    const std::string& str() const noexcept { return m_block ? m_block->text : kEmpty; }
    bool empty() const noexcept { return m_block == nullptr; }

private:
    struct Block
    {
        explicit Block(std::string t) : text(std::move(t)) {}
        std::atomic<unsigned> refs{1};
        const std::string text;
    };

    void Release() noexcept;

    static const std::string kEmpty;
    Block* m_block = nullptr;
};
