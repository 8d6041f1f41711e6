/*
 * Holds a list view's columns and rows and answers Qt's table-model queries from them, while the
 * platform code edits the same rows directly. Rows appended at the end may wait, counted in
 * m_unannounced, and rowCount leaves them out until announceRows tells the views; inserting or
 * removing a row elsewhere, inserting or removing a column and sorting call announceRows before
 * they touch the data. Row numbers, the parameter index, the selected count and the focused-row
 * pointer repeat what m_rows holds, so an edit of m_rows has to bring them along.
 */
#include "ListViewModel.h"

#include "GdiPaint.h"
#include "platform/ImageListApi.h"

#include <algorithm>

// Cells are made on demand: writing column 3 of a row with one cell adds cells 1 to 3, the first
// two of them blank. The growth can move the cells, so a ListCell pointer taken earlier may dangle
// afterwards. The column must not be negative; setText and setImage check that before they call.
ListCell& ListRow::cellForWrite(int column)
{
    if (static_cast<int>(cells.size()) <= column)
        cells.resize(static_cast<std::size_t>(column) + 1);
    return cells[static_cast<std::size_t>(column)];
}

namespace {

// A cell shows its text on one line, as it is: a tab or another control character is a blank
// there, not a jump to the next tab stop or a line break.
QString shownText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    for (QChar& c : shown) {
        // Characters are replaced one for one, so the length stays the same.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return shown;
}

// The mask drops the other HDF_ bits, so HDF_RIGHT | HDF_STRING still gives AlignRight. A format
// without justify bits ends in the default branch, on the left.
Qt::Alignment alignmentOf(int format)
{
    switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case HDF_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// With 10 rows of which 3 are unannounced the views see 7, and index() gives an invalid index for
// rows 7 to 9. A valid parent gets 0, as a table has no rows below its rows.
int ListViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows() - m_unannounced;
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    // row() also rejects the -1 of an invalid index, so the code below it does not meet that
    // index's negative column.
    const ListRow* r = row(index.row());
    if (!r || index.column() >= columns())
        return {};
    const ListCell* c = r->cell(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return c ? shownText(c->text) : QString();
    case Qt::DecorationRole: {
        if (!m_smallImages)
            return {};
        // A first cell that does not exist yet counts as image 0; one that exists with a negative
        // image number has no picture. The overlay number is in bits 8 to 11 of the state, so
        // 0x0200 there means overlay 2.
        if (index.column() == 0) {
            int image = c ? c->image : 0;
            if (image < 0)
                return {};
            return imageListIcon(m_smallImages, image, static_cast<int>((r->state & LVIS_OVERLAYMASK) >> 8));
        }
        // A missing cell means no picture here, unlike in column 0. The overlay belongs to the
        // item, so sub-item pictures go without it.
        if (!m_subItemImages || !c || c->image < 0)
            return {};
        return imageListIcon(m_smallImages, c->image);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(m_columns[static_cast<std::size_t>(index.column())].format));
    case Qt::AccessibleTextRole:
        return accessibleText(*r, index.column());
    case StateRole:
        return static_cast<uint>(r->state);
    default:
        return {};
    }
}

// Works out the content first, then the prefix, and joins the parts that are not empty. A first
// cell "Door" with an overlay described as "locked" gives "Door, locked"; the text "2" under a
// shown title "Floor" gives "Floor: 2". Column 0 gets no prefix.
QString ListViewModel::accessibleText(const ListRow& row, int column) const
{
    const ListCell* cell = row.cell(column);
    QString content = cell ? shownText(cell->text) : QString();
    auto described = [this](int image) {
        return QString::fromStdString(ImageList_GetImageDescription(m_smallImages, image));
    };
    if (m_smallImages && column == 0) {
        if (content.isEmpty())
            content = described(cell ? cell->image : 0);
        const int overlay = static_cast<int>((row.state & LVIS_OVERLAYMASK) >> 8);
        if (const auto state =
                QString::fromStdString(ImageList_GetOverlayDescription(m_smallImages, overlay));
            !state.isEmpty())
            content = content.isEmpty() ? state : content + QStringLiteral(", ") + state;
    } else if (m_smallImages && m_subItemImages && content.isEmpty() && cell && cell->image >= 0) {
        content = described(cell->image);
    }
    QString prefix;
    if (column > 0 && m_titlesShown) {
        if (const ListColumn* c = this->column(column))
            prefix = QString::fromStdString(c->text);
    } else if (column > 0) {
        if (const ListCell* first = row.cell(0))
            prefix = shownText(first->text);
    }
    if (prefix.isEmpty())
        return content;
    // An empty cell reads as the prefix alone, without the colon.
    return content.isEmpty() ? prefix : prefix + QStringLiteral(": ") + content;
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A vertical header gets nothing, just like a section outside the columns.
    const ListColumn* c = orientation == Qt::Horizontal ? column(section) : nullptr;
    if (!c)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(c->text);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(c->format));
    return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ListViewModel::setSmallImages(HIMAGELIST list)
{
    m_smallImages = list;
    repaintAll();
}

void ListViewModel::setSubItemImages(bool on)
{
    if (m_subItemImages == on)
        return;
    m_subItemImages = on;
    repaintAll();
}

void ListViewModel::repaintAll()
{
    // The range below runs to the last row, and index() would give an invalid index for a row that
    // has not been announced.
    announceRows();
    if (!m_rows.empty() && !m_columns.empty())
        emit dataChanged(index(0, 0), index(rows() - 1, columns() - 1), {Qt::DecorationRole});
    // Sent even for a list without rows, because the header can take its pictures from the same
    // image list.
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, columns() - 1);
}

