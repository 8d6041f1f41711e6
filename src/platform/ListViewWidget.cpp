/*
 * Runs a Win32 list view on top of a Qt tree view: it carries out operations on columns, rows and
 * state bits, and turns Qt's input into WM_NOTIFY messages to the parent. State flows both ways:
 * the program's changes go to the model and are mirrored into Qt's selection, while the user's
 * come from Qt's signals into the model. Both ways gather the touched rows in m_changed, from
 * which reportStateChanges tells the owner. A notification runs the owner's code before it
 * returns, and that code may change the list or destroy the window.
 */
#include "ListViewWidget.h"

#include "Dispatch.h"
#include "GdiPaint.h"
#include "ListHeaderView.h"
#include "ListViewDelegate.h"
#include "WindowClass.h"
#include "WindowTable.h"
#include "platform/HeaderApi.h"
#include "platform/MessageQueue.h"

#include <QMouseEvent>

#include <algorithm>

// Changes that this code makes to Qt's selection are not news from the user.
struct ListViewWidget::Mirroring
{
    ListViewWidget* view;
    // A counter rather than a flag, because the guards nest: insertColumn holds one while
    // mirrorAll and mirrorFocus take their own. Until the outermost is gone, onQtSelection and
    // onQtCurrent return at once.
    explicit Mirroring(ListViewWidget* v) : view(v) { ++view->m_mirroring; }
    ~Mirroring() { --view->m_mirroring; }
    Mirroring(const Mirroring&) = delete;
    Mirroring& operator=(const Mirroring&) = delete;
};

ListViewWidget::ListViewWidget(QWidget* parent, HWND hwnd, DWORD style, DWORD windowExStyle)
    : Bridged<QTreeView>(parent), m_hwnd(hwnd), m_header(new ListHeaderView(this)),
      m_delegate(new ListViewDelegate(this))
{
    // Made here rather than among the members: its construction already sends this widget an
    // event (the new child), which asks the model for its rows.
    m_model = new ListViewModel(this);
    setHeader(m_header);
    setModel(m_model);
    m_model->setCellChangeHook([this] { askForRepaint(); });
    // A burst of appended rows is announced once, when the event loop is back; any event of this
    // view, and any message that may show rows to Qt, announces them before that.
    m_model->setAppendHook([this] {
        // Queued, so that the hook returns first and the rest of the burst gathers behind its
        // first row. With this widget as the context, the call is dropped if the widget is
        // destroyed before its turn.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_model->announceRows();
                // The rows' layout, and the scroll bar they may bring, before the paint already
                // asked for: otherwise that paint lays them out, the scroll bar narrows the
                // viewport in its middle, and the whole list is painted a second time.
                executeDelayedItemsLayout();
            },
            Qt::QueuedConnection);
    });
    setItemDelegate(m_delegate);
    // The model has a single level, so the branch area, the expanding and the indentation of a
    // tree are switched off.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // The view then takes one row's height for all instead of measuring them one by one, which
    // relies on the delegate keeping the rows even.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(false);
    setIconSize(QSize(16, 16));
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(0);
    m_header->setHighlightSections(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionsMovable(false);
    // With drag and drop every header item moves, the first one too, and any item can be dropped
    // before the first.
    m_header->setFirstSectionMovable(true);
    // The frame goes only when none of the three border styles is set. The two edge styles are in
    // the window's extended style, not in the list view's own one.
    if (!(style & WS_BORDER) && !(windowExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
        setFrameShape(QFrame::NoFrame);

    // setModel has created the selection model, so these connections cannot be made before it.
    // Another setModel call would leave them on the old selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                onQtSelection(selected, deselected);
            });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onQtCurrent(current); });
    // Forced, so that the settings are made even if the style equals the value m_style starts
    // with.
    applyStyle(style, true);
}

HWND ListViewWidget::headerHandle()
{
    // The handle is made at the first request and then kept. When its window no longer exists, the
    // code below makes a new one.
    if (m_headerHwnd && IsWindow(m_headerHwnd))
        return m_headerHwnd;
    if (!widgetFromHandle(m_hwnd))
        return nullptr; // the window is still being made
    m_headerHwnd = adoptWidgetAs(m_header, m_hwnd, WC_HEADER);
    return m_headerHwnd;
}

