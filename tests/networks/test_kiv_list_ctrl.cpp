// The list framework on a live list-view control: set-up, cells and overlays, ownership of the
// items, moves and deletion of selected rows, sorting with its header arrow, and the deferred
// sort of a batch of updates.

#include "ListTestSupport.h"

#include "app/Win32Error.h"
#include "networks/KivListCtrl.h"
#include "platform/ImageListApi.h"
#include "platform/ListViewTestInput.h"
#include "platform/TestInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace list_test;

namespace {

// This runs before the tests start, and googletest deletes the object itself. The constant is
// there to give the call a place at namespace scope.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// A row whose signal level the test sets.
class TestItem : public CKivListCtrlItem
{
public:
    // The defaults let a test name only the attributes it is about. The level is not handed to the
    // base class, which gets it through the override below.
    explicit TestItem(const std::string& name, int level = 0, int security = 0, int channel = 1,
                      bool infrastructure = true, const std::string& feature = "")
        : CKivListCtrlItem(name, security, channel, infrastructure, feature, false, false, true),
          m_level(level)
    {}
    // The member is read on every call, so a test can change m_level and have the list pick it up
    // with UpdateItem.
    int GetSignalLevel() const override { return m_level; }
    int m_level = 0;
};

// The pointer is of the base type that InsertItem takes. A test that needs the derived members
// creates a TestItem itself, or casts an item from the list back.
std::unique_ptr<CKivListCtrlItem> Item(const std::string& name, int level = 0, int security = 0,
                                       int channel = 1)
{
    return std::make_unique<TestItem>(name, level, security, channel);
}

// A header with an arrow must have both bits set, one without must have neither. Masking with this
// value leaves out the other format bits, such as the alignment.
constexpr int kArrowFormat = HDF_BITMAP | HDF_BITMAP_ON_RIGHT;

class KivListCtrlTest : public ListFixture
{
protected:
    // The network list's shape: channel and feature columns, sorted.
    CKivListCtrl& networkStyle()
    {
        // The switches are, in order, the channel column, the feature column and sorting.
        m_list = std::make_unique<CKivListCtrl>(true, true, true);
        m_list->BindToDialogItem(&dialog(), kListId);
        return *m_list;
    }
    // The profile list's shape: neither column, rows in the order given.
    CKivListCtrl& profileStyle()
    {
        m_list = std::make_unique<CKivListCtrl>(false, false, false);
        m_list->BindToDialogItem(&dialog(), kListId);
        return *m_list;
    }
    // What a click on column header `column` tells the dialog; the control answers it.
    LRESULT clickColumn(int column)
    {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = m_list->m_hWnd;
        click.hdr.idFrom = kListId;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        // A list view sends its notifications to its parent, so the message goes to the dialog and
        // takes the route back to the control that a real click would take.
        return dialog().SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&click));
    }
    // The notification that the header sends its list view on a right click.
    LRESULT rightClickHeader()
    {
        NMHDR click{};
        click.hwndFrom = m_list->GetHeaderCtrl()->m_hWnd;
        click.idFrom = 0;
        click.code = NM_RCLICK;
        return m_list->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    }
    void command(UINT id) { m_list->SendMessage(WM_COMMAND, id, 0); }

    std::unique_ptr<CKivListCtrl> m_list;
};

// ---- Set-up ------------------------------------------------------------------------------------

