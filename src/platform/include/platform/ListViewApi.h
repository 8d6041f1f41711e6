#pragma once
// The list-view control ("SysListView32"): styles, messages, notifications and the records they
// carry, with their Win32 values. Only the report view is drawn: every view style shows rows under
// a column header.
//
// Data model. Columns are addressed by their index (the position given when they were inserted);
// a row holds one cell per column index: the item itself is cell 0 and the sub-items are cells 1,
// 2, ... Inserting a column at index p moves the cells at p and beyond of every row one place to
// the right (the new column starts empty), deleting one moves them back; the sub-item number of
// LVCOLUMN is only stored and reported. The display order of the columns (LVCF_ORDER, changed by
// the user's header drag and drop) is separate from their index. Column 0 is always left-aligned:
// a format asked for it is replaced by LVCFMT_LEFT, as on Win32.
//
// State. Each row carries the LVIS_ state bits: LVIS_SELECTED and LVIS_FOCUSED (at most one row is
// focused, and with LVS_SINGLESEL at most one is selected), the overlay number (bits 8 to 11,
// drawn over the row's icon) and the state image number (bits 12 to 15, stored only).
//
// Notifications go to the parent as WM_NOTIFY (wParam = the control's identifier):
// - LVN_ITEMCHANGED (NMLISTVIEW, uChanged = the LVIF_ bits that changed) whenever a row's state
//   changes, by the user or by LVM_SETITEMSTATE / LVM_SETITEM, and when the item's own text, image
//   or parameter changes through LVM_SETITEM (sub-item changes are not announced). A change that
//   touches several rows is reported row by row after it is complete, rows that lost state bits
//   first (the old selection and focus), then the rows that gained them, each in row order; a
//   handler already sees the whole change. Rows inserted selected or focused are reported too.
//   LVN_ITEMCHANGING is not sent.
// - LVN_INSERTITEM, LVN_DELETEITEM (iItem, lParam) and LVN_DELETEALLITEMS (iItem -1; an answer of
//   TRUE keeps the LVN_DELETEITEM of each row from being sent).
// - LVN_COLUMNCLICK (iItem -1, iSubItem = the column index) when a column header is clicked; not
//   with LVS_NOSORTHEADER, never after a header drag.
// - NM_CLICK, NM_DBLCLK, NM_RCLICK, NM_RDBLCLK (NMITEMACTIVATE: iItem and iSubItem under the
//   mouse, -1 for none; ptAction in client coordinates). A right click whose NM_RCLICK is answered
//   with 0 then sends WM_CONTEXTMENU.
// - The header control (HeaderApi.h) is a child window of the list view with identifier 0. Its
//   NM_RCLICK (a plain NMHDR from the header) goes to the list view; the list view's own window
//   procedure passes it on to its parent unchanged.
//
// Not supported: label editing, owner data and owner drawing, callback texts and images
// (LPSTR_TEXTCALLBACK reads as an empty text), LVS_SORTASCENDING / LVS_SORTDESCENDING, groups,
// tiles, check boxes and grid lines (the styles are kept and reported, nothing else).
//
// Assistive technology (a screen reader) reads each cell as its text, or as what its picture
// shows (the image list's description of it, ImageListApi.h), the item's overlay described after
// it; every other cell after its column's title ("Signal: 4 of 5"), or in a list without column
// titles after the row's first cell ("State: Connected").
//
// Image lists: LVM_SETIMAGELIST does not copy the list. Without LVS_SHAREIMAGELISTS the control
// destroys its image lists when it is destroyed, as Win32 does; lists shared by several controls
// need that style.

#include "platform/Window.h"

#include <cstdint>

using DWORD_PTR = std::uintptr_t;

constexpr const char* WC_LISTVIEW = "SysListView32";

// ---- Window styles ------------------------------------------------------------------------------------
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008; // without it the selection is shown only with the focus
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_ALIGNLEFT = 0x0800;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002; // sub-items show their images
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010; // the user may reorder the columns
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;  // the selection is shown over the whole row
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x00000080;
constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

// ---- Messages (ANSI numbers; texts are UTF-8) -----------------------------------------------------------
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2; // wParam LVSIL_; returns HIMAGELIST
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3; // wParam LVSIL_, lParam HIMAGELIST; returns the old one
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEM = LVM_FIRST + 5;    // lParam LVITEM*; TRUE/FALSE
constexpr UINT LVM_SETITEM = LVM_FIRST + 6;    // lParam const LVITEM*; TRUE/FALSE
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7; // lParam const LVITEM*; the new index or -1
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8; // wParam index
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12; // wParam start (-1: from the top), lParam LVNI_
constexpr UINT LVM_FINDITEM = LVM_FIRST + 13;    // wParam start (-1: from the top), lParam LVFINDINFO*
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14; // wParam index, lParam RECT* with left = LVIR_
constexpr UINT LVM_GETSTRINGWIDTH = LVM_FIRST + 17;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18; // lParam LVHITTESTINFO*; the row or -1
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;    // wParam index, lParam LVCOLUMN*
constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 26;    // wParam index, lParam const LVCOLUMN*
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27; // wParam index, lParam const LVCOLUMN*; index or -1
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28; // wParam index
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30; // wParam index, lParam width or LVSCW_
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;      // the header control's HWND
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43; // wParam index (-1: every row), lParam LVITEM*
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44; // wParam index, lParam mask; the state bits
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;  // wParam index, lParam LVITEM*; the length copied
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;  // wParam index, lParam const LVITEM*
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;    // wParam sort data, lParam PFNLVCOMPARE
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54; // wParam mask (0: all), lParam styles
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56; // wParam row, lParam RECT* (top sub-item, left LVIR_)
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57; // lParam LVHITTESTINFO*
constexpr UINT LVM_SETCOLUMNORDERARRAY = LVM_FIRST + 58; // wParam count, lParam const int*
constexpr UINT LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59; // wParam count, lParam int*