void ListViewWidget::applyStyle(DWORD style, bool force)
{
    if (style == m_style && !force)
        return;
    m_style = style;
    setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
    setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
    // Without titles the accessible text of a cell takes the row's first cell as its prefix, so
    // the model has to know as well.
    m_model->setTitlesShown(!(style & LVS_NOCOLUMNHEADER));
    m_header->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    viewport()->update();
}

DWORD ListViewWidget::setExtendedStyle(DWORD mask, DWORD styles)
{
    DWORD old = m_exStyle;
    // A mask of 0 replaces the whole set. Otherwise only the masked bits change: old 0x21, mask
    // 0x01 and styles 0 give 0x20.
    m_exStyle = mask ? ((old & ~mask) | (styles & mask)) : styles;
    m_model->setSubItemImages((m_exStyle & LVS_EX_SUBITEMIMAGES) != 0);
    m_header->setSectionsMovable((m_exStyle & LVS_EX_HEADERDRAGDROP) != 0);
    viewport()->update();
    return old;
}

// The delegate asks this while it paints, so a focus change needs a repaint but no change of the
// rows' state bits.
bool ListViewWidget::showsSelection() const
{
    return (m_style & LVS_SHOWSELALWAYS) || hasKeyboardFocus();
}

bool ListViewWidget::hasKeyboardFocus() const
{
    return GetFocus() == m_hwnd;
}

HIMAGELIST ListViewWidget::imageList(int which) const
{
    return which >= 0 && which < 3 ? m_images[which] : nullptr;
}

HIMAGELIST ListViewWidget::setImageList(int which, HIMAGELIST list)
{
    if (which < 0 || which >= 3)
        return nullptr;
    // The old list goes back to the caller and is not destroyed here.
    HIMAGELIST old = m_images[which];
    m_images[which] = list;
    if (which == LVSIL_SMALL) {
        QSize size = imageListIconSize(list);
        // Without a usable size from the list, the icon size falls back to the one the constructor
        // sets.
        setIconSize(size.isValid() && !size.isEmpty() ? size : QSize(16, 16));
        m_model->setSmallImages(list);
        // The header uses the small images while it has no list of its own; see headerImages.
        m_header->viewport()->update();
    }
    return old;
}

HIMAGELIST ListViewWidget::headerImages() const
{
    return m_headerImages ? m_headerImages : m_images[LVSIL_SMALL];
}

void ListViewWidget::releaseImageLists()
{
    if (!(m_style & LVS_SHAREIMAGELISTS)) {
        // The same list may be in two slots and must be destroyed once. With it in slots 0 and 1,
        // the turn of slot 1 finds it at j = 0 and passes it over.
        for (int i = 0; i < 3; ++i) {
            bool seen = false;
            for (int j = 0; j < i; ++j)
                seen = seen || m_images[j] == m_images[i];
            if (m_images[i] && !seen)
                ImageList_Destroy(m_images[i]);
        }
    }
    // The slots are cleared for shared lists too, and the model is told below, so that painting
    // does not go on with a handle that may be gone.
    for (HIMAGELIST& list : m_images)
        list = nullptr;
    m_model->setSmallImages(nullptr);
}

// ---- Columns ----------------------------------------------------------------------------------------------

int ListViewWidget::insertColumn(int at, ListColumn column, int width, int order)
{
    Mirroring m(this);
    int index = m_model->insertColumn(at, std::move(column));
    if (width >= 0)
        m_header->resizeSection(index, width);
    // Without an order the column stands at its own index. An order past the end means the last
    // place: 9 in a list that now has 4 columns gives 3.
    int target = std::min(order >= 0 ? order : index, m_model->columns() - 1);
    int from = m_header->visualIndex(index);
    if (from >= 0 && from != target)
        m_header->moveSection(from, target);
    // Qt's selection is built again from the rows' bits, so that selected rows cover the new
    // column too.
    mirrorAll();
    return index;
}

bool ListViewWidget::deleteColumn(int index)
{
    Mirroring m(this);
    if (!m_model->removeColumn(index))
        return false;
    // The state bits belong to the rows and outlive the columns. After the last column has gone,
    // Qt's selection is empty while the model still knows the selected rows.
    mirrorAll();
    return true;
}

bool ListViewWidget::setColumn(int index, const ListColumn& column)
{
    if (!m_model->setColumn(index, column))
        return false;
    m_header->viewport()->update();
    return true;
}

