// The "SysListView32" class: the list view's window procedure over ListViewWidget.

#include "GdiPaint.h"
#include "ListHeaderView.h"
#include "ListViewClasses.h"
#include "ListViewWidget.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/HeaderApi.h"
#include "platform/ListViewApi.h"
#include "platform/MessageQueue.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

namespace {

// Message parameters are unsigned, so a caller's -1 arrives as a huge value. Going through the
// signed type gives -1 back, which messages such as LVM_GETNEXTITEM need as a start.
int intOf(WPARAM w)
{
    return static_cast<int>(static_cast<std::intptr_t>(w));
}

// The view borrows the caller's characters, so it must not outlive the message. LPSTR_TEXTCALLBACK
// is a marker and not an address that can be read; it counts as empty text here, as null does.
std::string_view textViewOf(const char* text)
{
    return text && text != LPSTR_TEXTCALLBACK ? std::string_view(text) : std::string_view();
}

std::string textOf(const char* text)
{
    return std::string(textViewOf(text));
}

// Copies `text` into a caller's buffer of `size` bytes; the length copied.
int copyOut(const std::string& text, char* buffer, int size)
{
    // The size must be positive before the cast below, where a negative one would turn into a huge
    // buffer length. When nothing can be copied, the buffer stays untouched.
    if (!buffer || buffer == LPSTR_TEXTCALLBACK || size <= 0)
        return 0;
    return static_cast<int>(
        copyWindowText(text, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// The header format for a list-view column format: the header keeps the text flag, the alignment
// (always left for column 0) and the picture flags.
int headerFormat(int listFormat, bool firstColumn)
{
    int justify = firstColumn ? HDF_LEFT : (listFormat & LVCFMT_JUSTIFYMASK);
    // The LVCFMT and HDF constants for alignment and pictures have the same bit values, so the
    // flags pass over without translation.
    return HDF_STRING | justify | (listFormat & (LVCFMT_IMAGE | LVCFMT_BITMAP_ON_RIGHT));
}

// The way back from headerFormat. It drops HDF_STRING and the header's own flags, such as the sort
// arrows, so list-view callers see list-view flags alone. Column 0 reads back as left-aligned even
// if it was inserted with another alignment.
int listFormat(int headerFormat)
{
    return headerFormat & (HDF_JUSTIFYMASK | HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
}

// The fields that inserting and changing a column take alike from the record.
void takeColumnFields(const LVCOLUMN& info, ListColumn& column)
{
    // A field whose mask bit is clear keeps what the column already holds: the default when
    // inserting, the present value when changing.
    if (info.mask & LVCF_TEXT)
        column.text = textOf(info.pszText);
    if (info.mask & LVCF_SUBITEM)
        column.subItem = info.iSubItem;
    if (info.mask & LVCF_IMAGE)
        column.image = info.iImage;
}

LRESULT insertColumn(ListViewWidget& list, int at, const LVCOLUMN* info)
{
    if (!info || at < 0)
        return -1;
    // A position past the end counts as the end, so inserting at 5 into a list without columns
    // makes column 0, which has to be left-aligned.
    const bool first = std::min(at, list.listModel()->columns()) == 0;
    ListColumn column;
    column.format = headerFormat((info->mask & LVCF_FMT) ? info->fmt : LVCFMT_LEFT, first);
    takeColumnFields(*info, column);
    // -1 tells the list that the caller gave no width or order. Negative values from the caller
    // are raised to 0 so that they can't be mistaken for it.
    int width = (info->mask & LVCF_WIDTH) ? std::max(0, info->cx) : -1;
    int order = (info->mask & LVCF_ORDER) ? std::max(0, info->iOrder) : -1;
    return list.insertColumn(at, std::move(column), width, order);
}

BOOL setColumn(ListViewWidget& list, int index, const LVCOLUMN* info)
{
    const ListColumn* current = list.listModel()->column(index);
    if (!info || !current)
        return FALSE;
    // The edits go into a copy, which is handed over whole once the fields are taken. Width and
    // order are not part of that copy and follow through their own calls.
    ListColumn column = *current;
    if (info->mask & LVCF_FMT) {
        // The header's own flags (its bitmap, sort arrows) stay as they are.
        const int kept = column.format & (HDF_BITMAP | HDF_SORTUP | HDF_SORTDOWN | HDF_OWNERDRAW);
        column.format = headerFormat(info->fmt, index == 0) | kept;
    }
    takeColumnFields(*info, column);
    list.setColumn(index, column);
    if (info->mask & LVCF_WIDTH)
        list.setColumnWidth(index, std::max(0, info->cx));
    if (info->mask & LVCF_ORDER)
        list.setColumnOrder(index, info->iOrder);
    return TRUE;
}

// Writes just the fields named in the mask and leaves the others as the caller had them. Text goes
// into the caller's own buffer, limited by cchTextMax.
BOOL getColumn(const ListViewWidget& list, int index, LVCOLUMN* info)
{
    const ListColumn* column = list.listModel()->column(index);
    if (!info || !column)
        return FALSE;
    if (info->mask & LVCF_FMT)
        info->fmt = listFormat(column->format);
    if (info->mask & LVCF_WIDTH)
        info->cx = list.columnWidth(index);
    if (info->mask & LVCF_TEXT)
        copyOut(column->text, info->pszText, info->cchTextMax);
    if (info->mask & LVCF_SUBITEM)
        info->iSubItem = column->subItem;
    if (info->mask & LVCF_IMAGE)
        info->iImage = column->image;
    if (info->mask & LVCF_ORDER)
        info->iOrder = list.columnOrder(index);
    return TRUE;
}

// A cell that an item message may address: the item, or a sub-item under a column.
bool validCell(const ListViewWidget& list, int subItem)
{
    // Cell 0 is valid even in a list without columns. With three columns, 0 to 2 are valid.
    return subItem == 0 || (subItem > 0 && subItem < list.listModel()->columns());
}

LRESULT insertItem(ListViewWidget& list, const LVITEM* item)
{
    // A new item is made through its first cell; sub-items are filled in later with LVM_SETITEM or
    // LVM_SETITEMTEXT.
    if (!item || item->iSubItem != 0)
        return -1;
    auto row = std::make_shared<ListRow>();
    row->cells.reserve(static_cast<std::size_t>(std::max(1, list.listModel()->columns())));
    ListCell& cell = row->cellForWrite(0);
    // An item inserted without an image gets image 0, the same value getItem reports for an item
    // that has no cell yet.
    cell.image = (item->mask & LVIF_IMAGE) ? item->iImage : 0;
    if (item->mask & LVIF_TEXT)
        cell.text = textOf(item->pszText);
    if (item->mask & LVIF_PARAM)
        row->param = item->lParam;
    // Bits outside the caller's stateMask are dropped: state 3 with mask 2 stores 2.
    if (item->mask & LVIF_STATE)
        row->state = item->state & item->stateMask;
    if (item->mask & LVIF_INDENT)
        row->indent = item->iIndent;
    return list.insertRow(item->iItem, std::move(row));
}

// Writes the given fields first and notifies afterwards. Text and image changes count as changes
// just for sub-item 0; other cells are written without a notification. LVM_SETITEMTEXT comes
// through here too.
BOOL setItem(ListViewWidget& list, const LVITEM* item)
{
    ListViewModel& model = *list.listModel();
    if (!item)
        return FALSE;
    // Nothing below runs a handler before the notifications at the end, so the row needs an
    // owner of its own only for them.
    ListRow* row = model.row(item->iItem);
    const int sub = item->iSubItem;
    if (!row || !validCell(list, sub))
        return FALSE;
    UINT changed = 0;
    const ListCell* cell = row->cell(sub);
    if (item->mask & LVIF_TEXT) {
        const std::string_view text = textViewOf(item->pszText);
        // The comparison has to come before setText, which overwrites the old text. A missing cell
        // compares as empty.
        if (sub == 0 && (cell ? std::string_view(cell->text) : std::string_view()) != text)
            changed |= LVIF_TEXT;
        model.setText(row->index, sub, text);
    }
    // Looked up again because setText may have created the cell or moved the row's cells, which
    // would make the earlier pointer stale.
    cell = row->cell(sub);
    if (item->mask & LVIF_IMAGE) {
        if (sub == 0 && (cell ? cell->image : 0) != item->iImage)
            changed |= LVIF_IMAGE;
        model.setImage(row->index, sub, item->iImage);
    }
    if (sub == 0) {
        if ((item->mask & LVIF_PARAM) && row->param != item->lParam) {
            model.setParam(*row, item->lParam);
            changed |= LVIF_PARAM;
        }
        // An indent change is stored but not added to `changed`, so a record that sets nothing
        // else returns below without a notification.
        if (item->mask & LVIF_INDENT)
            row->indent = item->iIndent;
    }
    const bool stateGiven = (item->mask & LVIF_STATE) != 0;
    if (!changed && !stateGiven)
        return TRUE;
    // A handler run by itemChanged may delete this row or move it. The shared owner keeps the row
    // alive, and its index is read again before the state is changed; a negative index skips that
    // step.
    const std::shared_ptr<ListRow> owner = model.rowOwner(row->index);
    list.itemChanged(*owner, changed);
    // The state belongs to the item, whichever cell the record names.
    if (stateGiven && owner->index >= 0)
        list.changeState(owner->index, item->state, item->stateMask);
    return TRUE;
}

// Reads the fields named in the mask. Parameter, state and indent come from the row, so they are
// the same whichever sub-item the record names.
BOOL getItem(const ListViewWidget& list, LVITEM* item)
{
    if (!item)
        return FALSE;
    const ListRow* row = list.listModel()->row(item->iItem);
    const int sub = item->iSubItem;
    if (!row || !validCell(list, sub))
        return FALSE;
    const ListCell* cell = row->cell(sub);
    if (item->mask & LVIF_TEXT)
        copyOut(cell ? cell->text : std::string(), item->pszText, item->cchTextMax);
    // A cell that was never written reads as image 0 for the item itself and as no image for a
    // sub-item.
    if (item->mask & LVIF_IMAGE)
        item->iImage = cell ? cell->image : (sub == 0 ? 0 : I_IMAGENONE);
    if (item->mask & LVIF_PARAM)
        item->lParam = row->param;
    if (item->mask & LVIF_STATE)
        item->state = row->state & item->stateMask;
    if (item->mask & LVIF_INDENT)
        item->iIndent = row->indent;
    return TRUE;
}

// The row comes from the message's own parameter, not from the record's iItem. Unlike getItem, a
// missing row or cell is no failure: an empty string is copied.
LRESULT getItemText(const ListViewWidget& list, int index, LVITEM* item)
{
    if (!item)
        return 0;
    const ListRow* row = list.listModel()->row(index);
    const ListCell* cell = row && validCell(list, item->iSubItem) ? row->cell(item->iSubItem) : nullptr;
    return copyOut(cell ? cell->text : std::string(), item->pszText, item->cchTextMax);
}

LRESULT nextItem(const ListViewWidget& list, int start, UINT flags)
{
    const ListViewModel& model = *list.listModel();
    // These LVNI flags have the same bit values as the matching LVIS states, so `wanted` can be
    // compared directly with a row's state.
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    if (flags & (LVNI_TOLEFT | LVNI_TORIGHT))
        return -1; // the report view has one row per line
    // With nothing selected no row can match, so a search for selected items ends without walking
    // the rows.
    if ((wanted & LVIS_SELECTED) && model.selectedCount() == 0)
        return -1;
    // A search for the focus alone asks the model for the focused row instead of scanning. The row
    // counts only if it lies strictly beyond `start` in the search direction.
    if (wanted == LVIS_FOCUSED) {
        const ListRow* focused = model.focusedRow();
        if (!focused)
            return -1;
        bool ahead = (flags & LVNI_ABOVE) ? focused->index < start : focused->index > start;
        return ahead ? focused->index : -1;
    }
    if (flags & LVNI_ABOVE) {
        // The start row itself is left out. A start past the end is pulled back: 10 in a list of 4
        // rows begins at row 3.
        for (int i = std::min(start, model.rows()) - 1; i >= 0; --i)
            if ((model.row(i)->state & wanted) == wanted)
                return i;
        return -1;
    }
    // A start of -1 begins at row 0. If no state is wanted, each row matches, so the next row is
    // returned.
    for (int i = std::max(start + 1, 0); i < model.rows(); ++i)
        if ((model.row(i)->state & wanted) == wanted)
            return i;
    return -1;
}

LRESULT findItem(const ListViewWidget& list, int start, const LVFINDINFO* info)
{
    if (!info)
        return -1;
    const ListViewModel& model = *list.listModel();
    const bool wrap = (info->flags & LVFI_WRAP) != 0;
    // A search by parameter takes precedence, and any text in the record is then ignored.
    if (info->flags & LVFI_PARAM)
        return model.findParam(info->lParam, start, wrap);
    if (!(info->flags & (LVFI_STRING | LVFI_PARTIAL)) || !info->psz)
        return -1;
    const QString wanted = QString::fromUtf8(info->psz);
    const bool partial = (info->flags & LVFI_PARTIAL) != 0;
    const int n = model.rows();
    // The search begins after `start` and, when wrapping, ends with it: for 5 rows and start 2 the
    // order is 3, 4, 0, 1, 2. Without wrapping it stops after row 4.
    const int first = std::max(start + 1, 0);
    for (int k = 0; k < n; ++k) {
        int i = first + k;
        if (i >= n) {
            if (!wrap)
                break;
            i -= n;
        }
        const ListCell* cell = model.row(i)->cell(0);
        const QString text = QString::fromStdString(cell ? cell->text : std::string());
        // Case is ignored both ways. A partial match means that the text begins with the wanted
        // string, not that it contains it somewhere.
        bool hit = partial ? text.startsWith(wanted, Qt::CaseInsensitive)
                           : QString::compare(text, wanted, Qt::CaseInsensitive) == 0;
        if (hit)
            return i;
    }
    return -1;
}

// WM_NOTIFY from the header: a click becomes LVN_COLUMNCLICK, a right click goes to the parent.
LRESULT headerNotify(ListViewWidget& list, WPARAM wParam, LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from any window other than this list's header are answered with 0 and go no
    // further.
    if (!header || header->hwndFrom != list.headerHandle())
        return 0;
    if (header->code == HDN_ITEMCLICK) {
        // Under LVS_NOSORTHEADER the parent never hears of header clicks.
        if (list.style() & LVS_NOSORTHEADER)
            return 0;
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_COLUMNCLICK;
        // A column click concerns no item, so iItem is -1 and the column's index goes into
        // iSubItem.
        nm.iItem = -1;
        nm.iSubItem = reinterpret_cast<NMHEADER*>(lParam)->iItem;
        list.notifyParent(nm.hdr);
        return 0;
    }
    if (header->code == NM_RCLICK) {
        HWND parent = GetParent(list.hwnd());
        // The header's record is passed on unchanged, so the parent sees the header as the sender.
        // Its answer travels back to ListHeaderView::rightClicked, where 0 lets WM_CONTEXTMENU
        // follow.
        return parent ? SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
    }
    return 0;
}

// Messages that only read or write rows and cells, which leave appended rows unannounced to Qt
// (see ListViewModel): the messages of a scan's burst. Every other message may show rows to Qt.
// A change of the selection or the focus announces them in the model (setState).
bool touchesOnlyRows(UINT message)
{
    switch (message) {
    case LVM_INSERTITEM:
    case LVM_GETITEMCOUNT:
    case LVM_GETITEM:
    case LVM_SETITEMTEXT:
    case LVM_GETITEMTEXT:
    case LVM_GETITEMSTATE:
    case LVM_FINDITEM:
    case LVM_SETITEM:
    case LVM_SETITEMSTATE:
        return true;
    // Add a message above only if its handler never hands Qt a row. LVM_ENSUREVISIBLE, for one,
    // gives Qt a model index and so must have the rows announced first.
    default:
        return false;
    }
}

LRESULT listViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window procedure runs on its window's thread, where the record is found without a lock.
    std::shared_ptr<WindowRecord> keep;
    const WindowRecord* rec = readWindow(hwnd, keep);
    if (!rec)
        return 0;
    // This class's windows are made by createListView; others (a subclassed procedure called
    // for another window) are checked. (The class is registered by the time a window calls.)
    static const WindowClass* const listViewClass = findWindowClass(WC_LISTVIEW);
    // For the class's own windows the cheap static cast is enough. For any other window the
    // dynamic cast gives null when the widget is no list view, and the message then gets default
    // handling.
    auto* list = rec->windowClass == listViewClass ? static_cast<ListViewWidget*>(rec->widget.data())
                                                   : dynamic_cast<ListViewWidget*>(rec->widget.data());
    if (!list)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // The record's style is applied before each message is handled, so a style changed since the
    // last message is in force by now.
    list->applyStyle(rec->style.load());
    ListViewModel& model = *list->listModel();
    if (!touchesOnlyRows(message))
        model.announceRows();
    switch (message) {
    case WM_CREATE:
        // Called for its effect: the header's window handle is made along with the list, before
        // the first column message.
        list->headerHandle();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_DESTROY:
        list->releaseImageLists();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NOTIFY:
        return headerNotify(*list, wParam, lParam);

    // ---- Columns ----
    case LVM_INSERTCOLUMN:
        return insertColumn(*list, intOf(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN:
        return list->deleteColumn(intOf(wParam));
    case LVM_GETCOLUMN:
        return getColumn(*list, intOf(wParam), reinterpret_cast<LVCOLUMN*>(lParam));
    case LVM_SETCOLUMN:
        return setColumn(*list, intOf(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_GETCOLUMNWIDTH:
        return list->columnWidth(intOf(wParam));
    case LVM_SETCOLUMNWIDTH:
        // The width is the signed low word: 0xFFFF arrives as -1 and 0xFFFE as -2, the message's
        // two automatic sizes. Negative values therefore pass through here, while setColumn raises
        // them to 0.
        return list->setColumnWidth(intOf(wParam), static_cast<int>(static_cast<short>(LOWORD(lParam))));
    case LVM_GETCOLUMNORDERARRAY:
        return list->orderArray(intOf(wParam), reinterpret_cast<int*>(lParam));
    case LVM_SETCOLUMNORDERARRAY:
        return list->setOrderArray(intOf(wParam), reinterpret_cast<const int*>(lParam));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(list->headerHandle());

    // ---- Items ----
    case LVM_GETITEMCOUNT:
        return model.rows();
    case LVM_INSERTITEM:
        return insertItem(*list, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_SETITEM:
        return setItem(*list, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEM:
        return getItem(*list, reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEMTEXT: {
        const auto* given = reinterpret_cast<const LVITEM*>(lParam);
        if (!given)
            return FALSE;
        // Only the sub-item and the text pointer are read from the caller's record, since callers
        // of this message need not fill in the rest. The row comes from wParam.
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = intOf(wParam);
        item.iSubItem = given->iSubItem;
        item.pszText = given->pszText;
        return setItem(*list, &item);
    }
    case LVM_GETITEMTEXT:
        return getItemText(*list, intOf(wParam), reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        int index = intOf(wParam);
        // -1 is let through because this message uses it to address all items; anything lower is
        // refused.
        if (!item || index < -1)
            return FALSE;
        return list->changeState(index, item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE: {
        const ListRow* row = model.row(intOf(wParam));
        return row ? static_cast<LRESULT>(row->state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETNEXTITEM:
        return nextItem(*list, intOf(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return model.selectedCount();
    case LVM_FINDITEM:
        return findItem(*list, intOf(wParam), reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_DELETEITEM:
        return list->deleteRow(intOf(wParam));
    case LVM_DELETEALLITEMS:
        list->deleteAllRows();
        return TRUE;
    case LVM_SORTITEMS:
        // The roles are swapped compared with other messages: lParam carries the comparison
        // function and wParam the value passed to it.
        return list->sortRows(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));

    // ---- Looks ----
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
        return list->setExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return list->extendedStyle();
    case LVM_SETIMAGELIST:
        return reinterpret_cast<LRESULT>(
            list->setImageList(intOf(wParam), reinterpret_cast<HIMAGELIST>(lParam)));
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(list->imageList(intOf(wParam)));
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        // The range of items in the message is not used: the whole viewport is scheduled for
        // repainting, which happens later in Qt's event loop.
        list->viewport()->update();
        return TRUE;
    case LVM_GETSTRINGWIDTH: {
        const char* text = reinterpret_cast<const char*>(lParam);
        return text ? list->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) : 0;
    }

    // ---- Geometry ----
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        int column = -1;
        info->iItem = list->hitTest(info->pt, &info->flags, &column);
        // LVM_HITTEST shares this code but always reports sub-item 0; the column found is given
        // for LVM_SUBITEMHITTEST alone.
        info->iSubItem = message == LVM_SUBITEMHITTEST ? column : 0;
        return info->iItem;
    }
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // The rectangle is input as well as output: `left` carries the code of the wanted part, so
        // it is passed by value before the result overwrites it. -1 stands where the other message
        // gives a column.
        return rect && list->itemRect(intOf(wParam), -1, rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // Here `top` names the sub-item and `left` the part, both read before the rectangle is
        // filled in.
        return rect && list->itemRect(intOf(wParam), rect->top, rect->left, rect);
    }
    case LVM_ENSUREVISIBLE:
        if (!model.row(intOf(wParam)))
            return FALSE;
        list->scrollTo(model.index(intOf(wParam), 0));
        return TRUE;
    case LVM_GETTOPINDEX:
        return list->topIndex();
    case LVM_GETCOUNTPERPAGE:
        return list->countPerPage();
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The new widget gets the window handle already held by the record, so the two refer to the same
// window from the start.
QWidget* createListView(WindowRecord& record, QWidget* parent, const CREATESTRUCT& cs)
{
    return new ListViewWidget(parent, record.hwnd, static_cast<DWORD>(cs.style), cs.dwExStyle);
}

} // namespace

void registerListViewClass()
{
    // call_once makes registration happen a single time even if several threads arrive together;
    // the others wait until it is done.
    static std::once_flag once;
    std::call_once(once, [] {
        WindowClass c;
        c.name = WC_LISTVIEW;
        c.proc = &listViewProc;
        // Without CS_DBLCLKS, windows of a class are not sent double-click messages.
        c.style = CS_DBLCLKS;
        c.createWidget = &createListView;
        registerWindowClass(c);
    });
}

int GetListHeaderTitleWidth(HWND list, const char* title, HBITMAP picture)
{
    std::shared_ptr<WindowRecord> rec = findWindow(list, false);
    // The handle comes from a caller and may belong to any kind of window, so the cast is checked;
    // a window that is no list view gives 0.
    auto* view = rec ? dynamic_cast<ListViewWidget*>(rec->widget.data()) : nullptr;
    if (!view || !title)
        return 0;
    // Width 0 stands for no picture, and titleWidth then leaves out the gap too. An empty title
    // still gets the margins, while a null one has returned 0 above.
    const int pictureWidth =
        picture ? qPixmapFromBitmap(picture).deviceIndependentSize().toSize().width() : 0;
    return view->listHeader()->titleWidth(QString::fromUtf8(title), pictureWidth);
}
