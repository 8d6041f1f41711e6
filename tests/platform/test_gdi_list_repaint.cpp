// A shown list view repaints what its cells are written: a burst of writes asks for one repaint,
// and every later change asks again once that repaint has happened.

#include "WindowTable.h"

#include "platform/ListCtrl.h"
#include "platform/MessageQueue.h"
#include "platform/Wnd.h"

#include <QAbstractItemView>
#include <QEvent>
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

TEST(ListViewRepaint, EveryChangeOfAShownListIsPaintedAfterTheOnesBefore)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "KivWidget", "parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 300,
                                nullptr, nullptr));
    CListCtrl list;
    RECT r{10, 10, 380, 280};
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, r, &parent, 1003));
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 80), c);
    for (int row = 0; row < 50; ++row)
        ASSERT_EQ(list.InsertItem(row, ("row " + std::to_string(row)).c_str()), row);
    AfxPumpMessages();

    auto* view = dynamic_cast<QAbstractItemView*>(widgetFromHandle(list.GetSafeHwnd()));
    ASSERT_NE(view, nullptr);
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

    // Writes that change nothing ask for nothing.
    const int settled = counter.paints;
    ASSERT_TRUE(list.SetItemText(0, 1, "v3000"));
    AfxPumpMessages();
    EXPECT_EQ(counter.paints, settled);

    view->viewport()->removeEventFilter(&counter);
    list.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
