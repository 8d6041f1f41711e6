/*
 * Looks up combo items by their attached data value and copies item text into a std::string, on
 * top of calls that use indexes and raw buffers.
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
    // The extra byte takes the terminating NUL: a 5-character item needs 6.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    GetLBText(index, buffer.data());
    text.assign(buffer.data());
}

int CComboBox::FindItemData(std::uintptr_t data) const
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetItemData(i) == data)
            return i;
    return static_cast<int>(CB_ERR);
}

int CComboBox::SelectItemData(std::uintptr_t data)
{
    const int index = FindItemData(data);
    // When nothing matches, index is CB_ERR (-1), which clears the selection.
    SetCurSel(index);
    return index;
}
