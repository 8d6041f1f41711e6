// Hiding and showing the columns of the lists: the positions that follow, the cells refilled,
// the sort that follows its column, and the column menu on the header.

#include "ListTestSupport.h"

#include "networks/KivListCtrl.h"
#include "platform/Cursor.h"
#include "platform/MenuSeam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace list_test;

namespace {

// The registration runs during static initialisation, before the tests start. googletest takes
// ownership of the environment object, so nothing here deletes it.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// These are the command ids the header menu uses for its columns. They do not run on without a
// gap, as mode and feature sit apart from the first four, so an id cannot be computed from a
// column kind.
constexpr UINT ID_COLUMN_NAME = 32755;
constexpr UINT ID_COLUMN_SIGNAL = 32756;
constexpr UINT ID_COLUMN_SECURITY = 32757;
constexpr UINT ID_COLUMN_CHANNEL = 32758;
constexpr UINT ID_COLUMN_MODE = 32781;
constexpr UINT ID_COLUMN_FEATURE = 32782;

// The list asks an item for its signal level through a virtual method, so the override lets a test
// fix the level by hand. Every item is built with the infrastructure flag set, which is why the
// mode cells are compared with ImageForMode(true).
class TestItem : public CKivListCtrlItem
{
public:
    TestItem(const std::string& name, int level, int security, int channel, const std::string& feature)
        : CKivListCtrlItem(name, security, channel, true, feature, false, false, true), m_level(level)
    {}
    int GetSignalLevel() const override { return m_level; }
    int m_level = 0;
};

class KivListColumnsTest : public ListFixture
{
protected:
    // The seam is switched off here and not at the end of a test, because a failed ASSERT leaves
    // the test body early and the seam would stay on for the next test.
    void TearDown() override
    {
        MenuSeam::disable();
        ListFixture::TearDown();
    }
    // One flag feeds all three constructor switches: true gives the sorted list with channel and
    // feature columns, false the profile shape without them. A second call replaces the control
    // object, so loops recreate the dialog first to have a fresh list control to bind to.
    CKivListCtrl& bind(bool allowed)
    {
        m_list = std::make_unique<CKivListCtrl>(allowed, allowed, allowed);
        m_list->BindToDialogItem(&dialog(), kListId);
        return *m_list;
    }
    // The two rows differ in level, security, channel and feature, so a cell filled from the wrong
    // row or column shows up. Their order by name (one, two) is the reverse of their order by
    // channel (11, 1).
    void addRows()
    {
        m_list->InsertItem(std::make_unique<TestItem>("one", 2, 1, 11, "WMM"), -1);
        m_list->InsertItem(std::make_unique<TestItem>("two", 5, 3, 1, "QoS"), -1);
    }
    // SendMessage returns only after the command has been handled, so a test can check the columns
    // straight afterwards.
    void command(UINT id) { m_list->SendMessage(WM_COMMAND, id, 0); }
    // The result is indexed by column kind, not by place on screen, and includes the hidden kinds,
    // which keep a position as well.
    std::vector<int> positions() const
    {
        std::vector<int> p;
        for (int kind = 0; kind < 6; ++kind) {
            p.push_back(m_list->GetColumnOfKind(kind).m_position);
        }
        return p;
    }
    // The header's right-click notification, with the cursor at `point` of the list's client area.
    LRESULT rightClickAt(POINT point)
    {
        // The point was passed by value, so the caller's copy stays in client coordinates.
        m_list->ClientToScreen(&point);
        // An NMHDR has no room for coordinates, so the place of the click is given by moving the
        // real cursor before the notification is sent.
        EXPECT_TRUE(SetCursorPos(point.x, point.y));
        NMHDR click{};
        click.hwndFrom = m_list->GetHeaderCtrl()->m_hWnd;
        click.idFrom = 0;
        click.code = NM_RCLICK;
        return m_list->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
    }
    // The rectangle is in the header's client coordinates. They also serve as the list's, because
    // the header lies at the top left of a list that is not scrolled.
    POINT onHeaderItem(int index)
    {
        RECT r{};
        EXPECT_TRUE(m_list->GetHeaderCtrl()->GetItemRect(index, &r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::unique_ptr<CKivListCtrl> m_list;
};

TEST_F(KivListColumnsTest, HidingAColumnMovesTheLaterOnesLeft)
{
    struct Case
    {
        UINT command;
        int kind;
        std::vector<std::string> titles;
        std::vector<int> positions;
    };
    // In this table a hidden column holds the position it would take if shown, and each later one
    // drops by one. With Signal hidden the positions are {0, 1, 1, 2, 3, 4}: Signal stays at 1 and
    // Security comes down from 2 to 1. Hiding Features, the last, changes none.
    const Case cases[] = {
        {ID_COLUMN_SIGNAL, 1, {"Name", "Security", "Channel", "Mode", "Features"}, {0, 1, 1, 2, 3, 4}},
        {ID_COLUMN_SECURITY, 2, {"Name", "Signal", "Channel", "Mode", "Features"}, {0, 1, 2, 2, 3, 4}},
        {ID_COLUMN_CHANNEL, 3, {"Name", "Signal", "Security", "Mode", "Features"}, {0, 1, 2, 3, 3, 4}},
        {ID_COLUMN_MODE, 4, {"Name", "Signal", "Security", "Channel", "Features"}, {0, 1, 2, 3, 4, 4}},
        {ID_COLUMN_FEATURE, 5, {"Name", "Signal", "Security", "Channel", "Mode"}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles[1] + " ... " + c.titles.back());
        CKivListCtrl& list = bind(true);
        addRows();
        command(c.command);
        EXPECT_FALSE(list.GetColumnOfKind(c.kind).m_visible);
        EXPECT_EQ(ColumnTitles(list), c.titles);
        EXPECT_EQ(positions(), c.positions);
        // The rows keep their cells under the columns that stayed.
        EXPECT_EQ(list.GetItemText(0, 0), "one");
        // The command is a toggle, so sending it a second time shows the column again.
        command(c.command);
        EXPECT_TRUE(list.GetColumnOfKind(c.kind).m_visible);
        EXPECT_EQ(ColumnTitles(list),
                  (std::vector<std::string>{"Name", "Signal", "Security", "Channel", "Mode", "Features"}));
        EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        // Each case needs a control without columns or rows from the case before, hence the new
        // dialog.
        dialog().DestroyWindow();
        ASSERT_TRUE(dialog().CreateIndirect(ListDialogTemplate()));
    }
}

// A column shown again is inserted with its order value (the column table's number) as its place
// among the shown columns, as the list view places a column inserted with an order: one place
// right of where it stood, for every column but the last. Its index is its old one.
TEST_F(KivListColumnsTest, AColumnShownAgainTakesThePlaceOfItsOrderValue)
{
    struct Case
    {
        UINT command;
        std::vector<int> order; // the column indexes from left to right
    };
    // Signal has index 1 but order value 2, so it comes back at place 2, behind Security: {0, 2,
    // 1, 3, 4, 5}. Features has order value 6, past the last place of six columns, so it ends up
    // last as before.
    const Case cases[] = {
        {ID_COLUMN_SIGNAL, {0, 2, 1, 3, 4, 5}},  {ID_COLUMN_SECURITY, {0, 1, 3, 2, 4, 5}},
        {ID_COLUMN_CHANNEL, {0, 1, 2, 4, 3, 5}}, {ID_COLUMN_MODE, {0, 1, 2, 3, 5, 4}},
        {ID_COLUMN_FEATURE, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CKivListCtrl& list = bind(true);
        addRows();
        command(c.command);
        command(c.command);
        // The -1 entries make any element the control does not fill differ from the expected
        // order.
        std::vector<int> order(6, -1);
        ASSERT_TRUE(list.SendMessage(LVM_GETCOLUMNORDERARRAY, 6, reinterpret_cast<LPARAM>(order.data())));
        EXPECT_EQ(order, c.order);
        dialog().DestroyWindow();
        ASSERT_TRUE(dialog().CreateIndirect(ListDialogTemplate()));
    }
}

TEST_F(KivListColumnsTest, ShownColumnIsFilledForEveryRow)
{
    const CListImages& images = CListImages::Shared();
    CKivListCtrl& list = bind(true);
    addRows();
    command(ID_COLUMN_SIGNAL);
    command(ID_COLUMN_CHANNEL);
    // Cells written meanwhile go to the columns that are shown.
    EXPECT_EQ(CellImage(list, 0, 1), images.ImageForSecurity(1));
    // With Signal and Channel hidden, the columns are Name, Security, Mode and Features, so the
    // feature text is sub-item 3.
    EXPECT_EQ(list.GetItemText(0, 3), "WMM");

    // Signal goes back in at index 1 while Channel is still hidden. Its cells have to be filled
    // again from the items, for both rows.
    command(ID_COLUMN_SIGNAL);
    EXPECT_EQ(CellImage(list, 0, 1), images.ImageForLevel(2));
    EXPECT_EQ(CellImage(list, 1, 1), images.ImageForLevel(5));
    command(ID_COLUMN_CHANNEL);
    // Channel takes index 3 again and pushes Features from 4 to 5, so the same sub-item that held
    // "WMM" now has to read "11".
    EXPECT_EQ(list.GetItemText(0, 3), "11");
    EXPECT_EQ(list.GetItemText(1, 3), "1");
    EXPECT_EQ(list.GetItemText(1, 5), "QoS");
}

TEST_F(KivListColumnsTest, ProfileListsHiddenColumnsMoveAlong)
{
    CKivListCtrl& list = bind(false);
    addRows();
    command(ID_COLUMN_SIGNAL);
    EXPECT_EQ(ColumnTitles(list), (std::vector<std::string>{"Name", "Security", "Mode"}));
    // The positions start as {0, 1, 2, 3, 3, 5}. Hiding Signal lowers every later kind by one,
    // even Channel and Features, which this list does not show: Channel goes from 3 to 2 and
    // Features from 5 to 4.
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 1, 2, 2, 4}));
    EXPECT_EQ(CellImage(list, 1, 2), CListImages::Shared().ImageForMode(true));
    command(ID_COLUMN_SIGNAL);
    EXPECT_EQ(ColumnTitles(list), (std::vector<std::string>{"Name", "Signal", "Security", "Mode"}));
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2, 3, 3, 5}));
    EXPECT_EQ(CellImage(list, 1, 1), CListImages::Shared().ImageForLevel(5));
}

