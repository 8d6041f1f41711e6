#pragma once
// The header control ("SysHeader32"): the row of column titles of a list view. Every list view has
// one as its child window with identifier 0 (LVM_GETHEADER); its items are the list view's
// columns, so that HDM_ messages and the list view's column messages see the same items, in index
// order; HDI_ORDER is their display order.
//
// An item shows its text and, with HDF_BITMAP, the bitmap of hbm (left of the text, or right of it
// with HDF_BITMAP_ON_RIGHT; the header does not own the bitmap, and the bitmap must stay alive
// while the item shows it), or with HDF_IMAGE the picture iImage of the header's image list; with
// HDF_SORTUP / HDF_SORTDOWN the desktop style's sort arrow. The text and the pictures together are
// aligned by HDF_LEFT, HDF_CENTER or HDF_RIGHT.
//
// Notifications go to the header's parent (the list view) as WM_NOTIFY with identifier 0:
// HDN_ITEMCLICK (NMHEADER, iButton 0) when the user clicks an item, and NM_RCLICK (NMHDR) when the
// user releases the right button over the header; when NM_RCLICK is answered with 0 the header
// sends WM_CONTEXTMENU (which travels up to the parents).

#include "platform/Window.h"

constexpr const char* WC_HEADER = "SysHeader32";

constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HOTTRACK = 0x0004;
constexpr DWORD HDS_HIDDEN = 0x0008;
constexpr DWORD HDS_DRAGDROP = 0x0040;
constexpr DWORD HDS_FULLDRAG = 0x0080;

// ---- Messages
// ----------------------------------------------------------------------------------------------
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEM = HDM_FIRST + 1;  // wParam index, lParam const HDITEM*; index or -1
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;  // wParam index
constexpr UINT HDM_GETITEM = HDM_FIRST + 3;     // wParam index, lParam HDITEM* (mask: what to read)
constexpr UINT HDM_SETITEM = HDM_FIRST + 4;     // wParam index, lParam const HDITEM*
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;     // lParam HDHITTESTINFO*; the item or -1
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7; // wParam index, lParam RECT*
constexpr UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr UINT HDM_GETIMAGELIST = HDM_FIRST + 9;
constexpr UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;
constexpr UINT HDM_GETORDERARRAY = HDM_FIRST + 17; // wParam count, lParam int*
constexpr UINT HDM_SETORDERARRAY = HDM_FIRST + 18; // wParam count, lParam const int*

// ---- Items ------------------------------------------------------------------------------------------------
constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_BITMAP = 0x0010;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

struct HDITEM
{
    UINT mask; // HDI_
    int cxy;   // width
    char* pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt; // HDF_
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEM = HDITEM*;

// HDM_HITTEST: pt in the header's client coordinates.
constexpr UINT HHT_NOWHERE = 0x0001;   // inside the header, on no item
constexpr UINT HHT_ONHEADER = 0x0002;  // on an item
constexpr UINT HHT_ONDIVIDER = 0x0004; // on the divider at an item's right edge
constexpr UINT HHT_ONDIVOPEN = 0x0008;
constexpr UINT HHT_ABOVE = 0x0100;
constexpr UINT HHT_BELOW = 0x0200;
constexpr UINT HHT_TORIGHT = 0x0400;
constexpr UINT HHT_TOLEFT = 0x0800;

struct HDHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem; // -1 when the point is on no item
};
using LPHDHITTESTINFO = HDHITTESTINFO*;

// ---- Notifications
// --------------------------------------------------------------------------------------------
constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 2;

struct NMHEADER
{
    NMHDR hdr;
    int iItem;
    int iButton; // 0 left, 1 right, 2 middle
    HDITEM* pitem;
};
using LPNMHEADER = NMHEADER*;
