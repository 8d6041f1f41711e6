#include "networks/KivListColumn.h"

#include "app/Win32Error.h"
#include "networks/KivListCtrl.h"
#include "networks/ListImages.h"
#include "platform/Exceptions.h"
#include "platform/ListViewApi.h"
#include "platform/Resources.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

CKivListColumn::CKivListColumn(CKivListCtrl* owner, int position, bool visible, UINT titleId, int format,
                               int width, int number)
    : m_position(position), m_owner(owner), m_visible(visible), m_titleId(titleId), m_format(format),
      m_width(width), m_number(number)
{}

void CKivListColumn::Insert()
{
    const std::optional<std::string> title = LoadStringText(AfxGetResourceHandle(), m_titleId);
    if (!title || title->empty()) {
        AfxThrowResourceException();
    }
    // Keep at most 160 bytes, without cutting a character in two.
    std::size_t length = std::min(title->size(), sizeof m_title - 1);
    if (length < title->size()) {
        while (length > 0 && (static_cast<unsigned char>((*title)[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(m_title, title->data(), length);
    m_title[length] = '\0';

    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
    column.fmt = m_format;
    // The width was chosen for the original platform's dialog font; ours is wider. A title that
    // still would not fit (with the sort arrow beside it, in a sortable list) widens the column.
    const HWND list = m_owner->GetSafeHwnd();
    const HBITMAP arrow = m_owner->IsSortable() ? CListImages::Shared().GetAscendingArrow() : nullptr;
    column.cx = std::max(ScaleDialogPixelsX(::GetParent(list), m_width),
                         GetListHeaderTitleWidth(list, m_title, arrow));
    column.pszText = m_title;
    column.iSubItem = m_number;
    column.iOrder = m_number;
    const int index = m_owner->InsertColumn(m_position, &column);
    if (index == -1) {
        throw vekutils::win32_error(-1);
    }
    m_position = index;
}

void CKivListColumn::Delete()
{
    m_owner->DeleteColumn(m_position);
}
