// The "SysHeader32" class: the window procedure of a list view's header over ListHeaderView. The
// items are the list view's columns, so both controls' messages work on the same data.

#include "ListHeaderView.h"
#include "ListViewClasses.h"
#include "ListViewWidget.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/HeaderApi.h"
#include "platform/MessageQueue.h"

#include <algorithm>
#include <mutex>

namespace {

// Goes through the signed type so that a WPARAM carrying -1 comes out as -1 and the negative index
// checks work.
int intOf(WPARAM w)
{
    return static_cast<int>(static_cast<std::intptr_t>(w));
}

// Takes the fields of `item` that its mask names, except width and order.
void applyItem(ListColumn& column, const HDITEM& item)
{
    // Both a null pointer and the value -1, which Win32 uses for text supplied by callback, give
    // an empty title; neither may be read as a string.
    if (item.mask & HDI_TEXT)
        column.text = item.pszText && item.pszText != reinterpret_cast<char*>(static_cast<std::intptr_t>(-1))
                          ? std::string(item.pszText)
                          : std::string();
    if (item.mask & HDI_FORMAT)
        column.format = item.fmt;
    if (item.mask & HDI_LPARAM)
        column.param = item.lParam;
    if (item.mask & HDI_BITMAP)
        column.bitmap = item.hbm;
    if (item.mask & HDI_IMAGE)
        column.image = item.iImage;
}

// The mask is the caller's request: only the fields it names are filled in, and the rest of the
// structure is left alone. Width and order come from the list view itself, the other fields from
// the stored column.
BOOL getItem(const ListViewWidget& list, int index, HDITEM* item)
{
    const ListColumn* column = list.listModel()->column(index);
    if (!item || !column)
        return FALSE;
    if (item->mask & HDI_WIDTH)
        item->cxy = list.columnWidth(index);
    // A missing or zero-sized buffer skips the text without failing the call, and the other
    // requested fields are still filled.
    if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0)
        copyWindowText(column->text, static_cast<WPARAM>(item->cchTextMax),
                       reinterpret_cast<LPARAM>(item->pszText));
    if (item->mask & HDI_FORMAT)
        item->fmt = column->format;
    if (item->mask & HDI_LPARAM)
        item->lParam = column->param;
    if (item->mask & HDI_BITMAP)
        item->hbm = column->bitmap;
    if (item->mask & HDI_IMAGE)
        item->iImage = column->image;
    if (item->mask & HDI_ORDER)
        item->iOrder = list.columnOrder(index);
    return TRUE;
}

LRESULT headerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    auto* header = dynamic_cast<ListHeaderView*>(rec->widget.data());
    // Covers the 0x100 message numbers from HDM_FIRST on. Those that aren't handled are answered
    // with 0 here and don't reach DefWindowProc.
    const bool headerMessage = message >= HDM_FIRST && message < HDM_FIRST + 0x100;
    // The record can be found while its widget is gone or isn't a header view; the cast then gives
    // null, and no message below may touch the list.
    if (!header)
        return headerMessage ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
    ListViewWidget& list = *header->listView();
    // Most cases use this as a column index, but HDM_ORDERTOINDEX takes it as a position and the
    // two order array messages as the number of array entries.
    const int index = intOf(wParam);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return list.listModel()->columns();
    case HDM_INSERTITEM: {
        const auto* item = reinterpret_cast<const HDITEM*>(lParam);
        if (!item || index < 0)
            return -1;
        ListColumn column;
        column.format = HDF_LEFT;
        applyItem(column, *item);
        // Negative values from the caller are raised to 0, so -1 is left to mean that the mask
        // named no width or order: a cxy of -5 becomes 0, an absent one -1.
        int width = (item->mask & HDI_WIDTH) ? std::max(0, item->cxy) : -1;
        int order = (item->mask & HDI_ORDER) ? std::max(0, item->iOrder) : -1;
        return list.insertColumn(index, std::move(column), width, order);
    }
    case HDM_DELETEITEM:
        return list.deleteColumn(index);
    case HDM_GETITEM:
        return getItem(list, index, reinterpret_cast<HDITEM*>(lParam));
    case HDM_SETITEM: {
        const auto* item = reinterpret_cast<const HDITEM*>(lParam);
        const ListColumn* current = list.listModel()->column(index);
        if (!item || !current)
            return FALSE;
        // Starts from a copy of the present column, so fields that the mask doesn't name keep
        // their values when setColumn replaces the whole entry.
        ListColumn column = *current;
        applyItem(column, *item);
        list.setColumn(index, column);
        // applyItem leaves out width and order, so they are set separately on the list view. Their
        // outcome doesn't affect the answer, which is TRUE once the column exists.
        if (item->mask & HDI_WIDTH)
            list.setColumnWidth(index, std::max(0, item->cxy));
        if (item->mask & HDI_ORDER)
            list.setColumnOrder(index, item->iOrder);
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        unsigned flags = 0;
        // The item goes into the structure and is also the message's result, so callers may read
        // either one.
        info->iItem = header->hitTest(QPoint(info->pt.x, info->pt.y), &flags);
        info->flags = flags;
        return info->iItem;
    }
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // RECT's right and bottom lie just past the area, whereas QRect::right() is the last pixel
        // inside. Hence left plus width: a left of 10 and a width of 50 give 60, where right()
        // would give 59.
        QRect r = header->itemRect(index);
        if (!rect || r.isNull())
            return FALSE;
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        // Read before the new list replaces it, because the message answers with the previous
        // handle.
        HIMAGELIST old = list.headerImages();
        list.setHeaderImages(reinterpret_cast<HIMAGELIST>(lParam));
        header->viewport()->update();
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(list.headerImages());
    case HDM_ORDERTOINDEX:
        // A position outside the columns is returned unchanged: with three columns, 5 gives 5.
        return index >= 0 && index < list.listModel()->columns() ? header->logicalIndex(index) : index;
    case HDM_GETORDERARRAY:
        return list.orderArray(index, reinterpret_cast<int*>(lParam));
    case HDM_SETORDERARRAY:
        return list.setOrderArray(index, reinterpret_cast<const int*>(lParam));
    default:
        return headerMessage ? 0 : DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void registerHeaderClass()
{
    static std::once_flag once;
    // Further calls, also from other threads, do nothing once the class has been registered.
    std::call_once(once, [] {
        WindowClass c;
        c.name = WC_HEADER;
        c.proc = &headerProc;
        c.style = CS_DBLCLKS;
        registerWindowClass(c);
    });
}
