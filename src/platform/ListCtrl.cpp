/*
 * Turns method calls into LVM_ messages to a list-view window and casts the replies back.
 * Convenience overloads fill a zeroed LVITEM or LVCOLUMN and pass it to the overload that sends
 * the message. Rows, columns and selection live in the window, so it must exist before the other
 * methods are of use. The object itself keeps only a wrapper for the header, attached on demand by
 * GetHeaderCtrl and released in the destructor.
 */
#include "platform/ListCtrl.h"

#include "platform/ImageList.h"

#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Widens with the sign, so that -1 fills all bits of the WPARAM and reads back as -1 on the other
// side.
WPARAM asW(int value)
{
    return static_cast<WPARAM>(static_cast<std::intptr_t>(value));
}

// Passes the address, not a copy. The structs below can live on the stack because SendMessage
// returns only after the message has been handled.
template <class T>
LPARAM asL(T* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

} // namespace

CListCtrl::~CListCtrl()
{
    // The header goes with the list's window, not with this object's member.
    m_header.Detach();
}

// The rectangle gives edges while CreateEx takes a size: left 10 and right 210 make a width of
// 200. For a child window the menu argument carries the control id. WS_CHILD is added whatever the
// caller's style.
BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, WC_LISTVIEW, "", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

// ---- Columns ------------------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info)
{
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, asW(column), asL(info)));
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem)
{
    LVCOLUMN info{};
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    info.pszText = const_cast<char*>(heading);
    // A width or subitem of -1 means not given. Its bit then stays out of the mask, which tells
    // the control to ignore the field rather than read the zero in it.
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

BOOL CListCtrl::DeleteColumn(int column)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, asW(column)));
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, asW(column), asL(info)));
}

BOOL CListCtrl::SetColumn(int column, const LVCOLUMN* info)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, asW(column), asL(info)));
}

int CListCtrl::GetColumnWidth(int column) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, asW(column)));
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    // The width travels in the low word as a signed 16-bit value, so that a special negative width
    // survives: -1 is sent as 0xFFFF. Values outside -32768 to 32767 lose their upper bits.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, asW(column),
                                         MAKELPARAM(static_cast<WORD>(static_cast<short>(width)), 0)));
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const
{
    // A negative count stands for all columns and is taken from the header; the array must have
    // room for that many. Without a header it becomes 0.
    if (count < 0) {
        CHeaderCtrl* header = GetHeaderCtrl();
        count = header ? header->GetItemCount() : 0;
    }
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNORDERARRAY, asW(count), asL(order)));
}

BOOL CListCtrl::SetColumnOrderArray(int count, const int* order)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNORDERARRAY, asW(count), asL(order)));
}

// The result belongs either to whoever wrapped the header or to this object, so the caller must
// not delete it.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!header)
        return nullptr;
    // An object already bound to the header takes precedence over the member. If it is not a
    // CHeaderCtrl the result is null, rather than a second wrapper for the same window.
    if (CWnd* known = CWnd::FromHandlePermanent(header))
        return DYNAMIC_DOWNCAST(CHeaderCtrl, known);
    // The member is bound again only when the header's handle has changed; the old handle has to
    // be let go before the new one is attached.
    if (m_header.m_hWnd != header) {
        m_header.Detach();
        m_header.Attach(header);
    }
    return &m_header;
}

// ---- Items ---------------------------------------------------------------------------------------------

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, asL(item)));
}

int CListCtrl::InsertItem(int item, const char* text)
{
    // The mask names the text alone, so the zeros passed for the other fields are not taken as
    // values.
    return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int item, const char* text, int image)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int item, const char* text, UINT state, UINT stateMask, int image,
                          LPARAM param)
{
    LVITEM info{};
    info.mask = mask;
    info.iItem = item;
    // The field is not const because the same struct also serves for reading text into a buffer.
    info.pszText = const_cast<char*>(text);
    info.state = state;
    info.stateMask = stateMask;
    info.iImage = image;
    info.lParam = param;
    return InsertItem(&info);
}

BOOL CListCtrl::GetItem(LVITEM* item) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, asL(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, asL(item)));
}

// Only the fields named in the mask are applied; the other arguments can be anything, as
// SetItemData shows with its nulls and zeros.
BOOL CListCtrl::SetItem(int item, int subItem, UINT mask, const char* text, int image, UINT state,
                        UINT stateMask, LPARAM param)
{
    LVITEM info{};
    info.mask = mask;
    info.iItem = item;
    info.iSubItem = subItem;
    info.pszText = const_cast<char*>(text);
    info.iImage = image;
    info.state = state;
    info.stateMask = stateMask;
    info.lParam = param;
    return SetItem(&info);
}

// The row goes in the WPARAM, so iItem stays unset, and the message itself says that text is
// meant, so no mask is needed.
BOOL CListCtrl::SetItemText(int item, int subItem, const char* text)
{
    LVITEM info{};
    info.iSubItem = subItem;
    info.pszText = const_cast<char*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, asW(item), asL(&info)));
}

