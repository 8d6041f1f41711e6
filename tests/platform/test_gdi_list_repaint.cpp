// A shown list view repaints what its cells are written: a burst of writes asks for one repaint,
// and every later change asks again once that repaint has happened. Rows appended in a burst
// reach the view together, and at once whenever something asks the view about them; they are laid
// out before the paint that shows them, so that a burst is painted once.

#include "WindowTable.h"

#include "platform/ImageListApi.h"
#include "platform/ListCtrl.h"
#include "platform/MessageQueue.h"
#include "platform/Wnd.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QObject>

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A shown list in a shown window, and its Qt view.
class ListViewRepaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, "KivWidget", "parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
        RECT r{10, 10, 380, 280};
        ASSERT_TRUE(m_list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, r, &m_parent, 1003));
        m_view = dynamic_cast<QAbstractItemView*>(widgetFromHandle(m_list.GetSafeHwnd()));
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
    }

    CWnd m_parent;
    CListCtrl m_list;
    QAbstractItemView* m_view = nullptr;
};

TEST_F(ListViewRepaint, EveryChangeOfAShownListIsPaintedAfterTheOnesBefore)
{
    CListCtrl& list = m_list;
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 80), c);
    for (int row = 0; row < 50; ++row)
        ASSERT_EQ(list.InsertItem(row, ("row " + std::to_string(row)).c_str()), row);
    AfxPumpMessages();

    QAbstractItemView* view = m_view;
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);

    // Rounds of writes, each painted before the next: a round of many writes, then single ones
    // (text and picture), each of which must still reach the screen.
    for (int round = 0; round < 4; ++round) {
        const int before = counter.paints;
        const int writes = round == 0 ? 150 : 1;
        for (int i = 0; i < writes; ++i)
            ASSERT_TRUE(
                list.SetItemText(i % 50, 1 + i % 2, ("v" + std::to_string(round * 1000 + i)).c_str()));
        AfxPumpMessages();
        EXPECT_GT(counter.paints, before) << "round " << round;
    }

    // Writes that change nothing ask for nothing: a cell, and a header item set as it is (a sort
    // puts its arrow on the header item every time).
    const int settled = counter.paints;
    ASSERT_TRUE(list.SetItemText(0, 1, "v3000"));
    HDITEM item{};
    item.mask = HDI_FORMAT;
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItem(1, &item));
    ASSERT_TRUE(list.GetHeaderCtrl()->SetItem(1, &item));
    AfxPumpMessages();
    EXPECT_EQ(counter.paints, settled);

    view->viewport()->removeEventFilter(&counter);
}

TEST_F(ListViewRepaint, RowsAppendedInABurstAreTheViewsAsSoonAsAnythingAsksAboutThem)
{
    CListCtrl& list = m_list;
    QAbstractItemView* view = m_view;
    ASSERT_EQ(list.InsertColumn(0, "name", LVCFMT_LEFT, 120), 0);
    const auto viewTexts = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts.push_back(view->model()->index(row, 0).data().toString().toStdString());
        return texts;
    };
    const auto listTexts = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, 0));
        return texts;
    };

    // A burst, then at once (the event loop has not run) questions that only the view answers.
    for (int row = 0; row < 40; ++row)
        ASSERT_EQ(list.InsertItem(row, ("row " + std::to_string(row)).c_str()), row);
    RECT last{};
    ASSERT_TRUE(list.GetItemRect(39, &last, LVIR_BOUNDS));
    EXPECT_GT(last.bottom, last.top);
    list.EnsureVisible(39, FALSE);
    ASSERT_TRUE(list.SetItemState(39, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(39, 0)));
    EXPECT_EQ(viewTexts(), listTexts());

    // A burst that nothing asks about reaches the view when the event loop is back.
    for (int row = 40; row < 80; ++row)
        ASSERT_EQ(list.InsertItem(row, ("row " + std::to_string(row)).c_str()), row);
    AfxPumpMessages();
    EXPECT_EQ(view->model()->rowCount(), 80);

    // Appends, then a row in the middle and a deletion: the view's rows stay the list's.
    for (int row = 80; row < 90; ++row)
        ASSERT_EQ(list.InsertItem(row, ("row " + std::to_string(row)).c_str()), row);
    ASSERT_EQ(list.InsertItem(5, "middle"), 5);
    ASSERT_TRUE(list.DeleteItem(85));
    EXPECT_EQ(viewTexts(), listTexts());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 40) << "the selection moved down with its row";
}

TEST_F(ListViewRepaint, ABurstThatBringsTheScrollBarIsPaintedOnce)
{
    CListCtrl& list = m_list;
    QAbstractItemView* view = m_view;
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 80), c);
    AfxPumpMessages();
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);

    // Far more rows than the list shows, each with cells and an overlay picture, as a scan adds
    // its networks. The overlays are the rows' own: they leave the burst to the view's one
    // announcement.
    for (int row = 0; row < 200; ++row) {
        ASSERT_EQ(list.InsertItem(row, ("row " + std::to_string(row)).c_str()), row);
        ASSERT_TRUE(list.SetItemText(row, 1, "cell"));
        ASSERT_TRUE(list.SetItemState(row, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK));
    }
    EXPECT_EQ(view->model()->rowCount(), 0);
    AfxPumpMessages();

    // The rows are laid out, and the scroll bar narrows the viewport, before the one paint.
    EXPECT_EQ(view->model()->rowCount(), 200);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(list.GetItemState(150, LVIS_OVERLAYMASK), INDEXTOOVERLAYMASK(1));
    // A selection still goes to the Qt selection at once.
    ASSERT_TRUE(list.SetItemState(150, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(150, 0)));
    view->viewport()->removeEventFilter(&counter);
}

} // namespace
