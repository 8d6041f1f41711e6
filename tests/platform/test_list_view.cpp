// The list-view control: columns by position, rows with their item data, the selection and its
// notifications as the owner sees them, sorting through a callback, searching, and the mouse on
// the rows and on the header.

#include "Canvas.h"

#include "platform/BitmapApi.h"
#include "platform/Cursor.h"
#include "platform/DcApi.h"
#include "platform/Dialog.h"
#include "platform/ImageListApi.h"
#include "platform/ListCtrl.h"
#include "platform/ListViewTestInput.h"
#include "platform/SysColor.h"
#include "platform/TestInput.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One WM_NOTIFY as the parent saw it (the fields of NMLISTVIEW / NMITEMACTIVATE where they apply).
struct Notice
{
    UINT code = 0;
    HWND from = nullptr;
    std::uintptr_t id = 0;
    // This and the fields below keep their defaults when the sender is not a CListCtrl, so a 0
    // here means row 0 only in a notice from a list.
    int item = 0;
    int subItem = 0;
    UINT newState = 0;
    UINT oldState = 0;
    UINT changed = 0;
    LPARAM param = 0;
    POINT at{0, 0};
};

// Item-change notices reduced to what the order tests compare.
struct Change
{
    int item;
    UINT newState;
    UINT oldState;
    // Lets whole vectors of changes be compared in one EXPECT_EQ, which checks their number and
    // order too.
    bool operator==(const Change&) const = default;
};

// Used by the test framework for failure messages. It prints old before new, the reverse of the
// member order: {3, 0, kSelFocus} appears as {row 3: 3 -> 0}.
std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << "{row " << c.item << ": " << c.oldState << " -> " << c.newState << "}";
}

// Owner window of the lists under test. It records what the controls do not handle themselves,
// lets a test act from inside a notification, and returns the answer the test has chosen for a
// code.
class CRecordingParent : public CWnd
{
public:
    std::vector<Notice> notices;
    std::vector<POINT> contextMenus;
    // Result by notification code; a code without an entry is answered with 0.
    std::map<UINT, LRESULT> answers;
    std::function<void(const Notice&)> during; // runs inside the notification

    // The order of steps matters to the tests: reflection first, then recording, then the
    // callback, and the answer last, so a callback could still change the answer to the notice it
    // is handling.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (CWnd::OnNotify(wParam, lParam, result))
            return TRUE; // reflected to the control, which handled it
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Notice n;
        n.code = header->code;
        n.from = header->hwndFrom;
        n.id = header->idFrom;
        // The wider structure may be read only when the sender is a list: a header's right click,
        // for instance, carries a plain NMHDR, and the cast below would read past its end. A
        // handle without a permanent object counts as not from a list.
        bool fromList = CWnd::FromHandlePermanent(header->hwndFrom) &&
                        CWnd::FromHandlePermanent(header->hwndFrom)->IsKindOf(RUNTIME_CLASS(CListCtrl));
        if (fromList) {
            // NMITEMACTIVATE begins with the same fields in the same order, so one cast serves the
            // click notices as well as the item changes.
            const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
            n.item = nm->iItem;
            n.subItem = nm->iSubItem;
            n.newState = nm->uNewState;
            n.oldState = nm->uOldState;
            n.changed = nm->uChanged;
            n.param = nm->lParam;
            n.at = nm->ptAction;
        }
        // Stored before the callback runs, so notices caused by the callback come after the one
        // that caused them.
        notices.push_back(n);
        // The callback gets the local copy and not the stored element, because a nested
        // notification appends to the vector and may move its elements.
        if (during)
            during(n);
        *result = answers.count(n.code) ? answers[n.code] : 0;
        return TRUE;
    }
    void OnContextMenu(CWnd*, CPoint point) { contextMenus.push_back(point); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingParent, CWnd)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

class ListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, "KivWidget", "parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 520,
                                      400, nullptr, nullptr));
    }
    // Creates the list as a child of the fixture's parent, which must exist by then. A failed
    // ASSERT here leaves only this helper, and the test body carries on.
    void make(CListCtrl& list, DWORD style = 0, int id = 1003)
    {
        RECT r{10, 10, 450, 330};
        ASSERT_TRUE(
            list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | style, r, &m_parent, static_cast<UINT>(id)));
    }
    // Columns "c0", "c1", ... 80 pixels wide; rows named by `names`, parameter 10 × (index + 1),
    // sub-item k of row i holding "r<i>c<k>".
    void fill(CListCtrl& list, int columns, const std::vector<std::string>& names)
    {
        // With columns 0 this adds no column, and the rows go into a list that keeps the columns
        // it has.
        for (int c = 0; c < columns; ++c)
            ASSERT_EQ(list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 80), c);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Rows 0, 1 and 2 get the parameters 10, 20 and 30, so a parameter cannot be mistaken
            // for a row index in a notice or a callback.
            int row = list.InsertItem(LVIF_TEXT | LVIF_PARAM, static_cast<int>(i), names[i].c_str(), 0, 0, 0,
                                      static_cast<LPARAM>(10 * (i + 1)));
            ASSERT_EQ(row, static_cast<int>(i));
            for (int c = 1; c < columns; ++c)
                ASSERT_TRUE(list.SetItemText(row, c, "r" + std::to_string(i) + "c" + std::to_string(c)));
        }
        // Drops the notices from filling, so a test sees just what its own steps cause. States set
        // after this call need another clear.
        m_parent.notices.clear();
    }
    // Returns the notices of one code in order of arrival but discards all the others too. A test
    // that needs several codes from one action copies the vector first or looks at it before
    // calling this.
    std::vector<Notice> take(UINT code)
    {
        std::vector<Notice> found;
        for (const Notice& n : m_parent.notices)
            if (n.code == code)
                found.push_back(n);
        m_parent.notices.clear();
        return found;
    }
    // Built on take(), so it also empties the record; a second call without a new action returns
    // nothing.
    std::vector<Change> changes()
    {
        std::vector<Change> found;
        for (const Notice& n : take(LVN_ITEMCHANGED))
            found.push_back({n.item, n.newState, n.oldState});
        return found;
    }
    static POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // The centre of a row's cell in the list's client coordinates.
    static POINT cellCentre(const CListCtrl& list, int row, int column)
    {
        RECT r{};
        // EXPECT and not ASSERT, since ASSERT can be used only in functions returning void. On
        // failure the rectangle stays zero and the centre is 0, 0.
        EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, r));
        return centre(r);
    }
    static std::vector<std::string> texts(const CListCtrl& list, int column = 0)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i, column));
        return out;
    }

    // Outlives the lists, which are locals of the test bodies: they are destroyed while their
    // parent window object still exists.
    CRecordingParent m_parent;
};

// LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so this is 3 in printed states.
constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