TEST_F(KivListCtrlTest, NetworkListGetsEveryColumnWithItsFormatAndTheArrowOnName)
{
    CKivListCtrl& list = networkStyle();
    EXPECT_EQ(ColumnTitles(list),
              (std::vector<std::string>{"Name", "Signal", "Security", "Channel", "Mode", "Features"}));

    struct Case
    {
        int format, width, number;
    };
    // The numbers are the columns' sub-item values. They skip 1, so from Signal on each is one
    // more than the column's index: Channel is at index 3 with number 4.
    const Case cases[] = {{LVCFMT_LEFT, 100, 0}, {LVCFMT_CENTER, 40, 2}, {LVCFMT_CENTER, 40, 3},
                          {LVCFMT_LEFT, 60, 4},  {LVCFMT_LEFT, 60, 5},   {LVCFMT_LEFT, 60, 6}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        LVCOLUMN column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        ASSERT_TRUE(list.GetColumn(i, &column));
        // The format may carry picture bits beside the alignment, so only the alignment is
        // compared.
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, cases[i].format);
        // The width was chosen for the original platform's font: it is scaled to the dialog's,
        // and widened where the title (beside the sort arrow of this sortable list) would not fit.
        const int scaled = ScaleDialogPixelsX(::GetParent(list.m_hWnd), cases[i].width);
        const int title = GetListHeaderTitleWidth(list.m_hWnd, list.GetColumnOfKind(i).GetTitle(),
                                                  CListImages::Shared().GetAscendingArrow());
        EXPECT_GT(scaled, cases[i].width) << "the dialog font is wider than the original's";
        // The larger of the two widths wins: if 40 scaled to 60 and the title with its arrow
        // needed 75, the column would be 75 wide.
        EXPECT_EQ(column.cx, std::max(scaled, title));
        EXPECT_FALSE(IsListHeaderTitleCut(list.m_hWnd, i));
        EXPECT_EQ(column.iSubItem, cases[i].number);
        EXPECT_EQ(list.GetColumnOfKind(i).m_position, i);
        EXPECT_TRUE(list.GetColumnOfKind(i).m_visible);
    }
    EXPECT_STREQ(list.GetColumnOfKind(3).GetTitle(), "Channel");

    // The two styles are 0x02 and 0x10, together 0x12. Other extended styles may be set, as the
    // mask drops them.
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP), 0x12u);
    // Equal handles show that the list uses the shared image list itself and not a copy.
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), CListImages::Shared().GetImageList()->GetSafeHandle());

    // A sorted list starts out ascending by name, before any click or row.
    const HeaderPicture name = HeaderPictureAt(list, 0);
    EXPECT_EQ(name.format & kArrowFormat, kArrowFormat);
    EXPECT_EQ(name.bitmap, CListImages::Shared().GetAscendingArrow());
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(HeaderPictureAt(list, i).format & kArrowFormat, 0) << i;
    }
}

TEST_F(KivListCtrlTest, ProfileListLeavesOutChannelAndFeatureAndShowsNoArrow)
{
    CKivListCtrl& list = profileStyle();
    EXPECT_EQ(ColumnTitles(list), (std::vector<std::string>{"Name", "Signal", "Security", "Mode"}));
    // The missing columns keep the places they would take; mode moved up to the end.
    const int positions[] = {0, 1, 2, 3, 3, 5};
    // Channel and Mode both have position 3 here, so a position names a real column only for a
    // kind whose m_visible is true.
    const bool visible[] = {true, true, true, false, true, false};
    for (int kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(list.GetColumnOfKind(kind).m_position, positions[kind]) << kind;
        EXPECT_EQ(list.GetColumnOfKind(kind).m_visible, visible[kind]) << kind;
    }
    for (int i = 0; i < 4; ++i) {
        const HeaderPicture picture = HeaderPictureAt(list, i);
        EXPECT_EQ(picture.format & kArrowFormat, 0) << i;
        EXPECT_EQ(picture.bitmap, nullptr) << i;
    }
}

TEST_F(KivListCtrlTest, ListsShareThePicturesWithoutDestroyingThem)
{
    networkStyle();
    // The handle is fetched first, while the list still exists, to be tried again after the window
    // is gone.
    const HIMAGELIST shared = CListImages::Shared().GetImageList()->GetSafeHandle();
    // A list view destroys its image lists along with itself unless it has the style
    // LVS_SHAREIMAGELISTS, which would take the pictures away from the other lists.
    dialog().DestroyWindow();
    AfxPumpMessages();
    // The count of 20 can only come back if the image list still exists with all its pictures.
    EXPECT_EQ(ImageList_GetImageCount(shared), 20);
}

// ---- Cells and overlays -------------------------------------------------------------------------

