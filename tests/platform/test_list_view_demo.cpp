// A live demonstration of the list view on a real display, for looking at and for driving with
// xdotool: a network list with pictures, an overlay on the connected row, a sort arrow that
// follows the clicked column, and every notification printed as it arrives. Disabled in normal
// test runs; run it with
//
//     xvfb-run -a build/bin/platform_test_list_view_demo --gtest_also_run_disabled_tests
//
// KIV_DEMO_SECONDS (default 5) is how long it stays open.

#include "platform/BitmapApi.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/GdiTypes.h"
#include "platform/ImageListApi.h"
#include "platform/ListCtrl.h"
#include "platform/SysColor.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// ImageList_AddMasked makes pixels of exactly this colour transparent, so a picture that goes
// through add() must not use it for anything meant to be seen.
constexpr COLORREF kMask = RGB(0, 255, 255);

// A 16 × 16 picture drawn pixel by pixel (colours as COLORREF); the mask colour is transparent.
HBITMAP picture(int width, int height, const std::function<COLORREF(int x, int y)>& colourAt)
{
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = colourAt(x, y);
            // A COLORREF keeps red in its low byte while a 32-bit bitmap pixel keeps blue there,
            // so the channels are reordered. RGB(40, 90, 200) is 0x00C85A28 as a COLORREF and is
            // stored as 0x00285AC8.
            bits[static_cast<std::size_t>(y * width + x)] =
                (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    // CreateBitmap copies the pixels, so the vector may go away on return. The caller owns the
    // bitmap and has to delete it.
    return CreateBitmap(width, height, 1, 32, bits.data());
}

// Takes over the bitmap: the image list keeps its own copy, so the original is deleted here and
// the caller must not use it again. The answer is the picture's index, which follows from the
// order of the calls.
int add(HIMAGELIST list, HBITMAP bitmap)
{
    int index = ImageList_AddMasked(list, bitmap, kMask);
    DeleteObject(bitmap);
    return index;
}

DialogTemplate demoTemplate()
{
    DialogTemplate t;
    t.caption = "Kiv list view";
    t.x = 20;
    t.y = 20;
    t.cx = 280;
    t.cy = 170;
    // DS_SETFONT is what makes the font name and size below count.
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    t.fontName = "Sans";
    t.fontPointSize = 9;
    // LVS_SHAREIMAGELISTS leaves the image list in the dialog's hands. Without it the control
    // would destroy the list along with itself, and the dialog's destructor would destroy it a
    // second time.
    t.items.push_back(DialogItemTemplate{1003, "SysListView32", "", 7, 7, 266, 120,
                                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT |
                                             LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                         0});
    t.items.push_back(
        DialogItemTemplate{1010, "Static", "", 7, 132, 266, 10, WS_CHILD | WS_VISIBLE | SS_LEFT, 0});
    t.items.push_back(DialogItemTemplate{IDOK, "Button", "Close", 223, 149, 50, 14,
                                         WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0});
    return t;
}

struct Network
{
    const char* name;
    int level;    // 1 to 5
    int security; // 0 open, 1 locked
    int channel;
    bool infrastructure;
};

// Each row carries the address of its entry here as item data, and compare() reads through it
// during a sort, so the array has to outlive the list.
const Network kNetworks[] = {{"HomeNet", 5, 1, 6, true},      {"Cafe Libre", 3, 0, 1, true},
                             {"Office-5G", 4, 1, 36, true},   {"printer-setup", 2, 0, 11, false},
                             {"Neighbour", 1, 1, 6, true},    {"Library guests", 3, 0, 11, true},
                             {"ad-hoc-games", 2, 0, 3, false}};

// OnInitDialog fills the list and starts the timer, OnNotify reports what the user does and
// re-sorts, and OnTimer ends the dialog. m_sortColumn and m_ascending are shared by the arrow and
// the comparison, so both must be set before either is refreshed.
class CDemoDlg : public CDialog
{
public:
    CDemoDlg() { InitModalIndirect(demoTemplate()); }
    ~CDemoDlg() override
    {
        ImageList_Destroy(m_images);
        DeleteObject(m_up);
        DeleteObject(m_down);
    }
    // Read at every tick, so the test sets it before DoModal. m_ticks counts up towards it.
    int m_seconds = 5;
    int m_ticks = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Ties m_list to the control made from the template; the calls on m_list below need that
        // window.
        m_list.SubclassDlgItem(1003, this);
        // Has to come before SetImageList and showArrow, which use the handles it creates.
        makePictures();
        m_list.SetImageList(m_images, LVSIL_SMALL);
        const char* titles[] = {"Name", "Signal", "Security", "Channel", "Mode"};
        const int formats[] = {LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_CENTER, LVCFMT_LEFT, LVCFMT_LEFT};
        const int widths[] = {120, 50, 60, 60, 60};
        for (int i = 0; i < 5; ++i)
            m_list.InsertColumn(i, titles[i], formats[i], widths[i], i);
        // Without LVS_EX_SUBITEMIMAGES only the first column could show a picture, and the Signal,
        // Security and Mode cells have nothing else to show.
        m_list.SetExtendedStyle(LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP);
        for (int i = 0; i < static_cast<int>(std::size(kNetworks)); ++i) {
            const Network& n = kNetworks[i];
            // The state argument carries the overlay number, 1 for the first row and 0 (none) for
            // the others, and the mask limits the change to the overlay bits. The 0 after it is
            // the picture index.
            int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM, i, n.name,
                                        INDEXTOOVERLAYMASK(i == 0 ? 1 : 0), LVIS_OVERLAYMASK, 0,
                                        reinterpret_cast<LPARAM>(&n));
            // Signal pictures start at index 2 for level 1, so level 5 gives 1 + 5 = 6, the last
            // of the bars.
            m_list.SetItem(row, 1, LVIF_IMAGE, nullptr, 1 + n.level, 0, 0, 0);
            m_list.SetItem(row, 2, LVIF_IMAGE, nullptr, 7 + n.security, 0, 0, 0);
            m_list.SetItemText(row, 3, std::to_string(n.channel));
            m_list.SetItem(row, 4, LVIF_IMAGE, nullptr, n.infrastructure ? 9 : 10, 0, 0, 0);
        }
        m_list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        showArrow();
        SetTimer(1, 1000);
        return TRUE;
    }

    // The order of the add() calls fixes the indices that OnInitDialog uses as plain numbers. A
    // picture put in between would shift all later ones, so new ones belong at the end.
    void makePictures()
    {
        m_images = ImageList_Create(16, 16, ILC_MASK, 12, 4);
        // 0: the network icon, a blue disc.
        add(m_images, picture(16, 16, [](int x, int y) {
                int dx = x - 7, dy = y - 7;
                return dx * dx + dy * dy <= 36 ? RGB(40, 90, 200) : kMask;
            }));
        // 1: the "connected" overlay, a green dot in the lower right corner.
        int overlay = add(m_images, picture(16, 16, [](int x, int y) {
                              int dx = x - 12, dy = y - 12;
                              return dx * dx + dy * dy <= 9 ? RGB(20, 170, 40) : kMask;
                          }));
        // Overlays have their own numbering: this makes the picture overlay number 1, the number
        // INDEXTOOVERLAYMASK is given for the connected row.
        ImageList_SetOverlayImage(m_images, overlay, 1);
        // 2..6: signal levels 1 to 5, bars of rising height.
        for (int level = 1; level <= 5; ++level)
            add(m_images, picture(16, 16, [level](int x, int y) {
                    // Each bar takes three columns, two drawn and one gap, and bar < 5 drops the
                    // leftover column 15. Bar 0 starts at row 12 and bar 4 at row 4; all reach
                    // down to the bottom edge.
                    int bar = x / 3;
                    bool inBar = x % 3 != 2 && bar < 5 && y >= 14 - 2 * (bar + 1);
                    // Bars below the level are green and the rest grey: level 3 has bars 0 to 2
                    // green, 3 and 4 grey.
                    return !inBar ? kMask : bar < level ? RGB(30, 120, 30) : RGB(200, 200, 200);
                }));
        // 7, 8: open and locked.
        add(m_images, picture(16, 16, [](int x, int y) {
                return x >= 4 && x < 12 && y >= 7 && y < 14 ? RGB(200, 200, 200) : kMask;
            }));
        add(m_images, picture(16, 16, [](int x, int y) {
                bool body = x >= 4 && x < 12 && y >= 7 && y < 14;
                bool hoop = y >= 3 && y < 7 && (x == 5 || x == 10);
                bool top = y == 3 && x >= 5 && x <= 10;
                return body ? RGB(210, 170, 20) : (hoop || top) ? RGB(120, 100, 20) : kMask;
            }));
        // 9, 10: infrastructure (a mast) and ad hoc (two dots).
        add(m_images, picture(16, 16, [](int x, int y) {
                return (x == 7 || x == 8) && y >= 3    ? RGB(90, 90, 90)
                       : (y == 3 && x >= 4 && x <= 11) ? RGB(90, 90, 90)
                                                       : kMask;
            }));
        add(m_images, picture(16, 16, [](int x, int y) {
                int a = (x - 4) * (x - 4) + (y - 8) * (y - 8), b = (x - 11) * (x - 11) + (y - 8) * (y - 8);
                return a <= 4 || b <= 4 ? RGB(160, 60, 160) : kMask;
            }));
        // The arrows go to the header as plain bitmaps with no mask, so their background is
        // painted in the button colour instead.
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        auto arrow = [face](bool up) {
            return picture(8, 8, [face, up](int x, int y) {
                // The row r steps from the tip is 2 + 2r pixels wide. Pointing up, y = 2 fills
                // columns 3 and 4 and y = 5 fills 0 to 7; pointing down, the same rows run the
                // other way.
                int r = up ? y - 2 : 5 - y; // 0 at the tip
                return r >= 0 && r <= 3 && x >= 3 - r && x <= 4 + r ? RGB(80, 80, 80) : face;
            });
        };
        m_up = arrow(true);
        m_down = arrow(false);
    }

    void showArrow()
    {
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        for (int i = 0; i < header->GetItemCount(); ++i) {
            HDITEM item{};
            item.mask = HDI_FORMAT | HDI_BITMAP;
            // The current format is read first because SetItem replaces it whole; only the arrow
            // bits change, and the column keeps its alignment.
            header->GetItem(i, &item);
            if (i == m_sortColumn) {
                item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
                item.hbm = m_ascending ? m_up : m_down;
            } else {
                item.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
                item.hbm = nullptr;
            }
            header->SetItem(i, &item);
        }
    }

    // SortItems hands over the item data of two rows, not their indices, and the dialog as the
    // third value. Descending order negates the result: channels 36 and 6 give 30, then -30, which
    // puts 36 first.
    static int compare(LPARAM a, LPARAM b, LPARAM self)
    {
        auto* dlg = reinterpret_cast<CDemoDlg*>(self);
        auto* x = reinterpret_cast<const Network*>(a);
        auto* y = reinterpret_cast<const Network*>(b);
        int order = 0;
        switch (dlg->m_sortColumn) {
        case 0:
            // Compares bytes, so capitals come before small letters: "Office-5G" sorts ahead of
            // "ad-hoc-games".
            order = std::string(x->name).compare(y->name);
            break;
        case 1:
            order = x->level - y->level;
            break;
        case 2:
            order = x->security - y->security;
            break;
        case 3:
            order = x->channel - y->channel;
            break;
        default:
            break;
        }
        return dlg->m_ascending ? order : -order;
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Stays empty for notifications that have no text here, and those are then neither printed
        // nor shown.
        char line[160] = {};
        if (h->code == LVN_ITEMCHANGED)
            std::snprintf(line, sizeof line, "LVN_ITEMCHANGED row %d state %#x -> %#x", nm->iItem,
                          nm->uOldState, nm->uNewState);
        else if (h->code == LVN_COLUMNCLICK)
            std::snprintf(line, sizeof line, "LVN_COLUMNCLICK column %d", nm->iSubItem);
        else if (h->code == NM_CLICK || h->code == NM_DBLCLK || h->code == NM_RCLICK)
            std::snprintf(line, sizeof line, "%s row %d column %d",
                          h->code == NM_CLICK    ? "NM_CLICK"
                          : h->code == NM_DBLCLK ? "NM_DBLCLK"
                                                 : "NM_RCLICK",
                          nm->iItem, nm->iSubItem);
        // The list has id 1003, so an id of 0 marks a click that came from the header. The text
        // made above is replaced, with the column found from the cursor position.
        if (h->code == NM_RCLICK && h->idFrom == 0) {
            POINT p{};
            GetCursorPos(&p);
            m_list.ScreenToClient(&p);
            HDHITTESTINFO info{};
            info.pt = p;
            int item = m_list.GetHeaderCtrl()->HitTest(&info);
            std::snprintf(line, sizeof line, "NM_RCLICK from the header: item %d flags %#x", item,
                          info.flags);
        }
        if (line[0]) {
            std::printf("demo: %s\n", line);
            // Flushed at once so that a script reading the output through a pipe sees each line as
            // it happens.
            std::fflush(stdout);
            SetDlgItemText(1010, line);
        }
        if (h->code == LVN_COLUMNCLICK) {
            // Must run before m_sortColumn is overwritten, since it compares the click with the
            // old column. At the start, a click on column 0 turns the order to descending; a click
            // on column 3 after that starts ascending again.
            m_ascending = nm->iSubItem == m_sortColumn ? !m_ascending : true;
            m_sortColumn = nm->iSubItem;
            showArrow();
            m_list.SortItems(&CDemoDlg::compare, reinterpret_cast<DWORD_PTR>(this));
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }

    void OnTimer(UINT_PTR)
    {
        // With 5 seconds the fifth tick closes the dialog, with the same result as the Close
        // button, so the test passes either way.
        if (++m_ticks >= m_seconds)
            EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    HIMAGELIST m_images = nullptr;
    HBITMAP m_up = nullptr;
    HBITMAP m_down = nullptr;
    int m_sortColumn = 0;
    bool m_ascending = true;
};

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(ListViewDemo, DISABLED_LiveList)
{
    CDemoDlg dlg;
    // Text that is not a number gives 0 from atoi, which is raised to 1 second.
    if (const char* s = std::getenv("KIV_DEMO_SECONDS"))
        dlg.m_seconds = std::max(1, std::atoi(s));
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

} // namespace