int ListViewWidget::columnWidth(int index) const
{
    return m_model->column(index) ? m_header->sectionSize(index) : 0;
}

bool ListViewWidget::setColumnWidth(int index, int width)
{
    if (!m_model->column(index))
        return false;
    // Both constants are negative, so they have to be tested before negative widths are refused.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        int fit = contentWidth(index);
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            fit = std::max(fit, m_header->preferredWidth(index));
            // This is the last place on the screen, which need not be the highest index once
            // columns have been moved.
            if (m_header->visualIndex(index) == m_model->columns() - 1) {
                // The last column takes the rest of the client area.
                int others = m_header->length() - m_header->sectionSize(index);
                // In a viewport 500 wide, with a header 450 long of which this column has 100, the
                // others take 350 and the column gets at least 150.
                fit = std::max(fit, viewport()->width() - others);
            }
        }
        width = fit;
    } else if (width < 0) {
        return false;
    }
    m_header->resizeSection(index, width);
    return true;
}

int ListViewWidget::columnOrder(int index) const
{
    return m_model->column(index) ? m_header->visualIndex(index) : -1;
}

bool ListViewWidget::setColumnOrder(int index, int order)
{
    if (!m_model->column(index))
        return false;
    // The check above has shown that there is at least one column, so the upper bound is not below
    // 0.
    int target = std::clamp(order, 0, m_model->columns() - 1);
    int from = m_header->visualIndex(index);
    if (from != target)
        m_header->moveSection(from, target);
    return true;
}

bool ListViewWidget::orderArray(int count, int* order) const
{
    if (!order || count < 0)
        return false;
    // order[i] is the index of the column shown at place i. An array longer than the column count
    // keeps its remaining entries as they were.
    for (int i = 0; i < std::min(count, m_model->columns()); ++i)
        order[i] = m_header->logicalIndex(i);
    return true;
}

bool ListViewWidget::setOrderArray(int count, const int* order)
{
    const int columns = m_model->columns();
    if (!order || count != columns)
        return false;
    // The array is checked in full before the first move, so a bad one leaves the order untouched.
    // With the right count, no index out of range and none twice, each column has exactly one
    // place.
    std::vector<bool> seen(static_cast<std::size_t>(columns), false);
    for (int i = 0; i < count; ++i) {
        if (order[i] < 0 || order[i] >= columns || seen[static_cast<std::size_t>(order[i])])
            return false;
        seen[static_cast<std::size_t>(order[i])] = true;
    }
    // Places are filled from the left, and a column moved to place i comes from there or from
    // further right, so the places already filled do not shift. For {2, 0, 1}, column 2 moves to
    // the front and the other two slide into their places.
    for (int i = 0; i < count; ++i)
        setColumnOrder(order[i], i);
    return true;
}

QString ListViewWidget::cellToolTip(int row, int column) const
{
    // A row that was just appended would otherwise have no valid index, and so no tooltip.
    m_model->announceRows();
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // cutText compares the text with the room in this rectangle, so it has to be the cell's real
    // one.
    option.rect = visualRect(index);
    return m_delegate->cutText(option, index);
}

int ListViewWidget::contentWidth(int column) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The whole list is measured, one size hint per row, so an automatic width costs more the
    // longer the list is. Without rows the result is 0.
    int widest = 0;
    for (int i = 0; i < m_model->rows(); ++i)
        widest = std::max(widest, m_delegate->sizeHint(option, m_model->index(i, column)).width());
    return widest;
}

// ---- Rows
// ---------------------------------------------------------------------------------------------------

int ListViewWidget::insertRow(int at, std::shared_ptr<ListRow> row)
{
    if (!row)
        return -1;
    // Selection and focus are given afterwards, so that they follow the rules for all rows and
    // the owner hears of them.
    const UINT selection = row->state & (LVIS_SELECTED | LVIS_FOCUSED);
    row->state &= ~selection;
    // Bits other than selection and focus count as known to the owner. Those two are missing from
    // `reported`, so giving them later shows up as a change.
    row->reported = row->state;
    row->dirty = false;
    ListRow* raw = row.get();
    int index;
    {
        Mirroring m(this);
        index = m_model->insertRow(at, std::move(row));
    }
    NMLISTVIEW inserted{};
    inserted.hdr.code = LVN_INSERTITEM;
    inserted.iItem = index;
    inserted.lParam = raw->param;
    notifyParent(inserted.hdr);
    if (selection && raw->index >= 0)
        changeState(raw->index, selection, selection);
    return index;
}