TEST_F(KivListCtrlTest, RowShowsTheItemsAttributesInTheShownColumns)
{
    const CListImages& images = CListImages::Shared();
    CKivListCtrl& list = networkStyle();
    auto owned = std::make_unique<TestItem>("alpha", 4, 2, 11, false, "WMM");
    // InsertItem takes over the ownership. The plain pointer stays usable because the list keeps
    // the item for as long as it has the row.
    TestItem* item = owned.get();
    item->m_current = true; // in range and current, no profile: overlay 3
    list.InsertItem(std::move(owned), -1);

    EXPECT_EQ(CellText(list, 0, 0), "alpha");
    EXPECT_EQ(CellImage(list, 0, 0), 0);
    EXPECT_EQ(RowOverlay(list, 0), 3);
    EXPECT_EQ(CellImage(list, 0, 1), images.ImageForLevel(4));
    EXPECT_EQ(CellImage(list, 0, 2), images.ImageForSecurity(2));
    EXPECT_EQ(CellText(list, 0, 3), "11");
    EXPECT_EQ(CellImage(list, 0, 4), images.ImageForMode(false));
    EXPECT_EQ(CellText(list, 0, 5), "WMM");
    // The row's item data is the item's address, which ties a row to its item however the rows are
    // ordered.
    EXPECT_EQ(list.GetItemData(0), reinterpret_cast<DWORD_PTR>(item));

    // Later changes show after UpdateItem and UpdateOverlay; the name cell stays as inserted.
    item->m_level = 1;
    item->m_channel = 3;
    item->m_name = "renamed";
    // Changing the item's members alone does not touch the control, so the cells are written again
    // by this call.
    list.UpdateItem(item);
    EXPECT_EQ(CellImage(list, 0, 1), images.ImageForLevel(1));
    EXPECT_EQ(CellText(list, 0, 3), "3");
    EXPECT_EQ(CellText(list, 0, 0), "alpha");
    EXPECT_EQ(RowOverlay(list, 0), 3);
    item->m_hasProfile = true;
    // The item is still current and in range. Having a profile as well turns overlay 3 into 7.
    list.UpdateOverlay(item);
    EXPECT_EQ(RowOverlay(list, 0), 7);
}

TEST_F(KivListCtrlTest, ProfileRowFillsSignalSecurityAndModeAsSubItemsOneToThree)
{
    const CListImages& images = CListImages::Shared();
    CKivListCtrl& list = profileStyle();
    auto owned = std::make_unique<TestItem>("home", 0, 1, 6, false);
    owned->m_inRange = false;
    owned->m_hasProfile = true; // a profile not seen by the scan: overlay 4
    // The channel 6 given to this item has no column to go to, so it must not push the mode out of
    // its place.
    list.InsertItem(std::move(owned), -1);
    EXPECT_EQ(CellImage(list, 0, 1), images.ImageForLevel(0));
    EXPECT_EQ(CellImage(list, 0, 2), images.ImageForSecurity(1));
    // Mode is kind 4, but without the channel column it is sub-item 3.
    EXPECT_EQ(CellImage(list, 0, 3), images.ImageForMode(false));
    EXPECT_EQ(RowOverlay(list, 0), 4);
}

TEST_F(KivListCtrlTest, ItemWithoutARowCannotBeUpdatedAndTouchesNoOtherRow)
{
    CKivListCtrl& list = profileStyle();
    list.InsertItem(Item("a"), -1);
    list.InsertItem(Item("b"), -1);
    SelectRows(list, {1});
    // The shared pointer keeps the item alive once its row is deleted, so the calls below get a
    // valid item that merely has no row.
    const std::shared_ptr<CKivListCtrlItem> b = list.GetSelectedItem();
    list.DeleteItem(b.get());
    ASSERT_EQ(list.FindIndex(b.get()), -1);

    // Writing cells without a row is reported as an exception, while the overlay call further down
    // does nothing and returns.
    EXPECT_THROW(list.UpdateItem(b.get()), vekutils::win32_error);
    // With this flag the overlay would no longer be 0, so a change that reached the wrong row
    // would be seen.
    b->m_current = true;
    list.UpdateOverlay(b.get());
    // A list view takes row -1 in a state change to mean all rows. If the index of the missing
    // item were passed on, the overlay would land on "a".
    EXPECT_EQ(RowOverlay(list, 0), 0);
}

// ---- Ownership ----------------------------------------------------------------------------------

TEST_F(KivListCtrlTest, HandedOutItemOutlivesDeleteAllItems)
{
    CKivListCtrl& list = profileStyle();
    list.InsertItem(Item("kept"), -1);
    list.InsertItem(Item("dropped"), -1);
    // A weak pointer watches the item without keeping it alive, so it tells whether the list has
    // let go.
    std::weak_ptr<CKivListCtrlItem> dropped = list.GetItemAt(1);
    SelectRows(list, {0});
    // This reference shares the ownership with the list, which is what lets the item survive the
    // deletion of its row.
    std::shared_ptr<CKivListCtrlItem> held = list.GetSelectedItem();
    std::weak_ptr<CKivListCtrlItem> watch = held;

    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(dropped.expired());
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(held->m_name, "kept");
    // The item still exists, but the list no longer counts it as its own.
    EXPECT_FALSE(list.Holds(held.get()));
    // This was the last reference, so the item is destroyed here.
    held.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(KivListCtrlTest, QueriesOnMissingRowsGiveNothing)
{
    CKivListCtrl& list = profileStyle();
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.GetItemAt(0), nullptr);
    list.InsertItem(Item("a"), -1);
    EXPECT_EQ(list.GetItemAt(1), nullptr);
    EXPECT_EQ(list.GetItemAt(-1), nullptr);
    // A row has been added but not selected, so there is still no selected item.
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
}

