#pragma once
// The data of one list view: its columns and rows with the Win32 item data (texts and images per
// cell, state bits, parameter), served to the Qt view as a table model. Private to src/platform.
//
// The rows are the truth: their state bits (selection and focus included) are what the list view
// reports; the Qt selection model only mirrors them (ListViewWidget keeps the two in step).
// Rows are shared objects with a stable address, so that a notification can be prepared for a row
// and dropped when a handler has deleted the row meanwhile. Every row knows its current index, and
// the rows are found by their parameter through an index, so that the per-row operations of a big
// list stay cheap (finding, writing a cell); only insertions and deletions in the middle, sorting
// and column changes touch every row.

#include "platform/HeaderApi.h"
#include "platform/ImageListApi.h"
#include "platform/ListViewApi.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ListCell
{
    std::string text;
    int image = I_IMAGENONE;
};

struct ListRow
{
    std::vector<ListCell> cells; // [0] is the item; may be shorter than the column count
    UINT state = 0;              // LVIS_ bits
    UINT reported = 0;           // the state as the owner last heard of it
    LPARAM param = 0;
    int indent = 0;
    int index = -1; // current row number; -1 once the row has left the list
    bool dirty = false;

    const ListCell* cell(int column) const
    {
        return column >= 0 && column < static_cast<int>(cells.size())
                   ? &cells[static_cast<std::size_t>(column)]
                   : nullptr;
    }
    ListCell& cellForWrite(int column);
};

struct ListColumn
{
    std::string text;
    int format = HDF_LEFT | HDF_STRING; // as the header item keeps it (HDF_ bits)
    int subItem = 0;
    int image = I_IMAGENONE; // HDI_IMAGE / LVCF_IMAGE
    HBITMAP bitmap = nullptr;
    LPARAM param = 0; // HDI_LPARAM

    bool operator==(const ListColumn&) const = default;
};

class ListViewModel : public QAbstractTableModel
{
public:
    // Custom roles: the state bits of the row (for the delegate) and the cell's image number.
    static constexpr int StateRole = Qt::UserRole + 1;

    explicit ListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

    // ---- Qt model ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- Pictures ----
    // The small image list draws the item pictures (with their overlays) and, when sub-item images
    // are on, those of the sub-items; the header images come from it too.
    void setSmallImages(HIMAGELIST list);
    HIMAGELIST smallImages() const { return m_smallImages; }
    void setSubItemImages(bool on);
    bool subItemImages() const { return m_subItemImages; }
    // Everything may look different: the pictures changed.
    void repaintAll();
    // Whether the list shows its column titles (not with LVS_NOCOLUMNHEADER).
    void setTitlesShown(bool shown) { m_titlesShown = shown; }

    // What assistive technology reads for a cell: its text, or what its picture shows (the
    // image list's description), with the item's overlay after the item's own; the other cells
    // after their column's title, or in a list without titles after the row's first cell:
    // "Signal: 4 of 5".
    QString accessibleText(const ListRow& row, int column) const;

    // ---- Columns ----
    int columns() const { return static_cast<int>(m_columns.size()); }
    const ListColumn* column(int index) const;
    // Inserts at `at` (clamped to the end) and returns the index; the cells from `at` on move right.
    int insertColumn(int at, ListColumn column);
    bool removeColumn(int index);
    // Replaces a column's description (text, format, pictures) and shows the change.
    bool setColumn(int index, const ListColumn& column);

    // ---- Rows ----
    // Rows appended at the end reach the Qt side (rowCount, index, data) in one announcement for
    // a whole burst, not one by one: a scan appends thousands of rows, and each announcement
    // cost the views more than the row itself. Until announceRows, the rows are this platform's
    // (rows(), row(), the cell writes) but not yet the views'. The first quiet append calls the
    // append hook, so that the owner can announce them at the end of the burst; every other
    // change of the rows or columns announces them first. Without a hook rows are announced at
    // once.
    int rows() const { return static_cast<int>(m_rows.size()); }
    void announceRows();
    void setAppendHook(std::function<void()> hook) { m_rowsAppended = std::move(hook); }
    ListRow* row(int index) const;
    std::shared_ptr<ListRow> rowOwner(int index) const;
    // Inserts at `at` (negative or past the end: at the end) and returns the index.
    int insertRow(int at, std::shared_ptr<ListRow> row);
    // Removes the row and returns it (index -1 from then on).
    std::shared_ptr<ListRow> removeRow(int index);
    // Removes every row; returns them in their order.
    std::vector<std::shared_ptr<ListRow>> removeAllRows();
    // The first row after `start` (-1: from the top) whose parameter is `param`; with `wrap` the
    // search goes on from the top. -1 when there is none.
    int findParam(LPARAM param, int start, bool wrap) const;
    void setParam(ListRow& row, LPARAM param);

    // Cell writes; false for a bad row or column. A write that changes the cell tells the view
    // through the cell-change hook, not through dataChanged: a scan writes thousands of cells in
    // a row, and a signal per cell (with every view's slot behind it, the header's too) cost more
    // than the write itself, where the one view of this model only needs to repaint once.
    bool setText(int row, int column, std::string_view text);
    bool setImage(int row, int column, int image);
    void setCellChangeHook(std::function<void()> hook) { m_cellChanged = std::move(hook); }
    // The row's state bits under `mask` become those of `state`; the selected count and the
    // focused row follow. Returns the changed bits. Only the model changes: the caller tells the
    // Qt selection and the owner. Only a change of the selection or the focus announces the
    // rows (the Qt selection is about to hear of it); other bits repaint like a cell write.
    UINT setState(ListRow& row, UINT state, UINT mask);
    static constexpr UINT kSelectionBits = LVIS_SELECTED | LVIS_FOCUSED;
    int selectedCount() const { return m_selectedCount; }
    ListRow* focusedRow() const { return m_focused; }

    // Stable sort by `less` of the rows' parameters (which may throw: the rows then stay as they
    // were). The Qt view's persistent indexes follow the rows.
    void sortRows(const std::function<bool(LPARAM, LPARAM)>& less);

private:
    void renumber(int from);
    void forgetRow(ListRow& row);
    void cellChanged() const
    {
        if (m_cellChanged)
            m_cellChanged();
    }

    std::vector<ListColumn> m_columns;
    std::vector<std::shared_ptr<ListRow>> m_rows;
    std::unordered_multimap<LPARAM, ListRow*> m_byParam;
    HIMAGELIST m_smallImages = nullptr;
    bool m_subItemImages = false;
    bool m_titlesShown = true;
    int m_selectedCount = 0;
    ListRow* m_focused = nullptr;
    std::function<void()> m_cellChanged;
    std::function<void()> m_rowsAppended;
    int m_unannounced = 0;          // the last rows, appended but not yet told to the views
    std::uint64_t m_rowChanges = 0; // rows inserted, removed or reordered, for a sort to notice
};