bool ListViewWidget::deleteRow(int index)
{
    // This share keeps the row alive through the notification, so its index can still be read if
    // the handler deletes it.
    std::shared_ptr<ListRow> row = m_model->rowOwner(index);
    if (!row)
        return false;
    // The notification goes out while the row is still in the list, so the handler can read its
    // data.
    NMLISTVIEW deleting{};
    deleting.hdr.code = LVN_DELETEITEM;
    deleting.iItem = index;
    deleting.lParam = row->param;
    notifyParent(deleting.hdr);
    if (row->index < 0)
        return true; // the owner deleted it meanwhile
    {
        Mirroring m(this);
        // The row's own index is used, because a handler that inserted or removed rows above has
        // moved it.
        m_model->removeRow(row->index);
    }
    // Qt may have picked a neighbour as the current row when this one went. The guard kept that
    // from the model, so Qt is set back to the model's focused row.
    mirrorFocus();
    return true;
}

void ListViewWidget::deleteAllRows()
{
    NMLISTVIEW all{};
    all.hdr.code = LVN_DELETEALLITEMS;
    all.iItem = -1;
    // A nonzero answer means that the owner does not want a notification for each row.
    if (!notifyParent(all.hdr)) {
        // The rows are copied first, since a handler may change the list during the loop. Those
        // that have left it meanwhile have index -1 and are passed over.
        std::vector<std::shared_ptr<ListRow>> rows;
        rows.reserve(static_cast<std::size_t>(m_model->rows()));
        for (int i = 0; i < m_model->rows(); ++i)
            rows.push_back(m_model->rowOwner(i));
        for (const auto& row : rows) {
            if (row->index < 0)
                continue;
            NMLISTVIEW one{};
            one.hdr.code = LVN_DELETEITEM;
            one.iItem = row->index;
            one.lParam = row->param;
            notifyParent(one.hdr);
        }
    }
    Mirroring m(this);
    // Rows still waiting in m_changed get index -1 here, so reportStateChanges skips them later.
    m_model->removeAllRows();
}

// Changes one row, or the whole list for index -1, then brings Qt's selection into step and
// reports. The model does not enforce a single focus or a single selection, so the rows that must
// lose a bit are dealt with before the row that gains it.
bool ListViewWidget::changeState(int index, UINT state, UINT mask)
{
    bool selectionMoved = false;
    // Taking bits away from the whole list is allowed: state 0 with mask LVIS_SELECTED clears the
    // selection, in a single-selection list too.
    if (index == -1) {
        // One row at most has the focus, and a single-selection list one selected row.
        if (state & mask & LVIS_FOCUSED)
            mask &= ~LVIS_FOCUSED;
        if ((m_style & LVS_SINGLESEL) && (state & mask & LVIS_SELECTED))
            mask &= ~LVIS_SELECTED;
        for (int i = 0; i < m_model->rows(); ++i) {
            ListRow& row = *m_model->row(i);
            if (UINT changed = m_model->setState(row, state, mask)) {
                markChanged(row);
                selectionMoved = selectionMoved || (changed & (LVIS_SELECTED | LVIS_FOCUSED));
            }
        }
        // One rebuild replaces a selection call for each changed row.
        if (selectionMoved)
            mirrorAll();
    } else {
        ListRow* row = m_model->row(index);
        if (!row)
            return false;
        // Worked out before anything changes, to see whether the row is about to gain a bit. A row
        // that has the focus or the selection already takes it from no other row.
        const UINT wanted = (row->state & ~mask) | (state & mask);
        if ((wanted & LVIS_FOCUSED) && !(row->state & LVIS_FOCUSED)) {
            if (ListRow* old = m_model->focusedRow(); old && old != row) {
                m_model->setState(*old, 0, LVIS_FOCUSED);
                markChanged(*old);
                mirrorRow(*old);
            }
        }
        if ((m_style & LVS_SINGLESEL) && (wanted & LVIS_SELECTED) && !(row->state & LVIS_SELECTED)) {
            // The count falls with each row cleared, so the loop stops as soon as no row is
            // selected instead of going through the rest of the list.
            for (int i = 0; i < m_model->rows() && m_model->selectedCount() > 0; ++i) {
                ListRow& other = *m_model->row(i);
                if (&other != row && (other.state & LVIS_SELECTED)) {
                    m_model->setState(other, 0, LVIS_SELECTED);
                    markChanged(other);
                    mirrorRow(other);
                }
            }
        }
        if (UINT changed = m_model->setState(*row, state, mask)) {
            markChanged(*row);
            if (changed & (LVIS_SELECTED | LVIS_FOCUSED))
                mirrorRow(*row);
        }
    }
    // Reported last, when the model and Qt's selection agree, so that a handler asking for the
    // state gets the final one.
    reportStateChanges();
    return true;
}

