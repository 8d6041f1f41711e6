#include "networks/SharedText.h"

#include <utility>

const std::string CSharedText::kEmpty;

CSharedText::CSharedText(std::string text) : m_block(text.empty() ? nullptr : new Block(std::move(text))) {}

CSharedText::CSharedText(const CSharedText& other) noexcept : m_block(other.m_block)
{
    if (m_block != nullptr) {
        m_block->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

CSharedText& CSharedText::operator=(const CSharedText& other) noexcept
{
    // Taken before letting go of our own, which may be the same block (self-assignment).
    Block* const block = other.m_block;
    if (block != nullptr) {
        block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Release();
    m_block = block;
    return *this;
}

CSharedText& CSharedText::operator=(CSharedText&& other) noexcept
{
    if (this != &other) {
        Release();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

CSharedText::~CSharedText()
{
    Release();
}

void CSharedText::Release() noexcept
{
    // The last owner must see every write the others made before they let go.
    if (m_block != nullptr && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete m_block;
    }
    m_block = nullptr;
}