// ---- Selected rows ------------------------------------------------------------------------------

TEST_F(KivListCtrlTest, MovesKeepTheSelectedRowsSelected)
{
    struct Case
    {
        const char* what;
        bool down;
        std::vector<int> selected;
        std::vector<std::string> order;
        std::vector<int> selectedAfter;
    };
    // Each selected row goes one place unless the end, or a selected row stuck at the end, blocks
    // it. For rows 0 and 2 down, A passes B and C passes D, giving B, A, D, C with 1 and 3
    // selected. For rows 0, 1 and 3 up, A and B cannot move, yet D still passes C.
    const Case cases[] = {
        {"rows 1 and 2 down", true, {1, 2}, {"A", "D", "B", "C"}, {2, 3}},
        {"last row down", true, {3}, {"A", "B", "C", "D"}, {3}},
        {"rows 0 and 2 down", true, {0, 2}, {"B", "A", "D", "C"}, {1, 3}},
        {"rows 2 and 3 up", false, {2, 3}, {"A", "C", "D", "B"}, {1, 2}},
        {"rows 1 and 3 up", false, {1, 3}, {"B", "A", "D", "C"}, {0, 2}},
        {"top row up", false, {0}, {"A", "B", "C", "D"}, {0}},
        {"bottom block down", true, {1, 2, 3}, {"A", "B", "C", "D"}, {1, 2, 3}},
        {"top block up", false, {0, 1, 3}, {"A", "B", "D", "C"}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKivListCtrl& list = profileStyle();
        for (const char* name : {"A", "B", "C", "D"}) {
            // The level 3 gives the signal cells a picture other than that of level 0, so a moved
            // row whose cells were not filled again is noticed.
            list.InsertItem(Item(name, 3), -1);
        }
        SelectRows(list, c.selected);
        if (c.down) {
            list.MoveSelectedDown();
        } else {
            list.MoveSelectedUp();
        }
        EXPECT_EQ(Names(list), c.order);
        EXPECT_EQ(SelectedRows(list), c.selectedAfter);
        // A moved row is a whole row again: its item, its cells.
        for (int row = 0; row < 4; ++row) {
            // The row must still lead to an item before its name is read, hence ASSERT.
            ASSERT_NE(list.GetItemAt(row), nullptr);
            EXPECT_EQ(list.GetItemAt(row)->m_name, c.order[row]);
            EXPECT_EQ(CellImage(list, row, 1), CListImages::Shared().ImageForLevel(3));
        }
        // The next case binds a new list, which needs a fresh control with no rows in it.
        dialog().DestroyWindow();
        ASSERT_TRUE(dialog().CreateIndirect(ListDialogTemplate()));
    }
}

TEST_F(KivListCtrlTest, DeleteSelectedItemsReleasesThemAndKeepsTheRest)
{
    CKivListCtrl& list = profileStyle();
    std::vector<std::weak_ptr<CKivListCtrlItem>> items;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        list.InsertItem(Item(name), -1);
        // The list is unsorted and -1 appends, so the item just inserted is always in the last
        // row.
        items.push_back(list.GetItemAt(list.GetItemCount() - 1));
    }
    // The choice has a gap and two neighbours. Once row 0 is gone, C is at 1 and D at 2, so a
    // deletion that went by the old row numbers from the top would hit the wrong rows.
    SelectRows(list, {0, 2, 3});
    list.DeleteSelectedItems();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "E"}));
    // An expired pointer shows that the deleted rows' items were released too, not just taken off
    // the screen.
    EXPECT_TRUE(items[0].expired());
    EXPECT_FALSE(items[1].expired());
    EXPECT_TRUE(items[2].expired());
    EXPECT_TRUE(items[3].expired());
    EXPECT_FALSE(items[4].expired());
    EXPECT_TRUE(SelectedRows(list).empty());
}

