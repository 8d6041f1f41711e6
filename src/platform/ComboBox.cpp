#include "platform/ComboBox.h"

#include <vector>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

BOOL createControl(CWnd& wnd, const char* className, const char* text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id)
{
    return wnd.CreateEx(0, className, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

} // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(*this, "ComboBox", "", style, rect, parent, id);
}

void CComboBox::GetLBText(int index, std::string& text) const
{
    int length = GetLBTextLen(index);
    if (length < 0) {
        text.clear();
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    GetLBText(index, buffer.data());
    text.assign(buffer.data());
}
