#pragma once
// CListCtrl: the toolkit's wrapper of a list-view control (ListViewApi.h describes the control:
// its columns and rows, state bits and notifications). Every member sends the matching LVM_
// message, so that a subclass sees them in its window procedure; failures answer as the messages
// do (-1, FALSE or 0).

#include "platform/HeaderCtrl.h"
#include "platform/ListViewApi.h"
#include "platform/Point.h"
#include "platform/Wnd.h"

#include <string>

class CImageList;

// A place in the list of selected rows (GetFirstSelectedItemPosition); null at the end.
struct ListPositionTag;
using POSITION = ListPositionTag*;

class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    ~CListCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- Columns ----
    // The index of the new column, -1 on failure.
    int InsertColumn(int column, const LVCOLUMN* info);
    // A column with LVCF_FMT | LVCF_TEXT, LVCF_WIDTH unless `width` is -1 and LVCF_SUBITEM unless
    // `subItem` is -1.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    BOOL GetColumn(int column, LVCOLUMN* info) const;
    BOOL SetColumn(int column, const LVCOLUMN* info);
    int GetColumnWidth(int column) const;
    // `width` in pixels, or LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER.
    BOOL SetColumnWidth(int column, int width);
    // The column indexes in display order; `count` -1 means every column.
    BOOL GetColumnOrderArray(int* order, int count = -1) const;
    BOOL SetColumnOrderArray(int count, const int* order);
    // The header control of the list, attached to an object that this one keeps (or the object
    // that already stands for it); null while the list has no window.
    CHeaderCtrl* GetHeaderCtrl() const;

    // ---- Items ----
    int GetItemCount() const;
    // The index of the new row, -1 on failure. A negative or too large index inserts at the end.
    int InsertItem(const LVITEM* item);
    int InsertItem(int item, const char* text);
    int InsertItem(int item, const char* text, int image);
    int InsertItem(UINT mask, int item, const char* text, UINT state, UINT stateMask, int image,
                   LPARAM param);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    BOOL SetItem(int item, int subItem, UINT mask, const char* text, int image, UINT state, UINT stateMask,
                 LPARAM param);
    BOOL SetItemText(int item, int subItem, const char* text);
    BOOL SetItemText(int item, int subItem, const std::string& text)
    {
        return SetItemText(item, subItem, text.c_str());
    }
    std::string GetItemText(int item, int subItem) const;
    // Copies into `buffer` (`size` bytes); the length copied.
    int GetItemText(int item, int subItem, char* buffer, int size) const;
    // `item` -1 changes every row.
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL SetItemState(int item, LVITEM* info);
    UINT GetItemState(int item, UINT mask) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    // The first row after `start` (-1: from the top) with the LVNI_ flags; -1 for none.
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    // The selected row at `position`; moves `position` on to the next selected row (null at the end).
    int GetNextSelectedItem(POSITION& position) const;
    int FindItem(LVFINDINFO* info, int start = -1) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    // One sort of all rows by `compare` (row parameters and `data`); equal rows keep their order.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

    // ---- Geometry (client coordinates) ----
    BOOL EnsureVisible(int item, BOOL partialOK);
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int code, RECT& rect) const;
    int HitTest(LVHITTESTINFO* info) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    int GetStringWidth(const char* text) const;
    BOOL RedrawItems(int first, int last);
    BOOL Update(int item);

    // ---- Looks ----
    DWORD GetExtendedStyle() const;
    // Replaces all extended styles; returns the previous ones.
    DWORD SetExtendedStyle(DWORD styles);
    // The list does not copy the image list (see ListViewApi.h for who destroys it); returns the
    // previous one. LVSIL_SMALL holds the pictures of the rows.
    HIMAGELIST SetImageList(HIMAGELIST list, int which);
    HIMAGELIST SetImageList(CImageList* list, int which);
    HIMAGELIST GetImageList(int which) const;

private:
    mutable CHeaderCtrl m_header;
};