// For changes other than state bits: the old and the new state are the same, and uChanged alone
// tells the owner what changed.
void ListViewWidget::itemChanged(ListRow& row, UINT changed)
{
    if (row.index < 0 || !changed)
        return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = row.index;
    nm.uNewState = row.state;
    nm.uOldState = row.state;
    nm.uChanged = changed;
    nm.lParam = row.param;
    notifyParent(nm.hdr);
}

bool ListViewWidget::sortRows(PFNLVCOMPARE compare, LPARAM data)
{
    if (!compare)
        return false;
    {
        Mirroring m(this);
        // Win32's comparison answers with a negative number when the first item goes before the
        // second; zero counts as equal, and such rows keep their order.
        m_model->sortRows([&](LPARAM a, LPARAM b) { return compare(a, b, data) < 0; });
    }
    mirrorFocus();
    return true;
}

void ListViewWidget::markChanged(ListRow& row)
{
    // The flag keeps a row from being queued twice between two reports. What counts is its state
    // at the report, so a row that was selected and deselected again before that causes no
    // notification.
    if (row.dirty || row.index < 0)
        return;
    row.dirty = true;
    m_changed.push_back(m_model->rowOwner(row.index));
}

void ListViewWidget::reportStateChanges()
{
    // Handlers may change rows again, so the queue is taken out and looked at until it stays
    // empty. The flags are cleared before the first notification, so that a row of this batch can
    // be queued anew.
    while (!m_changed.empty()) {
        std::vector<std::shared_ptr<ListRow>> batch;
        batch.swap(m_changed);
        for (const auto& row : batch)
            row->dirty = false;
        // The rows that lost state bits (the old selection, the old focus) go first.
        std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
            // When the selection and focus move from row 5 to row 2, row 5 has reported 0x3 and
            // now holds 0, so it goes before row 2 despite its higher index.
            bool aLost = (a->reported & ~a->state) != 0;
            bool bLost = (b->reported & ~b->state) != 0;
            if (aLost != bLost)
                return aLost;
            return a->index < b->index;
        });
        for (const auto& row : batch) {
            // A handler that calls changeState starts a report inside this one, which may have
            // covered this row already. `reported` then equals the state and the row is not sent
            // twice.
            if (row->index < 0 || row->reported == row->state)
                continue;
            // An earlier handler may have destroyed the window, and then there is nobody left to
            // tell.
            if (!IsWindow(m_hwnd)) {
                m_changed.clear();
                return;
            }
            UINT old = row->reported;
            // Stored before the notification, so that a report started by the handler does not
            // repeat this change.
            row->reported = row->state;
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_ITEMCHANGED;
            nm.iItem = row->index;
            nm.uNewState = row->state;
            nm.uOldState = old;
            nm.uChanged = LVIF_STATE;
            nm.lParam = row->param;
            notifyParent(nm.hdr);
        }
    }
}

void ListViewWidget::queueReport()
{
    // The user's change is reported at the end of the event that made it; this catches changes
    // that Qt makes outside the events watched here (the focus row that keyboard focus brings).
    if (m_reportQueued)
        return;
    m_reportQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the report, so that changes made during it can queue the next one.
            m_reportQueued = false;
            QtCallbackScope scope;
            atQtBoundary([this] { reportStateChanges(); });
        },
        Qt::QueuedConnection);
}

// The handler has finished when this returns, so callers must expect a changed list. NMHDR is the
// first member of the larger notification structures, so its address gives the parent the whole
// structure. Without a parent the answer is 0.
LRESULT ListViewWidget::notifyParent(NMHDR& header)
{
    header.hwndFrom = m_hwnd;
    header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(m_hwnd));
    HWND parent = GetParent(m_hwnd);
    if (!parent)
        return 0;
    return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// ---- Qt's selection and the rows
// ------------------------------------------------------------------------------