// ---- Columns
// ----------------------------------------------------------------------------------------------------

TEST_F(ListViewTest, ColumnsKeepFormatWidthSubItemAndOrderWhereTheyWereInserted)
{
    CListCtrl list;
    make(list);
    struct Case
    {
        const char* title;
        int fmt;
        int cx;
        int number; // sub-item number and order value, as the network list gives them
    };
    const Case cases[] = {{"Name", LVCFMT_LEFT, 100, 0},
                          {"Signal", LVCFMT_CENTER, 40, 2},
                          {"Security", LVCFMT_CENTER, 40, 3},
                          {"Mode", LVCFMT_LEFT, 60, 5}};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMN c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
        // 1 for format, 2 for width, 4 for text, 8 for sub-item and 0x20 for order; the later code
        // uses the sum directly.
        ASSERT_EQ(c.mask, 0x2Fu);
        c.fmt = cases[i].fmt;
        c.cx = cases[i].cx;
        // The structure serves reading and writing and so has a non-const pointer; for an
        // insertion the text is input.
        c.pszText = const_cast<char*>(cases[i].title);
        c.iSubItem = cases[i].number;
        c.iOrder = cases[i].number; // beyond the count: displayed last
        EXPECT_EQ(list.InsertColumn(i, &c), i);
    }
    for (int i = 0; i < 4; ++i) {
        char title[32] = {};
        LVCOLUMN c{};
        c.mask = 0x2F;
        c.pszText = title;
        c.cchTextMax = sizeof title;
        ASSERT_TRUE(list.GetColumn(i, &c));
        EXPECT_STREQ(title, cases[i].title);
        EXPECT_EQ(c.fmt, cases[i].fmt);
        EXPECT_EQ(c.cx, cases[i].cx);
        EXPECT_EQ(c.iSubItem, cases[i].number) << "the number is only kept";
        // Signal asks for place 2 when only Name is there, and lands at 1; Security asks for 3 and
        // lands at 2. The places therefore read back without gaps, while the sub-item numbers 0,
        // 2, 3, 5 do not.
        EXPECT_EQ(c.iOrder, i);
    }

    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
    LVCOLUMN second{};
    char title[32] = {};
    second.mask = LVCF_TEXT | LVCF_ORDER;
    second.pszText = title;
    second.cchTextMax = sizeof title;
    ASSERT_TRUE(list.GetColumn(1, &second));
    EXPECT_STREQ(title, "Security") << "the later columns close the gap";
    EXPECT_EQ(second.iOrder, 1);

    // Shown again at its position with its order value 2: displayed after the security column.
    LVCOLUMN again{};
    again.mask = 0x2F;
    again.fmt = LVCFMT_CENTER;
    again.cx = 40;
    again.pszText = const_cast<char*>("Signal");
    again.iSubItem = 2;
    again.iOrder = 2;
    // Index and place on screen differ here: the indices are now Name 0, Signal 1, Security 2,
    // Mode 3, while the display runs Name, Security, Signal, Mode. Hence the order array 0, 2, 1,
    // 3.
    EXPECT_EQ(list.InsertColumn(1, &again), 1);
    int order[4] = {};
    ASSERT_TRUE(list.GetColumnOrderArray(order, 4));
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{0, 2, 1, 3}));

    // Four columns exist at this point, so the appended one gets index 4. A negative index is
    // refused instead of being taken as the end, unlike the -1 of InsertItem.
    EXPECT_EQ(list.InsertColumn(99, "Appended"), 4) << "past the end: appended";
    EXPECT_FALSE(list.DeleteColumn(7));
    EXPECT_EQ(list.InsertColumn(-1, "Nowhere"), -1);
}

TEST_F(ListViewTest, CellsMoveWithTheirColumnsAndTheFirstColumnIsLeftAligned)
{
    CListCtrl list;
    make(list);
    fill(list, 4, {"alpha", "beta"});

    // Row 1 goes from beta, r1c1, r1c2, r1c3 to beta, r1c2, r1c3; the column inserted next puts an
    // empty cell before r1c2.
    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetItemText(1, 1), "r1c2");
    EXPECT_EQ(list.GetItemText(1, 2), "r1c3");
    EXPECT_EQ(list.InsertColumn(1, "new"), 1);
    EXPECT_EQ(list.GetItemText(1, 1), "") << "a new column starts empty";
    EXPECT_EQ(list.GetItemText(1, 2), "r1c2");
    EXPECT_EQ(list.GetItemText(1, 0), "beta");

    // The list is back at four columns and has two rows, so column 4 and row 2 are the first
    // indices out of range.
    EXPECT_FALSE(list.SetItemText(0, 4, "beyond the columns"));
    EXPECT_FALSE(list.SetItemText(-1, 1, "no row"));
    EXPECT_FALSE(list.SetItemText(2, 1, "no row"));

    CListCtrl about;
    make(about, 0, 1065);
    // Both columns ask for right alignment, so the difference read back below comes from their
    // position alone.
    ASSERT_EQ(about.InsertColumn(0, "", LVCFMT_RIGHT, 85), 0);
    ASSERT_EQ(about.InsertColumn(1, "", LVCFMT_RIGHT, 185), 1);
    LVCOLUMN c{};
    c.mask = LVCF_FMT;
    ASSERT_TRUE(about.GetColumn(0, &c));
    EXPECT_EQ(c.fmt, LVCFMT_LEFT) << "the first column is always left-aligned";
    ASSERT_TRUE(about.GetColumn(1, &c));
    EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
}

TEST_F(ListViewTest, AutosizeFitsTheWidestCellAndTheLastColumnCanFillTheRest)
{
    CListCtrl list;
    make(list);
    fill(list, 2, {"x", "a rather long network name", "y"});
    ASSERT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    int widest = list.GetStringWidth("a rather long network name");
    // The lower bound shows that the text fits, the upper one that the margin around it stays
    // under 40 pixels.
    EXPECT_GE(list.GetColumnWidth(0), widest);
    EXPECT_LT(list.GetColumnWidth(0), widest + 40);

    // The first column is already fitted, so the rest to be filled is known. The sum may fall up
    // to 24 pixels short of the client edge but must not pass it, which would bring a horizontal
    // scroll bar.
    ASSERT_TRUE(list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER));
    RECT client{};
    list.GetClientRect(&client);
    int right = list.GetColumnWidth(0) + list.GetColumnWidth(1);
    EXPECT_LE(right, client.right);
    EXPECT_GT(right, client.right - 25) << "the last column reaches the right edge";
}