// LVM_SETIMAGELIST / LVM_GETIMAGELIST.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1; // the pictures of the report view's rows and of sub-items
constexpr int LVSIL_STATE = 2;

// LVM_SETCOLUMNWIDTH: fit the column to its cells, or to its cells and its header text (the last
// column then fills the rest of the client area).
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// LVM_GETITEMRECT / LVM_GETSUBITEMRECT.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

// LVM_GETNEXTITEM: the first row after the start with all the state bits asked for; LVNI_ABOVE
// searches upwards instead. LVNI_ALL (0) takes the next row.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_CUT = 0x0004;
constexpr UINT LVNI_DROPHILITED = 0x0008;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;
constexpr UINT LVNI_TOLEFT = 0x0400;
constexpr UINT LVNI_TORIGHT = 0x0800;

// ---- Items ---------------------------------------------------------------------------------------------
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(int index)
{
    return static_cast<UINT>(index) << 12;
}
// INDEXTOOVERLAYMASK is in ImageListApi.h.

constexpr int I_IMAGECALLBACK = -1;
constexpr int I_IMAGENONE = -2;
inline char* const LPSTR_TEXTCALLBACK = reinterpret_cast<char*>(static_cast<std::intptr_t>(-1));

struct LVITEM
{
    UINT mask;      // LVIF_
    int iItem;      // row
    int iSubItem;   // cell: 0 for the item, 1... for sub-items
    UINT state;     // LVIS_
    UINT stateMask; // the state bits to read or write
    char* pszText;  // UTF-8; read into a buffer of cchTextMax bytes
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LPLVITEM = LVITEM*;

// ---- Columns -------------------------------------------------------------------------------------------
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVCF_IMAGE = 0x0010;
constexpr UINT LVCF_ORDER = 0x0020;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr int LVCFMT_IMAGE = 0x0800;
constexpr int LVCFMT_BITMAP_ON_RIGHT = 0x1000;
constexpr int LVCFMT_COL_HAS_IMAGES = 0x8000;

struct LVCOLUMN
{
    UINT mask; // LVCF_
    int fmt;   // LVCFMT_
    int cx;    // width in pixels
    char* pszText;
    int cchTextMax;
    int iSubItem;
    int iImage; // picture of the header item, from the small image list
    int iOrder; // display position, 0 = leftmost
};
using LPLVCOLUMN = LVCOLUMN*;

// ---- Searching and hit testing ----------------------------------------------------------------------------
constexpr UINT LVFI_PARAM = 0x0001;   // the row whose parameter is lParam
constexpr UINT LVFI_STRING = 0x0002;  // the row whose item text is psz, without regard to case
constexpr UINT LVFI_PARTIAL = 0x0008; // with LVFI_STRING: the item text starts with psz
constexpr UINT LVFI_WRAP = 0x0020;    // go on from the top when the end is reached

struct LVFINDINFO
{
    UINT flags;
    const char* psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;
constexpr UINT LVHT_TORIGHT = 0x0020;
constexpr UINT LVHT_TOLEFT = 0x0040;

struct LVHITTESTINFO
{
    POINT pt; // client coordinates
    UINT flags;
    int iItem;
    int iSubItem;
};

// int compare(lParam of the first row, lParam of the second, the sort data): below zero when the
// first row goes first. Equal rows keep their order.
// The width at which a column header item of `list` shows `title` whole, with `picture` (a
// bitmap as HDF_BITMAP gives it, may be null) beside it. Not a Win32 call: a caller there
// measures the title in the header's font and adds margins of its own; here the header's font
// and margins are the platform's. 0 for a window that is no list view.
int GetListHeaderTitleWidth(HWND list, const char* title, HBITMAP picture);

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

// ---- Notifications
// ------------------------------------------------------------------------------------------
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;

constexpr UINT NM_RDBLCLK = NM_FIRST - 6;

struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged; // LVIF_
    POINT ptAction;
    LPARAM lParam; // the row's parameter
};
using LPNMLISTVIEW = NMLISTVIEW*;

constexpr UINT LVKF_ALT = 0x0001;
constexpr UINT LVKF_CONTROL = 0x0002;
constexpr UINT LVKF_SHIFT = 0x0004;

struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags; // LVKF_
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;