TEST_F(KivListColumnsTest, SortFollowsItsColumnAndFallsBackToNameWhenItIsHidden)
{
    const CListImages& images = CListImages::Shared();
    CKivListCtrl& list = bind(true);
    addRows();
    list.SortByColumn(3, false); // channel, ascending: two (1), one (11)
    ASSERT_EQ(list.GetItemText(0, 0), "two");

    command(ID_COLUMN_SIGNAL);
    // The sort belongs to the channel column, not to position 3. When Signal goes, Channel moves
    // to 2, and the sort position and the arrow go with it.
    EXPECT_EQ(list.GetSortPosition(), 2);
    EXPECT_EQ(HeaderPictureAt(list, 2).bitmap, images.GetAscendingArrow());
    // A list that still remembered position 3 would take this for a new column and sort ascending,
    // leaving "two" first.
    list.SortByColumn(2, false); // the same column again: descending by channel
    EXPECT_EQ(list.GetItemText(0, 0), "one");

    command(ID_COLUMN_SIGNAL);
    EXPECT_EQ(list.GetSortPosition(), 3);
    EXPECT_EQ(HeaderPictureAt(list, 3).bitmap, images.GetDescendingArrow());
    EXPECT_FALSE(list.IsSortAscending());

    // Hiding the sorted column itself leaves nothing to sort by, so the list returns to Name,
    // ascending, although the sort was descending before.
    command(ID_COLUMN_CHANNEL);
    EXPECT_EQ(list.GetSortPosition(), 0);
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(HeaderPictureAt(list, 0).bitmap, images.GetAscendingArrow());
    EXPECT_EQ(list.GetItemText(0, 0), "one");
    // Five columns remain, and the old descending arrow must not linger on any of the other four.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(HeaderPictureAt(list, i).bitmap, nullptr) << i;
    }
}