// A column narrower than its title or a cell's text cuts it; the whole text is then the cell's
// tooltip, and the title width the platform reports is one at which the title shows whole.
TEST_F(ListViewTest, CutTextsShowWholeAsTooltipsAndTheTitleWidthFitsTheTitle)
{
    CListCtrl list;
    make(list);
    ASSERT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 60), 0);
    ASSERT_EQ(list.InsertColumn(1, "Security", LVCFMT_CENTER, 30), 1);
    ASSERT_EQ(list.InsertItem(0, "a rather long network name"), 0);
    ASSERT_EQ(list.InsertItem(1, "Lab"), 1);
    ASSERT_TRUE(list.SetItemText(0, 1, "WEP, WPA and WPA2"));

    // The four cells pair a long and a short or empty text in each column, so the answer has to
    // depend on the text as well as on the width.
    EXPECT_EQ(GetListCellToolTip(list.m_hWnd, 0, 0), "a rather long network name");
    EXPECT_EQ(GetListCellToolTip(list.m_hWnd, 1, 0), "") << "a text that fits has no tooltip";
    EXPECT_EQ(GetListCellToolTip(list.m_hWnd, 0, 1), "WEP, WPA and WPA2");
    EXPECT_EQ(GetListCellToolTip(list.m_hWnd, 1, 1), "") << "nor has an empty cell";
    ASSERT_TRUE(list.SetColumnWidth(0, LVSCW_AUTOSIZE));
    EXPECT_EQ(GetListCellToolTip(list.m_hWnd, 0, 0), "") << "once the column is wide enough";

    EXPECT_FALSE(IsListHeaderTitleCut(list.m_hWnd, 0));
    EXPECT_TRUE(IsListHeaderTitleCut(list.m_hWnd, 1));
    // The reported width is tried as it is and then less one pixel. Title whole at the first and
    // cut at the second proves it is the exact limit, not just a generous value.
    ASSERT_TRUE(list.SetColumnWidth(1, GetListHeaderTitleWidth(list.m_hWnd, "Security", nullptr)));
    EXPECT_FALSE(IsListHeaderTitleCut(list.m_hWnd, 1));
    ASSERT_TRUE(list.SetColumnWidth(1, GetListHeaderTitleWidth(list.m_hWnd, "Security", nullptr) - 1));
    EXPECT_TRUE(IsListHeaderTitleCut(list.m_hWnd, 1)) << "the width is the least that fits";
}

// ---- Rows
// --------------------------------------------------------------------------------------------------------

TEST_F(ListViewTest, RowsKeepTextImageOverlayStateAndParameter)
{
    CListCtrl list;
    make(list);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Signal", LVCFMT_CENTER, 40);
    // The overlay number sits in bits 8 to 11 of the state, so overlay 7 is 0x700, and the mask
    // limits the change to those bits.
    EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, -1, "HomeNet", INDEXTOOVERLAYMASK(7),
                              LVIS_OVERLAYMASK, 0, 0),
              0)
        << "-1 inserts at the end";
    EXPECT_EQ(list.InsertItem(-1, "Cafe"), 1);
    // HomeNet was row 0 and moves to row 1 here, which is why the calls below address row 1.
    EXPECT_EQ(list.InsertItem(0, "First"), 0);
    EXPECT_EQ(list.InsertItem(99, "Last"), 3);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"First", "HomeNet", "Cafe", "Last"}));

    ASSERT_TRUE(list.SetItemData(1, 0xABC));
    // Only LVIF_IMAGE is in the mask, so the null text is ignored. The picture belongs to the cell
    // in column 1; the row's own picture must still read 0 below.
    ASSERT_TRUE(list.SetItem(1, 1, LVIF_IMAGE, nullptr, 11, 0, 0, 0));
    LVITEM item{};
    char text[32] = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
    item.iItem = 1;
    // Asks for all the state bits. That exactly the overlay comes back also shows that the row is
    // neither selected nor focused.
    item.stateMask = 0xFFFF;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetItem(&item));
    EXPECT_STREQ(text, "HomeNet");
    EXPECT_EQ(item.iImage, 0);
    EXPECT_EQ(item.state, INDEXTOOVERLAYMASK(7));
    EXPECT_EQ(item.lParam, 0xABC);
    item.mask = LVIF_IMAGE;
    item.iSubItem = 1;
    ASSERT_TRUE(list.GetItem(&item));
    EXPECT_EQ(item.iImage, 11);
    EXPECT_EQ(list.GetItemData(1), 0xABCu);
    EXPECT_EQ(list.GetItemState(1, LVIS_OVERLAYMASK), INDEXTOOVERLAYMASK(7));

    LVITEM subItem{};
    subItem.mask = LVIF_TEXT;
    subItem.iSubItem = 1;
    EXPECT_EQ(list.InsertItem(&subItem), -1) << "sub-items are not inserted";
    // Room for three characters and the terminator: HomeNet is cut to Hom, and the returned length
    // counts the characters copied without the terminator.
    char small[4] = {};
    EXPECT_EQ(list.GetItemText(1, 0, small, sizeof small), 3);
    EXPECT_STREQ(small, "Hom");
}

TEST_F(ListViewTest, SearchesFindRowsByParameterAndTextAndTheNextRowByState)
{
    CListCtrl list;
    make(list);
    fill(list, 1, {"alpha", "beta", "gamma", "delta"});
    list.SetItemData(3, 20); // two rows with parameter 20: rows 1 and 3
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, kSelFocus, kSelFocus);

    // The start row itself is not examined, so -1 searches from row 0. With parameter 20 in rows 1
    // and 3, starting at 1 gives 3, and starting at 3 gives nothing unless LVFI_WRAP carries the
    // search round to 1.
    auto byParam = [&](LPARAM p, int start, UINT extra = 0) {
        LVFINDINFO f{};
        f.flags = LVFI_PARAM | extra;
        f.lParam = p;
        return list.FindItem(&f, start);
    };
    EXPECT_EQ(byParam(20, -1), 1);
    EXPECT_EQ(byParam(20, 1), 3);
    EXPECT_EQ(byParam(20, 3), -1);
    EXPECT_EQ(byParam(20, 3, LVFI_WRAP), 1);
    EXPECT_EQ(byParam(99, -1), -1);
    LVFINDINFO f{};
    f.flags = LVFI_STRING;
    f.psz = "GAMMA";
    EXPECT_EQ(list.FindItem(&f), 2) << "without regard to case";
    // LVFI_PARTIAL accepts a text that begins with the given one: "de" finds delta, the sole row
    // starting that way.
    f.flags = LVFI_STRING | LVFI_PARTIAL;
    f.psz = "de";
    EXPECT_EQ(list.FindItem(&f), 3);

    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), -1);
    // LVNI_ABOVE turns the direction round: from row 3 it passes the unselected row 2 and stops at
    // row 1.
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED | LVNI_ABOVE), 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_ALL), 0);
    EXPECT_EQ(list.GetNextItem(0, LVNI_ALL), 1);
    std::vector<int> selected;
    // GetNextSelectedItem returns the row at the position and moves the position on; it becomes
    // null after the last selected row, which ends the loop.
    for (POSITION p = list.GetFirstSelectedItemPosition(); p;)
        selected.push_back(list.GetNextSelectedItem(p));
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
}

