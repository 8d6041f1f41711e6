#include "networks/SharedText.h"

const std::string CSharedText::kEmpty;

CSharedText::CSharedText(std::string text) : m_block(text.empty() ? nullptr : new Block(std::move(text))) {}

void CSharedText::Destroy(Block* block) noexcept
{
    delete block;
}
