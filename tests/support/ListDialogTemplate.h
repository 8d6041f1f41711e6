#pragma once
// A dialog that holds nothing but one report-view list-view control, for a list to bind to.

#include "platform/ListViewApi.h"
#include "platform/Resources.h"
#include "platform/Window.h"

namespace test_support {

constexpr UINT kListId = 1003;

// A shown dialog of `cx` × `cy` dialog units with the list-view control `kListId` filling it.
inline DialogTemplate ListDialogTemplate(int cx = 300, int cy = 200)
{
    DialogTemplate t;
    t.caption = "lists";
    t.cx = cx;
    t.cy = cy;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    DialogItemTemplate list;
    list.id = static_cast<int>(kListId);
    list.className = "SysListView32";
    list.x = 0;
    list.y = 0;
    list.cx = cx;
    list.cy = cy;
    list.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
    t.items.push_back(list);
    return t;
}

} // namespace test_support