TEST_F(ListViewTest, SortingByCallbackMovesRowsWithTheirStateAndKeepsEqualRowsInOrder)
{
    CListCtrl list;
    make(list);
    fill(list, 2, {"a1", "b1", "a2", "b2", "a3"});
    list.SetItemState(2, kSelFocus, kSelFocus);
    // Setting the state has sent a notice of its own; without this clear the check that sorting
    // sends none would fail.
    m_parent.notices.clear();

    // Rows whose names start alike compare equal; "b" rows go first.
    auto byLetterDescending = [](LPARAM first, LPARAM second, LPARAM context) -> int {
        auto* names = reinterpret_cast<std::map<LPARAM, char>*>(context);
        // A positive result puts the first row after the second: for a row "a" against a row "b"
        // it is 'b' - 'a' = 1, so the "b" rows lead.
        return (*names)[second] - (*names)[first];
    };
    std::map<LPARAM, char> letters{{10, 'a'}, {20, 'b'}, {30, 'a'}, {40, 'b'}, {50, 'a'}};
    // The callback is handed the rows' parameters, not their indices, so the map is keyed 10 to
    // 50. It has to stay alive until SortItems returns, since only its address is passed.
    ASSERT_TRUE(list.SortItems(byLetterDescending, reinterpret_cast<DWORD_PTR>(&letters)));
    EXPECT_EQ(texts(list), (std::vector<std::string>{"b1", "b2", "a1", "a2", "a3"}));
    EXPECT_EQ(texts(list, 1), (std::vector<std::string>{"r1c1", "r3c1", "r0c1", "r2c1", "r4c1"}));
    EXPECT_EQ(list.GetItemState(3, kSelFocus), kSelFocus) << "the selected row a2 moved to row 3";
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    LVFINDINFO f{};
    f.flags = LVFI_PARAM;
    f.lParam = 30;
    EXPECT_EQ(list.FindItem(&f), 3);
    EXPECT_TRUE(m_parent.notices.empty()) << "sorting changes no row";

    // The user's keyboard starts from where the focused row is now.
    list.SetFocus();
    // The step must go from 3 to 4. A control that still remembered the focus at row 2, its place
    // before the sort, would move to row 3 instead.
    SendKeyInput(list.m_hWnd, VK_DOWN);
    EXPECT_EQ(changes(), (std::vector<Change>{{3, 0, kSelFocus}, {4, kSelFocus, 0}}));

    // The exception has to come through SortItems to the caller, and the rows may be rearranged
    // only after the comparisons have succeeded.
    auto failing = [](LPARAM, LPARAM, LPARAM) -> int { throw std::runtime_error("comparison failed"); };
    EXPECT_THROW(list.SortItems(failing, 0), std::runtime_error);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"b1", "b2", "a1", "a2", "a3"})) << "left as it was";
}

// The standard library sorts up to 16 elements by insertion, which keeps equal ones in order
// anyway; only with many more rows of each key does an unstable sort show.
TEST_F(ListViewTest, SortingManyEqualRowsKeepsEachKeysRowsInTheirOrder)
{
    constexpr int kRows = 90;
    const std::string letters = "cab";
    std::vector<std::string> names;
    // The names run c0, a1, b2, c3 and so on, giving 30 rows for each letter, well above the 16 at
    // which insertion alone does the work.
    for (int i = 0; i < kRows; ++i)
        names.push_back(letters[static_cast<std::size_t>(i) % letters.size()] + std::to_string(i));
    CListCtrl list;
    make(list);
    fill(list, 1, names);

    // Rows are told apart by their parameter, 10 × (row + 1); they compare by their first letter.
    auto byLetter = [](LPARAM first, LPARAM second, LPARAM context) -> int {
        // Turns a parameter back into an index of the names: 40 / 10 - 1 = 3, which is c3.
        const auto& all = *reinterpret_cast<const std::vector<std::string>*>(context);
        return all[static_cast<std::size_t>(first / 10 - 1)][0] -
               all[static_cast<std::size_t>(second / 10 - 1)][0];
    };
    ASSERT_TRUE(list.SortItems(byLetter, reinterpret_cast<DWORD_PTR>(&names)));

    // Built by walking the names once per letter, without a sort: a1, a4 up to a88, then b2 to
    // b89, then c0 to c87.
    std::vector<std::string> expected;
    for (char letter : std::string("abc"))
        for (const std::string& name : names)
            if (name[0] == letter)
                expected.push_back(name);
    EXPECT_EQ(texts(list), expected);
}

TEST_F(ListViewTest, DeletingRowsTellsTheOwnerAndTakesTheirSelectionAndFocusAlong)
{
    CListCtrl list;
    make(list);
    fill(list, 1, {"a", "b", "c", "d"});
    list.SetItemState(1, kSelFocus, kSelFocus);
    m_parent.notices.clear();

    ASSERT_TRUE(list.DeleteItem(1));
    // The notice carries the index the row had and its parameter, so an owner can still tell which
    // of its records the row stood for.
    std::vector<Notice> deleted = take(LVN_DELETEITEM);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].item, 1);
    EXPECT_EQ(deleted[0].param, 20);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1) << "no other row takes the focus";
    EXPECT_FALSE(list.DeleteItem(3));

    m_parent.answers[LVN_DELETEALLITEMS] = FALSE;
    ASSERT_TRUE(list.DeleteAllItems());
    // Read before take() below empties the record. The announcement for the whole list comes first
    // and names no row.
    EXPECT_EQ(m_parent.notices.front().code, LVN_DELETEALLITEMS);
    EXPECT_EQ(m_parent.notices.front().item, -1);
    std::vector<LPARAM> params;
    for (const Notice& n : take(LVN_DELETEITEM))
        params.push_back(n.param);
    // Row b with parameter 20 was deleted above, so three single notices remain, in row order.
    EXPECT_EQ(params, (std::vector<LPARAM>{10, 30, 40}));
    EXPECT_EQ(list.GetItemCount(), 0);

    // The column from the first fill survived DeleteAllItems, so only rows are added.
    fill(list, 0, {"x", "y"});
    m_parent.answers[LVN_DELETEALLITEMS] = TRUE;
    list.DeleteAllItems();
    EXPECT_TRUE(take(LVN_DELETEITEM).empty()) << "TRUE keeps the single notices away";
}

// ---- Selection and its notifications
// -------------------------------------------------------------------------------

