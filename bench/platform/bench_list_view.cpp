// The list view's per-row costs on a big list: rows inserted with their cells, every row found by
// its parameter and its cells rewritten, its overlay changed, one sort by callback, the paint
// that follows (shown lists only), and the deletion of all rows. Prints `name: value unit` lines, for 500 and
// 5000 rows.
//
//     QT_QPA_PLATFORM=offscreen build/bin/bench_list_view

#include "platform/ImageListApi.h"
#include "platform/ListCtrl.h"
#include "platform/MessageQueue.h"
#include "platform/Wnd.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int byParameter(LPARAM a, LPARAM b, LPARAM)
{
    // A spread-out order, so that the sort really moves rows.
    auto key = [](LPARAM p) { return (p * 7919) % 10007; };
    return key(a) < key(b) ? -1 : key(a) > key(b) ? 1 : 0;
}

void run(int rows, bool visible)
{
    CWnd parent;
    parent.CreateEx(0, "KivWidget", "bench", WS_POPUP | WS_CAPTION | (visible ? WS_VISIBLE : 0), 0, 0, 600,
                    400, nullptr, nullptr);
    CListCtrl list;
    RECT r{0, 0, 580, 380};
    list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, r, &parent, 1003);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK, 8, 8);
    list.SetImageList(images, LVSIL_SMALL);
    list.SetExtendedStyle(LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP);
    for (int c = 0; c < 6; ++c)
        list.InsertColumn(c, ("column " + std::to_string(c)).c_str(), LVCFMT_LEFT, 80);
    const char* view = visible ? "shown" : "hidden";
    AfxPumpMessages(); // a shown window is mapped once the window system's events are in

    auto writeCells = [&](int row, int round) {
        for (int c = 1; c < 6; ++c) {
            if (c % 2)
                list.SetItem(row, c, LVIF_IMAGE, nullptr, (row + round + c) % 8, 0, 0, 0);
            else
                list.SetItemText(row, c, std::to_string(row * 10 + c + round).c_str());
        }
    };

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        int row = list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM, -1,
                                  ("network " + std::to_string(i)).c_str(), INDEXTOOVERLAYMASK(i % 3),
                                  LVIS_OVERLAYMASK, 0, static_cast<LPARAM>(i + 1));
        writeCells(row, 0);
    }
    std::printf("insert_%d_%s: %.3f ms\n", rows, view, millisecondsSince(start));

    if (visible) {
        // The first paint lays out every row once.
        start = std::chrono::steady_clock::now();
        list.Invalidate();
        list.UpdateWindow();
        std::printf("paint_%d_%s: %.3f ms\n", rows, view, millisecondsSince(start));
    }

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = static_cast<LPARAM>(i + 1);
        int row = list.FindItem(&find);
        writeCells(row, 1);
        list.SetItemState(row, INDEXTOOVERLAYMASK((i + 1) % 3), LVIS_OVERLAYMASK);
    }
    std::printf("update_%d_%s: %.3f ms\n", rows, view, millisecondsSince(start));

    start = std::chrono::steady_clock::now();
    list.SortItems(&byParameter, 0);
    std::printf("sort_%d_%s: %.3f ms\n", rows, view, millisecondsSince(start));
    if (visible) {
        start = std::chrono::steady_clock::now();
        list.Invalidate();
        list.UpdateWindow();
        std::printf("paint_sorted_%d_%s: %.3f ms\n", rows, view, millisecondsSince(start));
    }

    start = std::chrono::steady_clock::now();
    list.DeleteAllItems();
    std::printf("delete_all_%d_%s: %.3f ms\n", rows, view, millisecondsSince(start));
    list.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace

int main()
{
    for (int rows : {500, 5000})
        for (bool visible : {false, true})
            run(rows, visible);
    return 0;
}