std::string CListCtrl::GetItemText(int item, int subItem) const
{
    // Grows the buffer until the text fits with room to spare (the copy never splits a character,
    // so a full buffer may end a few bytes early).
    std::vector<char> buffer(256);
    for (;;) {
        int length = GetItemText(item, subItem, buffer.data(), static_cast<int>(buffer.size()));
        // The margin of four is the longest UTF-8 character. With 256 bytes a length of 251 is
        // accepted, while 252 might be a shortened text and is read again with 1024.
        if (length + 4 < static_cast<int>(buffer.size()))
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 4);
    }
}

// The returned length is what the string overload above uses to tell whether the text may have
// been cut.
int CListCtrl::GetItemText(int item, int subItem, char* buffer, int size) const
{
    LVITEM info{};
    info.iSubItem = subItem;
    info.pszText = buffer;
    info.cchTextMax = size;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, asW(item), asL(&info)));
}

// The mask selects the bits to change and the state gives their new values: a state of 0 with the
// mask LVIS_SELECTED deselects the row and leaves its focus alone.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEM info{};
    info.state = state;
    info.stateMask = mask;
    return SetItemState(item, &info);
}

BOOL CListCtrl::SetItemState(int item, LVITEM* info)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, asW(item), asL(info)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, asW(item), static_cast<LPARAM>(mask)));
}

// The value is kept for the whole row, hence subitem 0.
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    return SetItem(item, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEM info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    // A row that cannot be read gives 0, which looks the same as a stored 0.
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

// The search begins after `start`, so -1 includes row 0 and a found row can be passed back to get
// the next one.
int CListCtrl::GetNextItem(int start, int flags) const
{
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, asW(start), static_cast<LPARAM>(flags)));
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // A position is the row index plus one, so that the end is null.
    int first = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(first + 1));
}

// Returns the row held in the position and moves the position on. With rows 2 and 5 selected it
// starts as 3: the first call returns 2 and leaves 6, the second returns 5 and leaves null. The
// position must not be null on entry.
int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    int item = static_cast<int>(reinterpret_cast<std::intptr_t>(position)) - 1;
    // The next row is found before this one is returned, so the caller may deselect the returned
    // row. Deleting it shifts the later rows, and the position then no longer matches.
    int next = GetNextItem(item, LVNI_SELECTED);
    position = reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next + 1));
    return item;
}

int CListCtrl::FindItem(LVFINDINFO* info, int start) const
{
    return static_cast<int>(SendMessage(LVM_FINDITEM, asW(start), asL(info)));
}

BOOL CListCtrl::DeleteItem(int item)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, asW(item)));
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

// The caller's value goes in the WPARAM and the function in the LPARAM, the reverse of the
// parameter order here.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    return static_cast<BOOL>(
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

// ---- Geometry
// -----------------------------------------------------------------------------------------------

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, asW(item), partialOK));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    if (!rect)
        return FALSE;
    // The rectangle carries the request as well as the answer: its left field says which part of
    // the row is wanted. It is therefore overwritten even when the call fails.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, asW(item), asL(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, RECT& rect) const
{
    // Here two fields carry the request, top for the subitem and left for the part; both must be
    // set before the message is sent.
    rect.top = subItem;
    rect.left = code;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, asW(item), asL(&rect)));
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const
{
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, asL(info)));
}

// Wraps the struct version for callers that have only a point. The flags are optional and tell
// which part of the row, or which side outside it, was hit.
int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info{};
    info.pt = point;
    int item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info)
{
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, asL(info)));
}

int CListCtrl::GetTopIndex() const
{
    return static_cast<int>(SendMessage(LVM_GETTOPINDEX));
}

int CListCtrl::GetCountPerPage() const
{
    return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE));
}

int CListCtrl::GetStringWidth(const char* text) const
{
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, asL(text)));
}

BOOL CListCtrl::RedrawItems(int first, int last)
{
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, asW(first), static_cast<LPARAM>(last)));
}

BOOL CListCtrl::Update(int item)
{
    return static_cast<BOOL>(SendMessage(LVM_UPDATE, asW(item)));
}

// ---- Looks
// -------------------------------------------------------------------------------------------------

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

DWORD CListCtrl::SetExtendedStyle(DWORD styles)
{
    // The zero WPARAM is an empty mask, which makes the given styles replace the whole set. To add
    // one style, combine it with GetExtendedStyle() first.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(styles)));
}

HIMAGELIST CListCtrl::SetImageList(HIMAGELIST list, int which)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, asW(which), asL(list)));
}

// Only the handle is passed on. The CImageList still owns it and destroys it in its destructor, so
// it must outlive its use by the control. A null pointer sends a null handle.
HIMAGELIST CListCtrl::SetImageList(CImageList* list, int which)
{
    return SetImageList(list ? list->GetSafeHandle() : nullptr, which);
}

HIMAGELIST CListCtrl::GetImageList(int which) const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, asW(which)));
}
