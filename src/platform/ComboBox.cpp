/*
 * Wraps the "ComboBox" window class and reads list items into a std::string through a buffer of
 * the item's length plus its terminator; a failed length query empties the string.
 */
#include "platform/ComboBox.h"

#include <vector>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("ComboBox", "", style, rect, parent, id);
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