void ListViewWidget::mirrorRow(const ListRow& row)
{
    // Without columns there is no cell to select; insertColumn catches up through mirrorAll when a
    // column comes.
    if (row.index < 0 || m_model->columns() == 0)
        return;
    Mirroring m(this);
    QModelIndex first = m_model->index(row.index, 0);
    QModelIndex last = m_model->index(row.index, m_model->columns() - 1);
    selectionModel()->select(QItemSelection(first, last), (row.state & LVIS_SELECTED)
                                                              ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect);
    // NoUpdate moves the current cell and leaves the selection alone, since a row can have the
    // focus without being selected.
    if (row.state & LVIS_FOCUSED)
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    else if (selectionModel()->currentIndex().row() == row.index)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListViewWidget::mirrorAll()
{
    Mirroring m(this);
    const int columns = m_model->columns();
    QItemSelection selection;
    if (columns > 0 && m_model->selectedCount() > 0) {
        int start = -1;
        // The loop goes one step past the last row to close a run that reaches the end. Rows 1, 2
        // and 4 selected out of 5 give the ranges 1 to 2 and 4 to 4, the second one at i = 5.
        for (int i = 0; i <= m_model->rows(); ++i) {
            bool selected = i < m_model->rows() && (m_model->row(i)->state & LVIS_SELECTED);
            if (selected && start < 0)
                start = i;
            if (!selected && start >= 0) {
                selection.select(m_model->index(start, 0), m_model->index(i - 1, columns - 1));
                start = -1;
            }
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    mirrorFocus();
}

void ListViewWidget::mirrorFocus()
{
    Mirroring m(this);
    const ListRow* focused = m_model->focusedRow();
    QModelIndex wanted =
        focused && m_model->columns() > 0 ? m_model->index(focused->index, 0) : QModelIndex();
    QModelIndex current = selectionModel()->currentIndex();
    // Only the rows are compared, so a current cell in another column of the focused row stays
    // where it is.
    if (current.isValid() != wanted.isValid() || current.row() != wanted.row())
        selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::NoUpdate);
}

void ListViewWidget::onQtSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (m_mirroring)
        return;
    // setState returns 0 for a row that has the wanted bits already, so a row met in several
    // ranges is marked once.
    for (const QItemSelectionRange& range : deselected)
        for (int i = range.top(); i <= range.bottom(); ++i)
            if (ListRow* row = m_model->row(i); row && m_model->setState(*row, 0, LVIS_SELECTED))
                markChanged(*row);
    for (const QItemSelectionRange& range : selected)
        for (int i = range.top(); i <= range.bottom(); ++i)
            if (ListRow* row = m_model->row(i); row && m_model->setState(*row, LVIS_SELECTED, LVIS_SELECTED))
                markChanged(*row);
    // Nothing is sent from inside Qt's signal. viewportEvent and keyPressEvent report once the
    // base class has finished, and the queued report covers the other cases.
    queueReport();
}

void ListViewWidget::onQtCurrent(const QModelIndex& current)
{
    if (m_mirroring)
        return;
    // An invalid index means that no row is current, so the old row just loses its bit.
    ListRow* now = current.isValid() ? m_model->row(current.row()) : nullptr;
    ListRow* before = m_model->focusedRow();
    if (before && before != now && m_model->setState(*before, 0, LVIS_FOCUSED))
        markChanged(*before);
    if (now && m_model->setState(*now, LVIS_FOCUSED, LVIS_FOCUSED))
        markChanged(*now);
    queueReport();
}

// ---- Geometry
// -----------------------------------------------------------------------------------------------

int ListViewWidget::hitTest(POINT point, UINT* flags, int* column) const
{
    QPoint p(point.x, point.y);
    UINT f = 0;
    int row = -1;
    int col = -1;
    if (p.y() < 0)
        f |= LVHT_ABOVE;
    // In a view 200 high, y = 199 is still inside and y = 200 is below. A point beyond a corner
    // gets two flags.
    if (p.y() >= height())
        f |= LVHT_BELOW;
    if (p.x() < 0)
        f |= LVHT_TOLEFT;
    if (p.x() >= width())
        f |= LVHT_TORIGHT;
    if (!f) {
        // The point is relative to this widget, while indexAt expects one relative to the
        // viewport, which lies inside the frame and below the header.
        QPoint v = viewport()->mapFrom(this, p);
        QModelIndex index = viewport()->rect().contains(v) ? indexAt(v) : QModelIndex();
        if (index.isValid()) {
            row = index.row();
            col = index.column();
            f = LVHT_ONITEMLABEL;
            QSize icon = imageListIconSize(m_images[LVSIL_SMALL]);
            // The picture and a gap of 4 count as the icon: with pictures 16 wide, these are the
            // first 20 pixels of the cell.
            if (col == 0 && icon.isValid() && v.x() < visualRect(index).left() + icon.width() + 4)
                f = LVHT_ONITEMICON;
        } else {
            f = LVHT_NOWHERE;
            // Beside or below the rows the column under the point is still given, while the row
            // stays -1.
            if (viewport()->rect().contains(v))
                col = m_header->logicalIndexAt(v.x());
        }
    }
    if (flags)
        *flags = f;
    if (column)
        *column = col;
    return row;
}

bool ListViewWidget::itemRect(int row, int column, int code, RECT* rect) const
{
    if (!rect || !m_model->row(row) || m_model->columns() == 0)
        return false;
    // A negative column means the whole row, and so does column 0 when its bounds are asked for.
    bool wholeRow = column < 0 || (column == 0 && code == LVIR_BOUNDS);
    if (column < 0)
        column = 0;
    if (!m_model->column(column))
        return false;
    QRect cell = visualRect(m_model->index(row, column));
    QRect r = cell;
    // The row spans the full header length and starts to the left of the viewport when scrolled:
    // at a horizontal offset of 30 its left edge is -30.
    if (wholeRow && (code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS))
        r = QRect(-horizontalOffset(), cell.top(), m_header->length(), cell.height());
    QSize icon = imageListIconSize(m_images[LVSIL_SMALL]);
    // In a cell without room for a picture the width is 0, so LVIR_ICON is empty and LVIR_LABEL
    // covers the cell.
    int iconWidth = icon.isValid() && (column == 0 || m_model->subItemImages()) ? icon.width() + 4 : 0;
    if (code == LVIR_ICON)
        r = QRect(cell.left(), cell.top(), iconWidth, cell.height());
    else if (code == LVIR_LABEL)
        r = cell.adjusted(iconWidth, 0, 0, 0);
    // The rectangles so far are relative to the viewport, the caller's to this widget. The right
    // and bottom of a RECT lie one past the last pixel, so they are made from the width and
    // height; QRect::right() would be one less.
    r.translate(viewport()->mapTo(this, QPoint(0, 0)));
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}

int ListViewWidget::topIndex() const
{
    QModelIndex index = indexAt(QPoint(0, 0));
    // An empty list gives 0 as well, so the result alone does not show that there is a row.
    return index.isValid() ? index.row() : 0;
}

int ListViewWidget::countPerPage() const
{
    int rowHeight = m_model->rows() > 0 ? this->rowHeight(m_model->index(0, 0)) : 0;
    // Without a row to measure, the height is estimated from the font or the icon, whichever needs
    // more, which also keeps the division below from dividing by 0.
    if (rowHeight <= 0)
        rowHeight = std::max(fontMetrics().height() + 4, iconSize().height() + 2);
    // Only whole rows count: a viewport 205 high with rows of 20 gives 10. One lower than a single
    // row still gives 1.
    return std::max(1, viewport()->height() / rowHeight);
}

// ---- Events
// -------------------------------------------------------------------------------------------------

bool ListViewWidget::event(QEvent* event)
{
    // Events arrive during construction already, before there is a model.
    if (m_model)
        m_model->announceRows();
    return Bridged<QTreeView>::event(event);
}

bool ListViewWidget::viewportEvent(QEvent* event)
{
    // The viewport's events, painting included, come through here, so the waiting rows are
    // announced before Qt works with them.
    if (m_model)
        m_model->announceRows();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QEvent::Type type = event->type();
        const Qt::MouseButton button = mouse->button();
        const QPoint at = mouse->position().toPoint();
        const Qt::KeyboardModifiers modifiers = mouse->modifiers();
        QtCallbackScope scope;
        bool result = Bridged<QTreeView>::viewportEvent(event);
        atQtBoundary([&] {
            // Qt has handled the mouse by now, so the owner hears of the new selection and focus
            // before it hears of the click.
            reportStateChanges();
            if (!IsWindow(m_hwnd))
                return;
            // A click is a press and its release; the second press of a double click is no click.
            if (type == QEvent::MouseButtonPress) {
                m_clickButton = button;
            } else if (type == QEvent::MouseButtonDblClick) {
                // With the button forgotten, the second release sends no further click: a left
                // double click gives NM_CLICK, then NM_DBLCLK.
                m_clickButton = Qt::NoButton;
                if (button == Qt::LeftButton)
                    sendActivate(NM_DBLCLK, at, modifiers);
                else if (button == Qt::RightButton)
                    sendActivate(NM_RDBLCLK, at, modifiers);
            } else if (type == QEvent::MouseButtonRelease && button == m_clickButton) {
                // Cleared before the notification, since its handler may open a menu or a dialog
                // and let further mouse events in.
                m_clickButton = Qt::NoButton;
                if (button == Qt::LeftButton)
                    sendActivate(NM_CLICK, at, modifiers);
                else if (button == Qt::RightButton)
                    sendActivate(NM_RCLICK, at, modifiers);
            }
        });
        return result;
    }
    case QEvent::ContextMenu:
        // The right button's release sends WM_CONTEXTMENU after NM_RCLICK.
        event->accept();
        return true;
    default:
        return Bridged<QTreeView>::viewportEvent(event);
    }
}