const ListColumn* ListViewModel::column(int index) const
{
    return index >= 0 && index < columns() ? &m_columns[static_cast<std::size_t>(index)] : nullptr;
}

int ListViewModel::insertColumn(int at, ListColumn column)
{
    // The waiting rows need a begin and end pair of their own, closed before the one for the
    // column opens.
    announceRows();
    at = std::clamp(at, 0, columns());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, std::move(column));
    // A row whose cells end before the new column is left short. With `at` 1, a row of three cells
    // gets a blank cell 1 and its old cells 1 and 2 become 2 and 3, while a row with one cell
    // stays as it is.
    for (auto& r : m_rows)
        if (static_cast<int>(r->cells.size()) > at)
            r->cells.insert(r->cells.begin() + at, ListCell{});
    endInsertColumns();
    return at;
}

bool ListViewModel::removeColumn(int index)
{
    if (!column(index))
        return false;
    announceRows();
    beginRemoveColumns(QModelIndex(), index, index);
    m_columns.erase(m_columns.begin() + index);
    for (auto& r : m_rows)
        if (static_cast<int>(r->cells.size()) > index)
            r->cells.erase(r->cells.begin() + index);
    endRemoveColumns();
    return true;
}

bool ListViewModel::setColumn(int index, const ListColumn& c)
{
    if (!column(index))
        return false;
    // An equal description counts as success but sends no signal, so setting the same column twice
    // costs no repaint.
    if (m_columns[static_cast<std::size_t>(index)] == c)
        return true;
    m_columns[static_cast<std::size_t>(index)] = c;
    announceRows();
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (!m_rows.empty())
        emit dataChanged(this->index(0, index), this->index(rows() - 1, index), {Qt::TextAlignmentRole});
    return true;
}

// The bound is rows(), not rowCount(), so rows that the views do not know yet are found too. The
// pointer is good only while something owns the row; code that must outlast a deletion takes a
// share from rowOwner.
ListRow* ListViewModel::row(int index) const
{
    return index >= 0 && index < rows() ? m_rows[static_cast<std::size_t>(index)].get() : nullptr;
}

std::shared_ptr<ListRow> ListViewModel::rowOwner(int index) const
{
    return index >= 0 && index < rows() ? m_rows[static_cast<std::size_t>(index)] : nullptr;
}

int ListViewModel::insertRow(int at, std::shared_ptr<ListRow> r)
{
    if (at < 0 || at > rows())
        at = rows();
    // The raw pointer is taken before `enter` moves the shared one into the list. The row must not
    // be null.
    ListRow* raw = r.get();
    // Room for a cell in every column at once: a new row's cells are written one after another.
    if (raw->cells.size() < static_cast<std::size_t>(columns()))
        raw->cells.reserve(static_cast<std::size_t>(columns()));
    // Both ways in share this bookkeeping. The rows from `at` on have moved down by one, so they
    // are renumbered.
    const auto enter = [&] {
        m_rows.insert(m_rows.begin() + at, std::move(r));
        ++m_rowChanges;
        renumber(at);
        m_byParam.emplace(raw->param, raw);
        if (raw->state & LVIS_SELECTED)
            ++m_selectedCount;
        if (raw->state & LVIS_FOCUSED)
            m_focused = raw;
    };
    // The count goes up before the hook runs, so the views' number stays put: 5 known rows and a
    // first append give 6 - 1 = 5. Further appends raise the count without calling the hook again,
    // until announceRows sets it back to 0.
    if (at == rows() && m_rowsAppended) {
        enter();
        if (m_unannounced++ == 0)
            m_rowsAppended();
        return at;
    }
    announceRows();
    beginInsertRows(QModelIndex(), at, at);
    enter();
    endInsertRows();
    return at;
}