TEST_F(ListViewTest, TheProgramsSelectionReportsTheOldRowBeforeTheNewAndAfterTheWholeChange)
{
    CListCtrl list;
    make(list, LVS_SINGLESEL);
    fill(list, 2, {"a", "b", "c"});

    // No row was selected or focused before, so a single notice suffices, and both bits arrive in
    // it together.
    ASSERT_TRUE(list.SetItemState(0, kSelFocus, kSelFocus));
    std::vector<Notice> first = take(LVN_ITEMCHANGED);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].from, list.m_hWnd);
    EXPECT_EQ(first[0].id, 1003u);
    EXPECT_EQ(first[0].changed, LVIF_STATE);
    EXPECT_EQ(first[0].param, 10);
    EXPECT_EQ((Change{first[0].item, first[0].newState, first[0].oldState}), (Change{0, kSelFocus, 0}));

    std::vector<int> selectedDuring;
    // Notes the selected row at the moment of each notice. Two entries of 2 mean that both states
    // were already stored when the notice about the old row 0 went out.
    m_parent.during = [&](const Notice&) { selectedDuring.push_back(list.GetNextItem(-1, LVNI_SELECTED)); };
    ASSERT_TRUE(list.SetItemState(2, kSelFocus, kSelFocus));
    EXPECT_EQ(changes(), (std::vector<Change>{{0, 0, kSelFocus}, {2, kSelFocus, 0}}));
    EXPECT_EQ(selectedDuring, (std::vector<int>{2, 2})) << "the owner already sees the new selection";
    // The callback refers to locals of this test; left in place, it could run for a notice sent
    // after they are gone.
    m_parent.during = nullptr;

    EXPECT_TRUE(list.SetItemState(2, kSelFocus, kSelFocus));
    EXPECT_TRUE(changes().empty()) << "no change, no notice";
    // The bits in the mask are the ones touched: row 1 gets 0x300, while row 2 keeps its selection
    // and focus even in a single-selection list.
    ASSERT_TRUE(list.SetItemState(1, INDEXTOOVERLAYMASK(3), LVIS_OVERLAYMASK));
    EXPECT_EQ(changes(), (std::vector<Change>{{1, INDEXTOOVERLAYMASK(3), 0}}));
    EXPECT_EQ(list.GetItemState(2, kSelFocus), kSelFocus);
    EXPECT_FALSE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
}

TEST_F(ListViewTest, StateChangesOfEveryRowAndOfInsertedRowsAreReportedRowByRow)
{
    CListCtrl list;
    make(list);
    fill(list, 1, {"a", "b", "c"});
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, kSelFocus, kSelFocus);
    m_parent.notices.clear();

    // Row -1 addresses all rows. Row 1 was not selected and so sends nothing; row 2 goes from 3 to
    // 1, because the focus bit is outside the mask.
    ASSERT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED));
    EXPECT_EQ(changes(), (std::vector<Change>{{0, 0, LVIS_SELECTED}, {2, LVIS_FOCUSED, kSelFocus}}));
    EXPECT_EQ(list.GetSelectedCount(), 0u);

    ASSERT_TRUE(list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 3u) << "a multiple-selection list selects every row";
    m_parent.notices.clear();

    EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_STATE, 1, "new", kSelFocus, kSelFocus, 0, 0), 1);
    // One notice for the insertion and two for the states. The old row keeps its selection, as the
    // list allows several, and loses just the focus, which a list has once.
    ASSERT_EQ(m_parent.notices.size(), 3u);
    EXPECT_EQ(m_parent.notices[0].code, LVN_INSERTITEM);
    EXPECT_EQ(m_parent.notices[0].item, 1);
    EXPECT_EQ(changes(), (std::vector<Change>{{3, LVIS_SELECTED, kSelFocus}, {1, kSelFocus, 0}}))
        << "the focus leaves the old row (now row 3) first";
}

TEST_F(ListViewTest, TheUsersClickReportsTheOldRowBeforeTheNewThenTheClick)
{
    CListCtrl list;
    make(list);
    fill(list, 3, {"a", "b", "c"});
    list.SetItemState(0, kSelFocus, kSelFocus);
    m_parent.notices.clear();

    POINT at = cellCentre(list, 1, 2);
    ASSERT_TRUE(SendMouseClick(list.m_hWnd, at));
    // Copied before changes() empties the record, because the click notice is checked after the
    // state changes.
    std::vector<Notice> all = m_parent.notices;
    EXPECT_EQ(changes(), (std::vector<Change>{{0, 0, kSelFocus}, {1, kSelFocus, 0}}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].param, 20);
    EXPECT_EQ(all[2].code, NM_CLICK);
    EXPECT_EQ(all[2].item, 1);
    EXPECT_EQ(all[2].subItem, 2);
    EXPECT_EQ(all[2].at.x, at.x);
    EXPECT_EQ(all[2].at.y, at.y);

    // A further key press shows that the click moved the keyboard's starting row as well as the
    // selection.
    list.SetFocus();
    SendKeyInput(list.m_hWnd, VK_DOWN);
    EXPECT_EQ(changes(), (std::vector<Change>{{1, 0, kSelFocus}, {2, kSelFocus, 0}}));
}

TEST_F(ListViewTest, AHandlerThatDeletesARowBeingReportedDoesNotHearOfItAgain)
{
    CListCtrl list;
    make(list, LVS_SINGLESEL);
    fill(list, 1, {"a", "b", "c"});
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_parent.notices.clear();

    // Runs while the control is still reporting a change that covers rows 0 and 2. The notice for
    // row 2 is yet to come, and its row disappears here. The nested LVN_DELETEITEM also enters
    // this callback, but the test on the code keeps it from deleting again.
    m_parent.during = [&](const Notice& n) {
        if (n.code == LVN_ITEMCHANGED && n.item == 0)
            list.DeleteItem(2); // the row that is being selected
    };
    ASSERT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    m_parent.during = nullptr;
    std::vector<UINT> codes;
    for (const Notice& n : m_parent.notices)
        codes.push_back(n.code);
    // After the deselection of row 0 and the deletion, the selection of row 2 must not be
    // reported, neither for the row that is gone nor for another one at its index.
    EXPECT_EQ(codes, (std::vector<UINT>{LVN_ITEMCHANGED, LVN_DELETEITEM}));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetItemCount(), 2);
}

// ---- The mouse on rows and header
// -------------------------------------------------------------------------------