void ListViewWidget::sendActivate(UINT code, QPoint viewportPoint, Qt::KeyboardModifiers modifiers)
{
    QPoint client = viewport()->mapTo(this, viewportPoint);
    NMITEMACTIVATE nm{};
    nm.hdr.code = code;
    nm.ptAction = POINT{client.x(), client.y()};
    // Off the rows iItem is -1 and row() gives null, so the state and the parameter stay 0, while
    // iSubItem may still name a column.
    nm.iItem = hitTest(nm.ptAction, nullptr, &nm.iSubItem);
    if (const ListRow* row = m_model->row(nm.iItem)) {
        nm.uNewState = row->state;
        nm.uOldState = row->state;
        nm.lParam = row->param;
    }
    if (modifiers & Qt::AltModifier)
        nm.uKeyFlags |= LVKF_ALT;
    if (modifiers & Qt::ControlModifier)
        nm.uKeyFlags |= LVKF_CONTROL;
    if (modifiers & Qt::ShiftModifier)
        nm.uKeyFlags |= LVKF_SHIFT;
    LRESULT answer = notifyParent(nm.hdr);
    // A nonzero answer means that the owner has dealt with the right click, so no context menu
    // message follows.
    if (code == NM_RCLICK && answer == 0 && IsWindow(m_hwnd)) {
        // The message carries screen coordinates as signed 16-bit halves, so an x of -10, on a
        // screen left of the main one, travels as 0xFFF6.
        QPoint screen = mapToGlobal(client);
        SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd),
                    MAKELPARAM(static_cast<WORD>(static_cast<short>(screen.x())),
                               static_cast<WORD>(static_cast<short>(screen.y()))));
    }
}