TEST_F(KivListCtrlTest, FirstAndLastSelectedRowsAgainstTheEnds)
{
    struct Case
    {
        std::vector<int> selected;
        bool atTop, atBottom;
    };
    // With three rows the ends are 0 and 2. Without a selection both answers are false, and with
    // rows 0 and 2 selected both are true at once.
    const Case cases[] = {{{}, false, false},
                          {{0}, true, false},
                          {{2}, false, true},
                          {{0, 2}, true, true},
                          {{1}, false, false}};
    CKivListCtrl& list = profileStyle();
    for (const char* name : {"A", "B", "C"}) {
        list.InsertItem(Item(name), -1);
    }
    for (const Case& c : cases) {
        // All cases share one list, so each selection has to replace the one before it.
        SelectRows(list, c.selected);
        EXPECT_EQ(list.IsFirstSelectedAtTop(), c.atTop) << c.selected.size();
        EXPECT_EQ(list.IsLastSelectedAtBottom(), c.atBottom) << c.selected.size();
    }
}

// ---- Sorting ------------------------------------------------------------------------------------

TEST_F(KivListCtrlTest, NamesSortByteByByteWithOnlyTheLetterCaseIgnored)
{
    CKivListCtrl& list = networkStyle();
    // Names that differ only in case up to a later byte, a prefix, the bytes between the upper
    // and the lower letters (which a folded name puts before every letter), and multibyte ones;
    // short names and names longer than eight bytes, whose difference lies past the eighth.
    for (const char* name : {"net-2", "\xc3\xa9t\xc3\xa9", "Net-1", "ab", "net-10", "_y", "A", "[x",
                             "Wireless-lan-2", "wireless-LAN-1", "ZZZZZZZZa", "zzzzzzzz[",
                             "\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9", "Wireless-lan-10"}) {
        // The names are given out of order, and each insertion puts the new row in its sorted
        // place.
        list.InsertItem(Item(name), -1);
    }
    // Letters compare as lower case, so "[" (0x5B) and "_" (0x5F) come before "a" (0x61). Digits
    // compare as bytes, not as numbers, so "net-10" precedes "net-2". "zzzzzzzz[" and "ZZZZZZZZa"
    // differ only in the ninth byte, where "[" is smaller. The bytes from 0xC3 up count as
    // unsigned and come after the letters.
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"[x", "_y", "A", "ab", "Net-1", "net-10", "net-2", "wireless-LAN-1",
                                        "Wireless-lan-10", "Wireless-lan-2", "zzzzzzzz[", "ZZZZZZZZa",
                                        "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9-\xc3\xa9t\xc3\xa9"}));
}

TEST_F(KivListCtrlTest, ClicksSortAndMoveTheArrow)
{
    const CListImages& images = CListImages::Shared();
    CKivListCtrl& list = networkStyle();
    // The three rows order differently by each attribute: the levels are 2, 5 and 3, the
    // securities 0, 3 and 1, the channels 11, 1 and 6.
    list.InsertItem(Item("bravo", 2, 0, 11), -1);
    list.InsertItem(Item("Alpha", 5, 3, 1), -1);
    list.InsertItem(Item("charlie", 3, 1, 6), -1);
    // Sorted on the way in, by name, letter case ignored.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "bravo", "charlie"}));

    struct Step
    {
        const char* what;
        int column;
        std::vector<std::string> order;
        bool ascending;
    };
    // The steps build on each other, so their order matters. A new column starts ascending, and
    // the same one again turns round. Mode and feature are equal in all rows, so the order left by
    // the channel step (1, 6, 11) has to stay, even when the last step sorts descending: equal
    // rows are not reversed.
    const Step steps[] = {
        {"name again: reversed", 0, {"charlie", "bravo", "Alpha"}, false},
        {"signal: ascending", 1, {"bravo", "charlie", "Alpha"}, true},
        {"signal again: descending", 1, {"Alpha", "charlie", "bravo"}, false},
        {"security: ascending", 2, {"bravo", "charlie", "Alpha"}, true},
        {"channel: ascending", 3, {"Alpha", "charlie", "bravo"}, true},
        {"mode: all equal", 4, {"Alpha", "charlie", "bravo"}, true},
        {"feature: all equal", 5, {"Alpha", "charlie", "bravo"}, true},
        {"feature again: still equal", 5, {"Alpha", "charlie", "bravo"}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(clickColumn(s.column), 0);
        EXPECT_EQ(Names(list), s.order);
        EXPECT_EQ(list.GetSortPosition(), s.column);
        EXPECT_EQ(list.IsSortAscending(), s.ascending);
        // Every header is checked after every step, since the arrow has to leave the old column as
        // well as appear on the new one.
        for (int i = 0; i < 6; ++i) {
            const HeaderPicture picture = HeaderPictureAt(list, i);
            if (i == s.column) {
                EXPECT_EQ(picture.format & kArrowFormat, kArrowFormat);
                EXPECT_EQ(picture.bitmap,
                          s.ascending ? images.GetAscendingArrow() : images.GetDescendingArrow());
            } else {
                EXPECT_EQ(picture.format & kArrowFormat, 0) << "header " << i;
                EXPECT_EQ(picture.bitmap, nullptr) << "header " << i;
            }
        }
    }
}

TEST_F(KivListCtrlTest, RealClickOnAHeaderSorts)
{
    CKivListCtrl& list = networkStyle();
    list.InsertItem(Item("a", 5), -1);
    list.InsertItem(Item("b", 1), -1);
    RECT signal{};
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(1, &signal));
    // The rectangle is in the header's client coordinates, so the click is sent to the header
    // window and not to the list.
    ASSERT_TRUE(SendMouseClick(list.GetHeaderCtrl()->m_hWnd,
                               POINT{(signal.left + signal.right) / 2, (signal.top + signal.bottom) / 2}));
    // The click takes effect only once its messages have been handled.
    AfxPumpMessages();
    EXPECT_EQ(list.GetSortPosition(), 1);
    // By name the order was a, b. By signal, 1 comes before 5, so the rows change places.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "a"}));
}