TEST_F(ListViewTest, DoubleAndRightClicksNameTheRowAndCellUnderTheMouse)
{
    CListCtrl list;
    make(list);
    fill(list, 2, {"a", "b", "c"});

    POINT at = cellCentre(list, 2, 1);
    ASSERT_TRUE(SendMouseDoubleClick(list.m_hWnd, at));
    std::vector<UINT> mouse;
    Notice dbl;
    // State changes arrive between the mouse notices, so just the two click codes are picked out
    // to compare their order.
    for (const Notice& n : m_parent.notices) {
        if (n.code == NM_CLICK || n.code == NM_DBLCLK)
            mouse.push_back(n.code);
        if (n.code == NM_DBLCLK)
            dbl = n;
    }
    EXPECT_EQ(mouse, (std::vector<UINT>{NM_CLICK, NM_DBLCLK}))
        << "the second press of a double click is no click";
    EXPECT_EQ(dbl.item, 2);
    EXPECT_EQ(dbl.subItem, 1);
    EXPECT_EQ(dbl.param, 30);
    EXPECT_EQ(dbl.at.x, at.x);

    RECT last{};
    list.GetItemRect(2, &last, LVIR_BOUNDS);
    m_parent.notices.clear();
    // A point 30 pixels under the last row hits no row; the double click is still reported, with
    // -1 in place of an index.
    ASSERT_TRUE(SendMouseDoubleClick(list.m_hWnd, POINT{40, last.bottom + 30}));
    std::vector<Notice> below = take(NM_DBLCLK);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].item, -1);

    // The TRUE asks for the right button. The whole record is copied next, because the last notice
    // in it has to be the click, after the selection has changed.
    ASSERT_TRUE(SendMouseClick(list.m_hWnd, cellCentre(list, 1, 0), TRUE));
    std::vector<Notice> right = m_parent.notices;
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1) << "a right click selects the row";
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(right.back().code, NM_RCLICK);
    EXPECT_EQ(right.back().item, 1);
    EXPECT_EQ(m_parent.contextMenus.size(), 1u) << "an unanswered NM_RCLICK becomes WM_CONTEXTMENU";
    // With a nonzero answer the owner has dealt with the click, so the count of context menus
    // stays at the 1 from before.
    m_parent.answers[NM_RCLICK] = 1;
    SendMouseClick(list.m_hWnd, cellCentre(list, 0, 0), TRUE);
    EXPECT_EQ(m_parent.contextMenus.size(), 1u);
}

// A list that sorts on column clicks and shows a column menu from its header, the way the main
// window's lists do.
class CColumnMenuList : public CListCtrl
{
public:
    std::vector<int> clicked;
    // HitTest returns -1 for a miss, so -2 tells that the handler has not run.
    int hit = -2;
    UINT hitFlags = 0;
    HWND rightClickFrom = nullptr;

    void OnColumnClick(NMHDR* header, LRESULT* result)
    {
        clicked.push_back(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        *result = 0;
    }
    void OnHeaderRightClick(NMHDR* header, LRESULT* result)
    {
        rightClickFrom = header->hwndFrom;
        // The notice holds no position, so the handler asks for the cursor. A test therefore has
        // to move the cursor itself before it sends the click.
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        HDHITTESTINFO info{};
        info.pt = cursor;
        hit = GetHeaderCtrl()->HitTest(&info);
        hitFlags = info.flags;
        // A hit answers the notice with 1, which ends it at the list; on a miss the result stays
        // as it was handed in.
        if (hit >= 0)
            *result = 1;
    }
    DECLARE_MESSAGE_MAP()
};

// The header is a child of the list with the control id 0, hence the 0 in the first entry. The
// column click is the list's own notice to its parent and comes back by reflection, hence the
// other macro.
BEGIN_MESSAGE_MAP(CColumnMenuList, CListCtrl)
ON_NOTIFY(NM_RCLICK, 0, OnHeaderRightClick)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

TEST_F(ListViewTest, HeaderClicksBecomeColumnClicksByIndexWhateverTheDisplayOrder)
{
    CListCtrl list;
    make(list);
    fill(list, 3, {"a"});
    HWND headerWindow = list.GetHeaderCtrl()->m_hWnd;
    // Clicks by column index: the header gives the rectangle of the item wherever it is displayed.
    auto clickItem = [&](CListCtrl& l, int index) {
        RECT r{};
        ASSERT_TRUE(l.GetHeaderCtrl()->GetItemRect(index, &r));
        ASSERT_TRUE(SendMouseClick(l.GetHeaderCtrl()->m_hWnd, centre(r)));
    };
    clickItem(list, 2);
    std::vector<Notice> clicks = take(LVN_COLUMNCLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].from, list.m_hWnd);
    EXPECT_EQ(clicks[0].item, -1);
    EXPECT_EQ(clicks[0].subItem, 2);

    // Read from left to right, the display now shows columns 2, 0, 1.
    const int order[3] = {2, 0, 1};
    ASSERT_TRUE(list.SetColumnOrderArray(3, order));
    RECT leftmost{};
    list.GetHeaderCtrl()->GetItemRect(2, &leftmost);
    EXPECT_EQ(leftmost.left, 0) << "column 2 is displayed first";
    SendMouseClick(headerWindow, centre(leftmost));
    clicks = take(LVN_COLUMNCLICK);
    ASSERT_EQ(clicks.size(), 1u);
    // The clicked column stands at place 0, so a control that reported places instead of indices
    // would give 0 here.
    EXPECT_EQ(clicks[0].subItem, 2);

    CListCtrl fixed;
    make(fixed, LVS_NOSORTHEADER, 1004);
    fill(fixed, 2, {"a"});
    clickItem(fixed, 1);
    EXPECT_TRUE(take(LVN_COLUMNCLICK).empty()) << "LVS_NOSORTHEADER: the header has no buttons";

    CColumnMenuList reflecting;
    make(reflecting, 0, 1005);
    fill(reflecting, 2, {"a"});
    clickItem(reflecting, 1);
    // The parent's OnNotify returns as soon as the base class reports the notice handled by the
    // control, so nothing is recorded there.
    EXPECT_EQ(reflecting.clicked, (std::vector<int>{1})) << "the control handles its own reflected click";
    EXPECT_TRUE(take(LVN_COLUMNCLICK).empty());
}