void ListViewWidget::keyPressEvent(QKeyEvent* event)
{
    Bridged<QTreeView>::keyPressEvent(event);
    QtCallbackScope scope;
    // The base class has moved the selection and the focus by now, and the rows it touched are
    // reported together.
    atQtBoundary([this] { reportStateChanges(); });
}

void ListViewWidget::focusInEvent(QFocusEvent* event)
{
    Bridged<QTreeView>::focusInEvent(event);
    // Whether the selection shows, and in which colour, depends on the focus, and no state bit
    // changes that would ask for a repaint.
    viewport()->update();
}

void ListViewWidget::focusOutEvent(QFocusEvent* event)
{
    Bridged<QTreeView>::focusOutEvent(event);
    viewport()->update();
}

void ListViewWidget::dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&)
{
    // The range and the roles are ignored: one repaint of the viewport serves for however many
    // signals come before it.
    askForRepaint();
}

void ListViewWidget::askForRepaint()
{
    // A scan writes thousands of cells in a row; the first change asks for the repaint that
    // shows them all.
    if (isVisible() && !m_repaintAsked) {
        m_repaintAsked = true;
        viewport()->update();
    }
}

void ListViewWidget::paintEvent(QPaintEvent* event)
{
    // Cleared before painting, so that a change made from here on can ask for another repaint.
    m_repaintAsked = false;
    Bridged<QTreeView>::paintEvent(event);
}