std::shared_ptr<ListRow> ListViewModel::removeRow(int index)
{
    if (!row(index))
        return nullptr;
    announceRows();
    beginRemoveRows(QModelIndex(), index, index);
    // This share keeps the row alive after the erase, for forgetRow and for the caller.
    std::shared_ptr<ListRow> r = m_rows[static_cast<std::size_t>(index)];
    m_rows.erase(m_rows.begin() + index);
    ++m_rowChanges;
    renumber(index);
    forgetRow(*r);
    endRemoveRows();
    return r;
}

std::vector<std::shared_ptr<ListRow>> ListViewModel::removeAllRows()
{
    // A reset makes the views read the model anew, so waiting rows need no announcement; their
    // count just goes back to 0.
    beginResetModel();
    std::vector<std::shared_ptr<ListRow>> gone;
    gone.swap(m_rows);
    ++m_rowChanges;
    m_unannounced = 0;
    m_byParam.clear();
    m_selectedCount = 0;
    m_focused = nullptr;
    for (auto& r : gone)
        r->index = -1;
    endResetModel();
    return gone;
}

void ListViewModel::forgetRow(ListRow& r)
{
    auto [first, last] = m_byParam.equal_range(r.param);
    // Several rows may have the same parameter, so the entry is found by the row's address.
    // Erasing by key would drop the other rows from the index too.
    for (auto it = first; it != last; ++it) {
        if (it->second == &r) {
            m_byParam.erase(it);
            break;
        }
    }
    if (r.state & LVIS_SELECTED)
        --m_selectedCount;
    if (m_focused == &r)
        m_focused = nullptr;
    r.index = -1;
}

int ListViewModel::findParam(LPARAM param, int start, bool wrap) const
{
    int after = -1; // the first match after `start`
    int first = -1; // the first match of all
    auto [begin, end] = m_byParam.equal_range(param);
    // Equal keys come in no useful order, so the matches are compared by row number. With matches
    // at rows 2, 5 and 9, a start of 5 gives 9; a start of 9 gives 2 with `wrap` and -1 without.
    // The start row itself can only come back through the wrap.
    for (auto it = begin; it != end; ++it) {
        int i = it->second->index;
        if (i > start && (after < 0 || i < after))
            after = i;
        if (first < 0 || i < first)
            first = i;
    }
    if (after >= 0)
        return after;
    return wrap ? first : -1;
}

void ListViewModel::setParam(ListRow& r, LPARAM param)
{
    if (r.param == param)
        return;
    // A row outside the list has no entry to move; insertRow makes one from the parameter it
    // finds.
    if (r.index >= 0) {
        // The row's entry moves to its new key, without a new allocation.
        auto [first, last] = m_byParam.equal_range(r.param);
        for (auto it = first; it != last; ++it) {
            if (it->second == &r) {
                auto entry = m_byParam.extract(it);
                entry.key() = param;
                m_byParam.insert(std::move(entry));
                break;
            }
        }
    }
    r.param = param;
}

bool ListViewModel::setText(int rowIndex, int column, std::string_view text)
{
    ListRow* r = row(rowIndex);
    // Column 0 is accepted even without columns, so an item can be filled before the first column
    // exists.
    if (!r || column < 0 || (column > 0 && column >= columns()))
        return false;
    const ListCell* c = r->cell(column);
    // A missing cell counts as empty text, so writing an empty text to it creates nothing.
    if (c ? c->text == text : text.empty())
        return true;
    r->cellForWrite(column).text = text;
    if (column < columns())
        cellChanged();
    return true;
}

bool ListViewModel::setImage(int rowIndex, int column, int image)
{
    ListRow* r = row(rowIndex);
    if (!r || column < 0 || (column > 0 && column >= columns()))
        return false;
    const ListCell* c = r->cell(column);
    // The values for a missing cell match what data() shows. Such a cell is created even when the
    // number is the same, so that the row then holds the number itself.
    int before = c ? c->image : (column == 0 ? 0 : I_IMAGENONE);
    if (before == image && c)
        return true;
    r->cellForWrite(column).image = image;
    if (column < columns())
        cellChanged();
    return true;
}

