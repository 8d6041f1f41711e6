#pragma once
// The widget of a list-view window: a QTreeView without tree decoration over a ListViewModel, with
// a ListHeaderView as its column header. Private to src/platform.
//
// It keeps the rows' state bits (the truth) and Qt's selection model (what the user acts on) in
// step: the program's changes go into the rows and are mirrored into Qt under a guard; the user's
// changes arrive as Qt selection signals and go into the rows. Either way the rows whose state
// changed are collected and reported to the owner (LVN_ITEMCHANGED) once the change is complete:
// at the end of the message that made it, or at the end of the Qt event that carried the user's
// action. Mouse actions on the rows become NM_CLICK, NM_DBLCLK and NM_RCLICK.
//
// The Qt view learns about cell changes from the model's cell-change hook and only repaints: the
// tree view's own handling of dataChanged searches its rows, which costs a big list too much per
// cell written.

#include "BridgedWidget.h"
#include "ListViewModel.h"

#include <QTreeView>

#include <memory>
#include <vector>

class ListHeaderView;
class ListViewDelegate;

class ListViewWidget : public Bridged<QTreeView>
{
public:
    // `style` and `windowExStyle` are the window's styles (WS_BORDER or a client edge give a frame).
    ListViewWidget(QWidget* parent, HWND hwnd, DWORD style, DWORD windowExStyle);

    HWND hwnd() const { return m_hwnd; }
    ListViewModel* listModel() const { return m_model; }
    ListHeaderView* listHeader() const { return m_header; }
    // The header control's window; made on first use (it needs this window's handle to exist).
    HWND headerHandle();

    // Window styles (read from the window record before each message) and extended styles.
    void applyStyle(DWORD style, bool force = false);
    DWORD style() const { return m_style; }
    DWORD extendedStyle() const { return m_exStyle; }
    // Returns the previous extended styles; `mask` 0 means every bit.
    DWORD setExtendedStyle(DWORD mask, DWORD styles);
    bool showsSelection() const;
    // The list has the keyboard focus as GetFocus tells it (which also holds where nothing is
    // active, as on the offscreen platform).
    bool hasKeyboardFocus() const;
    bool fullRowSelect() const { return (m_exStyle & LVS_EX_FULLROWSELECT) != 0; }

    HIMAGELIST imageList(int which) const;
    HIMAGELIST setImageList(int which, HIMAGELIST list);
    HIMAGELIST headerImages() const;
    void setHeaderImages(HIMAGELIST list) { m_headerImages = list; }
    // Destroys the image lists unless LVS_SHAREIMAGELISTS says they are shared.
    void releaseImageLists();

    // ---- Columns (shared by the list view's and the header's messages) ----
    // `width` < 0: the default width; `order` < 0: displayed at its index.
    int insertColumn(int at, ListColumn column, int width, int order);
    bool deleteColumn(int index);
    bool setColumn(int index, const ListColumn& column);
    int columnWidth(int index) const;
    bool setColumnWidth(int index, int width); // LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER too
    int columnOrder(int index) const;
    bool setColumnOrder(int index, int order);
    // The column indexes in display order (the first `count`), and the reverse: `order` must name
    // every column once.
    bool orderArray(int count, int* order) const;
    bool setOrderArray(int count, const int* order);

    // ---- Rows ----
    // Inserts a row (negative or past the end: at the end) and announces it; -1 on failure.
    int insertRow(int at, std::shared_ptr<ListRow> row);
    bool deleteRow(int index);
    void deleteAllRows();
    // Changes the state bits of row `index` (-1: every row) under `mask`, keeping the focus on one
    // row and, with LVS_SINGLESEL, the selection on one row; then reports what changed.
    bool changeState(int index, UINT state, UINT mask);
    // Reports a change of the item's own text, image or parameter (LVIF_ bits in `changed`).
    void itemChanged(ListRow& row, UINT changed);
    bool sortRows(PFNLVCOMPARE compare, LPARAM data);
    // Sends LVN_ITEMCHANGED for every row whose state changed since the owner last heard of it.
    void reportStateChanges();

    // Sends `header` (hwndFrom and idFrom filled in here) to the parent as WM_NOTIFY.
    LRESULT notifyParent(NMHDR& header);

    // ---- Geometry: points and rectangles in this window's client coordinates ----
    // The row (-1 for none) and column (-1 for none) at `point`, with LVHT_ flags.
    int hitTest(POINT point, UINT* flags, int* column) const;
    bool itemRect(int row, int column, int code, RECT* rect) const;
    int topIndex() const;
    int countPerPage() const;
    // What the cell of `row` and `column` shows as its tooltip: its whole text when the cell cuts
    // it, else nothing.
    QString cellToolTip(int row, int column) const;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    struct Mirroring;
    void markChanged(ListRow& row);
    void mirrorRow(const ListRow& row);
    void mirrorAll();
    void mirrorFocus();
    void onQtSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void onQtCurrent(const QModelIndex& current);
    void queueReport();
    // Cells changed: one repaint shows them all, however many follow before it.
    void askForRepaint();
    void sendActivate(UINT code, QPoint viewportPoint, Qt::KeyboardModifiers modifiers);
    int contentWidth(int column) const;

    HWND m_hwnd;
    HWND m_headerHwnd = nullptr;
    ListViewModel* m_model = nullptr;
    ListHeaderView* m_header;
    ListViewDelegate* m_delegate;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    HIMAGELIST m_images[3] = {nullptr, nullptr, nullptr};
    HIMAGELIST m_headerImages = nullptr;
    int m_mirroring = 0; // > 0 while this code changes Qt's selection itself
    bool m_reportQueued = false;
    bool m_repaintAsked = false; // cell changes asked for a repaint that has not happened yet
    Qt::MouseButton m_clickButton = Qt::NoButton; // the button of a press that may become a click
    std::vector<std::shared_ptr<ListRow>> m_changed;
};