TEST_F(KivListCtrlTest, UpdatedItemMovesToItsSortedPlace)
{
    CKivListCtrl& list = networkStyle();
    list.InsertItem(Item("a", 1), -1);
    list.InsertItem(Item("b", 2), -1);
    list.InsertItem(Item("c", 3), -1);
    // Signal becomes the sort column, and with levels 1, 2 and 3 the order stays a, b, c.
    clickColumn(1);
    const std::shared_ptr<CKivListCtrlItem> a = list.GetItemAt(0);
    // The cast is valid because Item creates a TestItem each time.
    static_cast<TestItem*>(a.get())->m_level = 5;
    // UpdateItem writes the cells and also sorts again: the levels are now 2, 3 and 5, so "a" goes
    // from the first row to the last.
    list.UpdateItem(a.get());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(KivListCtrlTest, UnsortedListIgnoresClicks)
{
    CKivListCtrl& list = profileStyle();
    for (const char* name : {"c", "a", "b"}) {
        list.InsertItem(Item(name), -1);
    }
    // The click is still answered with 0, as in a sorted list, but neither the rows nor the
    // headers change.
    EXPECT_EQ(clickColumn(0), 0);
    EXPECT_EQ(clickColumn(1), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "a", "b"}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(HeaderPictureAt(list, i).format & kArrowFormat, 0) << i;
    }
}

TEST_F(KivListCtrlTest, DeferredSortWaitsForTheLastDeferralAndSortsOnce)
{
    CKivListCtrl& list = networkStyle();
    {
        CKivListCtrl::CSortDeferral outer(list);
        {
            // Deferrals nest, and the sort is held back as long as one of them is open.
            CKivListCtrl::CSortDeferral inner(list);
            for (const char* name : {"c", "a", "b"}) {
                list.InsertItem(Item(name), -1);
            }
            // Finishing the inner deferral does not sort, because the outer one is still open. The
            // rows therefore stay in the order of insertion.
            inner.Finish();
        }
        EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "a", "b"}));
        // This closes the last open deferral, so the sort happens inside the call and not at the
        // end of the scope.
        outer.Finish();
        EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
        // Afterwards every update sorts at once again.
        list.InsertItem(Item("0"), -1);
        // The outer object still exists, but once finished it no longer holds back the sort: "0"
        // goes straight to the front.
        EXPECT_EQ(Names(list).front(), "0");
    }
    // A deferral that ends without Finish (an exception on the way) still sorts.
    {
        CKivListCtrl::CSortDeferral deferral(list);
        list.InsertItem(Item("00"), -1);
        // The deferral is open, so the new row is still at the end where it was appended.
        EXPECT_EQ(Names(list).back(), "00");
    }
    // The destructor did the sort at the end of the scope. "0" is a prefix of "00" and so comes
    // before it.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0", "00", "a", "b", "c"}));
}

} // namespace