TEST_F(KivListColumnsTest, HeaderMenuTicksTheShownColumnsAndItsChoiceHidesOne)
{
    MenuSeam::enable();
    CKivListCtrl& list = bind(true);
    addRows();
    // Mode is hidden beforehand so that the menu has one entry without a tick.
    command(ID_COLUMN_MODE);

    // The choice must be set before the click, because the menu is opened and answered while the
    // notification is being handled.
    MenuSeam::chooseNext(ID_COLUMN_SECURITY);
    const POINT point = onHeaderItem(1);
    EXPECT_EQ(rightClickAt(point), 1);
    std::vector<PopupMenuCall> calls = MenuSeam::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    const PopupMenuCall& call = calls[0];
    EXPECT_EQ(call.owner, list.m_hWnd);
    EXPECT_EQ(call.flags & TPM_RIGHTBUTTON, TPM_RIGHTBUTTON);
    POINT screen = point;
    list.ClientToScreen(&screen);
    EXPECT_EQ(call.point.x, screen.x);
    EXPECT_EQ(call.point.y, screen.y);
    struct Tick
    {
        UINT id;
        bool checked;
    };
    for (const Tick t :
         {Tick{ID_COLUMN_NAME, true}, Tick{ID_COLUMN_SIGNAL, true}, Tick{ID_COLUMN_SECURITY, true},
          Tick{ID_COLUMN_CHANNEL, true}, Tick{ID_COLUMN_MODE, false}, Tick{ID_COLUMN_FEATURE, true}}) {
        // A missing entry gives null, so the ASSERT below has to come before the item is used.
        const PopupMenuItemView* item = call.find(t.id);
        ASSERT_NE(item, nullptr) << t.id;
        EXPECT_EQ(item->isChecked(), t.checked) << t.id;
    }

    // Until the messages are pumped, Security is still shown.
    AfxPumpMessages(); // the chosen command arrives as WM_COMMAND
    EXPECT_FALSE(list.GetColumnOfKind(2).m_visible);
    EXPECT_EQ(ColumnTitles(list), (std::vector<std::string>{"Name", "Signal", "Channel", "Features"}));
}