TEST_F(ListViewTest, ARightClickOnTheHeaderReachesTheListWhichFindsTheItemUnderTheCursor)
{
    CColumnMenuList list;
    make(list);
    fill(list, 3, {"a", "b"});
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetDlgCtrlID(), 0);
    EXPECT_EQ(header->GetParent()->m_hWnd, list.m_hWnd);

    RECT item{};
    ASSERT_TRUE(header->GetItemRect(1, &item));
    POINT at = centre(item);
    POINT screen = at;
    header->ClientToScreen(&screen);
    // Cursor and click are set to the same point, the first in screen and the second in header
    // coordinates, because the list's handler looks at the cursor alone.
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    ASSERT_TRUE(SendMouseClick(header->m_hWnd, at, TRUE));
    EXPECT_EQ(list.rightClickFrom, header->m_hWnd);
    EXPECT_EQ(list.hit, 1);
    EXPECT_EQ(list.hitFlags, HHT_ONHEADER);
    EXPECT_TRUE(take(NM_RCLICK).empty()) << "answered by the list itself";
    EXPECT_TRUE(m_parent.contextMenus.empty());

    HDHITTESTINFO below{};
    below.pt = POINT{at.x, item.bottom + 10};
    EXPECT_EQ(header->HitTest(&below), -1) << "the rows are below the header";
    EXPECT_EQ(below.flags, HHT_BELOW);
    HDHITTESTINFO right{};
    // Three columns of 80 pixels end at 240, so x = 245 is level with the header but beside its
    // last item.
    right.pt = POINT{list.GetColumnWidth(0) * 3 + 5, at.y};
    EXPECT_EQ(header->HitTest(&right), -1);
    EXPECT_EQ(right.flags, HHT_NOWHERE);

    // A plain list passes the header's right click on to its parent (the properties dialog's map
    // has an entry for it).
    CListCtrl plain;
    make(plain, 0, 1057);
    fill(plain, 2, {"a"});
    RECT first{};
    plain.GetHeaderCtrl()->GetItemRect(0, &first);
    SendMouseClick(plain.GetHeaderCtrl()->m_hWnd, centre(first), TRUE);
    // The sender is the header window and not the list, so the recorded item fields keep their
    // defaults and just the sender and its id are checked.
    std::vector<Notice> forwarded = take(NM_RCLICK);
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].from, plain.GetHeaderCtrl()->m_hWnd);
    EXPECT_EQ(forwarded[0].id, 0u);
}

TEST_F(ListViewTest, WithHeaderDragDropEveryHeaderItemCanBeDraggedToEveryPlace)
{
    // Columns of 80 pixels: 0 to 79, 80 to 159, 160 to 239.
    struct Case
    {
        const char* what;
        DWORD exStyle;
        // Points in the header's client coordinates; y = 5 lies within its height.
        POINT from, to;
        std::vector<int> order;
    };
    // The place depends on which half of an item the drop falls in: x = 230 is in the right half
    // of the item from 160 to 239, so the dragged one goes after it, and x = 5 is in the left half
    // of the first, so it goes before.
    const Case cases[] = {
        {"the first item to the end", LVS_EX_HEADERDRAGDROP, {40, 5}, {230, 5}, {1, 2, 0}},
        {"the last item before the first", LVS_EX_HEADERDRAGDROP, {200, 5}, {5, 5}, {2, 0, 1}},
        {"a middle item one place on", LVS_EX_HEADERDRAGDROP, {120, 5}, {230, 5}, {0, 2, 1}},
        {"no drag and drop: nothing moves", 0, {40, 5}, {230, 5}, {0, 1, 2}},
    };
    int id = 1100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CListCtrl list;
        make(list, 0, id++);
        fill(list, 3, {"a", "b"});
        list.SetExtendedStyle(c.exStyle);
        ASSERT_TRUE(SendHeaderDrag(list.GetHeaderCtrl()->m_hWnd, c.from, c.to));
        // Filled with -1 so that an order the call did not write cannot pass for a valid one.
        std::vector<int> order(3, -1);
        ASSERT_TRUE(list.GetColumnOrderArray(order.data(), 3));
        EXPECT_EQ(order, c.order);
        EXPECT_TRUE(take(LVN_COLUMNCLICK).empty()) << "a drag is no click: it does not sort";
    }
}

TEST_F(ListViewTest, HeaderItemsKeepFormatBitmapTextAndWidthForBothControls)
{
    CListCtrl list;
    make(list);
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Signal", LVCFMT_CENTER, 40);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header, list.GetHeaderCtrl()) << "one object stands for the header";
    EXPECT_EQ(header->GetItemCount(), 2);

    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    // 4 for the format and 0x10 for the bitmap.
    ASSERT_EQ(item.mask, 0x14u);
    ASSERT_TRUE(header->GetItem(1, &item));
    // A centred list column reads as centred text in the header's own flags: both interfaces
    // describe one stored item.
    EXPECT_EQ(item.fmt, HDF_STRING | HDF_CENTER);
    EXPECT_EQ(item.hbm, nullptr);

    const std::uint32_t pixels[4 * 4] = {};
    HBITMAP arrow = CreateBitmap(4, 4, 1, 32, pixels);
    ASSERT_NE(arrow, nullptr);
    // Adds to the format just read, since SetItem replaces the whole format and would otherwise
    // lose the text and alignment flags.
    item.fmt |= HDF_BITMAP | HDF_BITMAP_ON_RIGHT;
    ASSERT_EQ(HDF_BITMAP | HDF_BITMAP_ON_RIGHT, 0x3000);
    item.hbm = arrow;
    ASSERT_TRUE(header->SetItem(1, &item));
    HDITEM back{};
    back.mask = HDI_FORMAT | HDI_BITMAP | HDI_WIDTH;
    ASSERT_TRUE(header->GetItem(1, &back));
    EXPECT_EQ(back.fmt, HDF_STRING | HDF_CENTER | HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    EXPECT_EQ(back.hbm, arrow);
    EXPECT_EQ(back.cxy, 40);
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    ASSERT_TRUE(list.GetColumn(1, &column));
    // The list's format knows the picture side but has no flag here for the header's bitmap
    // itself.
    EXPECT_EQ(column.fmt, LVCFMT_CENTER | LVCFMT_BITMAP_ON_RIGHT);

    column.fmt = LVCFMT_LEFT;
    ASSERT_TRUE(list.SetColumn(1, &column));
    ASSERT_TRUE(header->GetItem(1, &back));
    EXPECT_EQ(back.fmt, HDF_STRING | HDF_LEFT | HDF_BITMAP)
        << "the list's format replaces alignment and picture side, and leaves the header's bitmap alone";

    // Flags and handle are cleared together, so the header no longer refers to the bitmap when the
    // test deletes it at the end.
    back.fmt &= ~(HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
    back.hbm = nullptr;
    back.mask = HDI_FORMAT | HDI_BITMAP;
    ASSERT_TRUE(header->SetItem(1, &back));
    HDITEM cleared{};
    cleared.mask = HDI_FORMAT | HDI_BITMAP;
    header->GetItem(1, &cleared);
    EXPECT_EQ(cleared.fmt, HDF_STRING | HDF_LEFT);
    EXPECT_EQ(cleared.hbm, nullptr);

    HDITEM renamed{};
    renamed.mask = HDI_TEXT | HDI_WIDTH;
    renamed.pszText = const_cast<char*>("Level");
    renamed.cxy = 55;
    ASSERT_TRUE(header->SetItem(1, &renamed));
    char title[16] = {};
    LVCOLUMN named{};
    named.mask = LVCF_TEXT | LVCF_WIDTH;
    named.pszText = title;
    named.cchTextMax = sizeof title;
    list.GetColumn(1, &named);
    EXPECT_STREQ(title, "Level");
    EXPECT_EQ(named.cx, 55);
    RECT r{};
    ASSERT_TRUE(header->GetItemRect(1, &r));
    // Column 0 is 100 pixels wide, so item 1 starts at 100, and its new width of 55 shows in the
    // rectangle at once.
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right - r.left, 55);
    EXPECT_FALSE(header->GetItem(2, &renamed));
    DeleteObject(arrow);
}

TEST_F(ListViewTest, ExtendedStylesAndImageListsAreTheControlsUntilSharedOnesAreAskedFor)
{
    HIMAGELIST owned = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    HIMAGELIST shared = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    int cx = 0, cy = 0;
    {
        // The lists live in an inner block so that the effect of their destruction on the two
        // image lists can be seen after it.
        CListCtrl list;
        make(list);
        EXPECT_EQ(list.SetExtendedStyle(LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP), 0u);
        // 0x2 for sub-item images and 0x10 for header drag and drop. The call above returned the
        // earlier styles, none.
        EXPECT_EQ(list.GetExtendedStyle(), 0x12u);
        EXPECT_EQ(list.SetImageList(owned, LVSIL_SMALL), nullptr);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL), owned);

        CListCtrl sharing;
        make(sharing, LVS_SHAREIMAGELISTS, 1007);
        sharing.SetImageList(shared, LVSIL_SMALL);
    }
    EXPECT_FALSE(ImageList_GetIconSize(owned, &cx, &cy)) << "destroyed with its list";
    EXPECT_TRUE(ImageList_GetIconSize(shared, &cx, &cy));
    // With LVS_SHAREIMAGELISTS the image list stays with whoever made it, so the test has to
    // destroy it.
    EXPECT_TRUE(ImageList_Destroy(shared));
}