UINT ListViewModel::setState(ListRow& r, UINT state, UINT mask)
{
    UINT before = r.state;
    // Bits outside the mask stay: a focused and selected row (0x3) with state 0 and mask 0x2 ends
    // as 0x1, and 0x2 is returned as changed.
    UINT after = (before & ~mask) | (state & mask);
    UINT changed = before ^ after;
    if (!changed)
        return 0;
    r.state = after;
    // A row outside the list changes its bits but not the count or the focused row; insertRow
    // takes those over when the row enters.
    if (r.index < 0)
        return changed;
    if (!(changed & kSelectionBits)) {
        // An overlay or a state picture: only a repaint, like a cell write, even of a row the
        // views have not heard of yet.
        cellChanged();
        return changed;
    }
    announceRows();
    if (changed & LVIS_SELECTED)
        m_selectedCount += (after & LVIS_SELECTED) ? 1 : -1;
    // The row that had the focus before keeps its bit here. Callers have to clear it, as
    // changeState and onQtCurrent in ListViewWidget do.
    if (changed & LVIS_FOCUSED) {
        if (after & LVIS_FOCUSED)
            m_focused = &r;
        else if (m_focused == &r)
            m_focused = nullptr;
    }
    if (columns() > 0)
        emit dataChanged(index(r.index, 0), index(r.index, columns() - 1), {StateRole});
    return changed;
}

void ListViewModel::sortRows(const std::function<bool(LPARAM, LPARAM)>& less)
{
    if (m_rows.size() < 2)
        return;
    announceRows();
    // The comparison sees only parameters, so the rows are sorted as keys side by side: a big
    // list's rows then are not looked up again for every comparison. A comparison that changes
    // the list (which Win32 forbids) leaves nothing to apply; one that throws leaves the list as
    // it was.
    struct Key
    {
        LPARAM param;
        std::size_t at;
    };
    const std::uint64_t changesBefore = m_rowChanges;
    std::vector<Key> keys;
    keys.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        keys.push_back(Key{m_rows[i]->param, i});
    // A list sorted already (every scan after the first, sorted by name) stays as it is: finding
    // that out takes one comparison per row instead of a sort's many.
    bool inOrder = true;
    // Neighbours are out of order only when the later one is less than the earlier; equal ones
    // pass, as a stable sort would leave them where they are.
    for (std::size_t i = 1; inOrder && i < keys.size(); ++i)
        inOrder = !less(keys[i].param, keys[i - 1].param);
    if (inOrder || m_rowChanges != changesBefore)
        return;
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const Key& a, const Key& b) { return less(a.param, b.param); });
    if (m_rowChanges != changesBefore)
        return;

    // The comparison has run for the last time, so an exception from it cannot come between the
    // two layout signals.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, because views may store further persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newIndex(m_rows.size());
    std::vector<std::shared_ptr<ListRow>> sorted;
    sorted.reserve(keys.size());
    // keys[i].at is the old place of the row that goes to place i. Parameters 30, 10, 20 sorted
    // upwards give the old places 1, 2, 0, so newIndex becomes {2, 0, 1}.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        newIndex[keys[i].at] = static_cast<int>(i);
        sorted.push_back(m_rows[keys[i].at]);
    }
    QModelIndexList after;
    after.reserve(before.size());
    // index() checks only the bounds, and the number of rows does not change, so the new indexes
    // can be made before the rows are swapped.
    for (const QModelIndex& p : before)
        after.push_back(index(newIndex[static_cast<std::size_t>(p.row())], p.column()));
    m_rows.swap(sorted);
    ++m_rowChanges;
    renumber(0);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListViewModel::announceRows()
{
    if (m_unannounced == 0)
        return;
    // The views hear of the rows while the count they see is still the old one.
    const int first = rows() - m_unannounced;
    // With 7 known and 3 waiting rows this announces rows 7 to 9. rowCount has to give 7 at the
    // begin call and 10 at the end call, so the waiting count is cleared between them.
    beginInsertRows(QModelIndex(), first, rows() - 1);
    m_unannounced = 0;
    endInsertRows();
}

void ListViewModel::renumber(int from)
{
    // An append renumbers just the new row, an insertion at the top the whole list.
    for (std::size_t i = static_cast<std::size_t>(from); i < m_rows.size(); ++i)
        m_rows[i]->index = static_cast<int>(i);
}