TEST_F(KivListColumnsTest, ProfileListMenuOffersNoChannelOrFeature)
{
    MenuSeam::enable();
    bind(false);
    EXPECT_EQ(rightClickAt(onHeaderItem(0)), 1);
    const std::vector<PopupMenuCall> calls = MenuSeam::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The entries for columns this list does not have are absent altogether, not merely unticked.
    EXPECT_EQ(calls[0].find(ID_COLUMN_CHANNEL), nullptr);
    EXPECT_EQ(calls[0].find(ID_COLUMN_FEATURE), nullptr);
    ASSERT_NE(calls[0].find(ID_COLUMN_MODE), nullptr);
    EXPECT_TRUE(calls[0].find(ID_COLUMN_MODE)->isChecked());
}

TEST_F(KivListColumnsTest, RightClickBelowTheHeaderShowsNoMenu)
{
    MenuSeam::enable();
    CKivListCtrl& list = bind(true);
    addRows();
    RECT header{};
    list.GetHeaderCtrl()->GetClientRect(&header);
    // The header's client rectangle starts at 0, so its bottom is its height, and ten pixels
    // further down is the area of the rows. The notification is the same as for a menu, so only
    // the cursor position makes the difference.
    EXPECT_EQ(rightClickAt(POINT{20, header.bottom + 10}), 0);
    EXPECT_EQ(MenuSeam::callCount(), 0u);
}

} // namespace