// The list view as a dialog's control, made from the template's class name.
class CListDialog : public CDialog
{
public:
    CListCtrl list;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Until this call the member has no window: the control was made from the template, and
        // the object is tied to it by its id. Columns and rows can be added only afterwards.
        list.SubclassDlgItem(1003, this);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertItem(0, "HomeNet");
        return TRUE;
    }
};

// What a selected row looks like, read back with PrintWindow: the highlight in the list with the
// focus; without the focus the face colour when the selection is shown always, and no selection
// at all otherwise.
TEST_F(ListViewTest, ASelectionWithoutTheFocusIsDrawnInTheFaceColourOrNotAtAll)
{
    CListCtrl always;
    CListCtrl plain;
    RECT left{10, 10, 240, 200};
    RECT right{260, 10, 490, 200};
    ASSERT_TRUE(
        always.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, left, &m_parent, 1003));
    ASSERT_TRUE(plain.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, right, &m_parent, 1007));
    // The width of 200 leaves empty space to the right of the short text, where the row's
    // background can be sampled.
    for (CListCtrl* list : {&always, &plain}) {
        fill(*list, 1, {"alpha", "beta"});
        list->SetColumnWidth(0, 200);
        ASSERT_TRUE(list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
    }
    // A point of the selected row's cell right of its text.
    auto selectedRowColour = [](CListCtrl& list) {
        RECT row{};
        EXPECT_TRUE(list.GetItemRect(0, &row, LVIR_LABEL));
        RECT client{};
        list.GetClientRect(&client);
        test_support::Canvas printed(client.right + 10, client.bottom + 10);
        // PW_CLIENTONLY puts the client area's corner at 0, 0 of the canvas, so the item rectangle
        // can be used as it is.
        EXPECT_TRUE(PrintWindow(list.GetSafeHwnd(), printed.dc(), PW_CLIENTONLY));
        return printed.pixel(row.right - 8, (row.top + row.bottom) / 2);
    };
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // If two of these colours were equal, the checks below could not tell the states apart.
    ASSERT_NE(highlight, face);
    ASSERT_NE(face, window);

    always.SetFocus();
    EXPECT_EQ(selectedRowColour(always), highlight);
    EXPECT_EQ(selectedRowColour(plain), window);

    // Selections stay untouched; only the focus moves, so both colours must change because of it
    // alone.
    plain.SetFocus();
    EXPECT_EQ(selectedRowColour(always), face);
    EXPECT_EQ(selectedRowColour(plain), highlight);
}

// A tab (or another control character) in a cell shows as a blank, as a list draws its text on
// one line: the row looks exactly like the one with a space, and the text keeps its tab.
TEST_F(ListViewTest, AControlCharacterInACellShowsAsABlank)
{
    CListCtrl list;
    make(list);
    fill(list, 1, {"ab\tcd", "ab cd", "ab\ncd"});
    list.SetColumnWidth(0, 300);
    EXPECT_EQ(list.GetItemText(0, 0), "ab\tcd");
    RECT client{};
    list.GetClientRect(&client);
    test_support::Canvas printed(client.right, client.bottom);
    ASSERT_TRUE(PrintWindow(list.GetSafeHwnd(), printed.dc(), 0));
    std::vector<RECT> rows(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(list.GetItemRect(i, &rows[static_cast<std::size_t>(i)], LVIR_LABEL));
    // Counts of pixels that differ from the row with the space: index 0 for the tab, index 1 for
    // the line break.
    int differing[2] = {0, 0};
    // The three rows are compared at the same offset within each row, so no colour or font needs
    // to be known.
    for (int y = 0; y < rows[1].bottom - rows[1].top; ++y) {
        for (int x = rows[1].left; x < rows[1].right; ++x) {
            const COLORREF spaced = printed.pixel(x, rows[1].top + y);
            differing[0] += printed.pixel(x, rows[0].top + y) != spaced ? 1 : 0;
            differing[1] += printed.pixel(x, rows[2].top + y) != spaced ? 1 : 0;
        }
    }
    EXPECT_EQ(differing[0], 0) << "the tab";
    EXPECT_EQ(differing[1], 0) << "the line break";
}

TEST_F(ListViewTest, ADialogTemplateMakesListViewsFromTheirClassName)
{
    DialogTemplate t;
    t.caption = "lists";
    t.cx = 200;
    t.cy = 120;
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION;
    t.fontName = "Sans";
    t.fontPointSize = 9;
    // The id must be the one that CListDialog attaches to; the class name decides which control is
    // created.
    t.items.push_back(DialogItemTemplate{1003, "SysListView32", "", 5, 5, 190, 100,
                                         WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                         0});
    CListDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(t, &m_parent));
    ASSERT_TRUE(dialog.list.IsWindow());
    // The text is put in by OnInitDialog, so finding it here shows that the handler ran within
    // CreateIndirect and reached the control from the template.
    EXPECT_EQ(dialog.list.GetItemText(0, 0), "HomeNet");
    // The mask keeps the bits for the kind of view, so the other styles in the template do not
    // disturb the comparison.
    EXPECT_EQ(dialog.list.GetStyle() & LVS_TYPEMASK, LVS_REPORT);
    dialog.DestroyWindow();
}

} // namespace
