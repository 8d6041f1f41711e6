/*
 * Shows a set of rows in a QTreeView through a flat, read-only table model. Show hands the rows to
 * the model, which sorts them once and resets itself; the view then fetches texts and pictures
 * through data() when it lays out and paints. The pictures are drawn when the model is built, so
 * the Qt application object must exist before a QtListFloor does.
 */
#include "QtListFloor.h"

#include <QAbstractTableModel>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>

#include <algorithm>

namespace {

// One small picture per value, drawn once, as an image list would hold them.
std::vector<QPixmap> pictures(int count, QColor base)
{
    std::vector<QPixmap> result;
    for (int i = 0; i < count; ++i) {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // A bar standing on the bottom edge, 3 pixels higher and a shade darker per value: value 0
        // covers rows 13 to 15. Value 5 would be 18 high and is clipped at the top.
        painter.fillRect(2, 16 - 3 * (i + 1), 12, 3 * (i + 1), base.darker(100 + 20 * i));
        result.push_back(picture);
    }
    return result;
}

} // namespace

class QtListModel : public QAbstractTableModel
{
public:
    QtListModel()
        : m_levels(pictures(6, Qt::darkGreen)), m_securities(pictures(4, Qt::darkYellow)),
          m_modes(pictures(2, Qt::darkBlue))
    {}

    // Zero below a valid parent: the rows have no children, and the tree view does ask.
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QtListRow& row = m_rows[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return row.name;
            case 3:
                return row.channel;
            case 5:
                return row.feature;
            default:
                return {};
            }
        }
        if (role == Qt::DecorationRole) {
            switch (index.column()) {
            case 0:
                return m_modes[0];
            case 1:
                // Level and security index the pictures directly, so they must stay within 0 to 5
                // and 0 to 3.
                return m_levels[static_cast<std::size_t>(row.level)];
            case 2:
                return m_securities[static_cast<std::size_t>(row.security)];
            case 4:
                return m_modes[row.infrastructure ? 0 : 1];
            default:
                return {};
            }
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[] = {"Name", "Signal", "Security", "Channel", "Mode", "Feature"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            return QString::fromLatin1(titles[section]);
        }
        return {};
    }

    void Replace(std::vector<QtListRow> rows)
    {
        // Rows are changed and sorted only between the two reset calls, so the view drops what it
        // knew of the old ones. The stable sort keeps the given order among names differing only
        // in case, such as "Net" and "net".
        beginResetModel();
        m_rows = std::move(rows);
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const QtListRow& a, const QtListRow& b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        endResetModel();
    }

private:
    std::vector<QtListRow> m_rows;
    std::vector<QPixmap> m_levels, m_securities, m_modes;
};

QtListFloor::QtListFloor(int width, int height)
    : m_model(std::make_unique<QtListModel>()), m_view(std::make_unique<QTreeView>())
{
    m_view->setRootIsDecorated(false);
    m_view->setIndentation(0);
    // Lets the view take one row's height for all instead of measuring each.
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setIconSize(QSize(16, 16));
    // Must precede the column widths, because the header has no columns to size until it has a
    // model.
    m_view->setModel(m_model.get());
    const int widths[] = {100, 40, 40, 60, 60, 60};
    for (int column = 0; column < 6; ++column) {
        m_view->setColumnWidth(column, widths[column]);
    }
    m_view->resize(width, height);
    m_view->show();
}

// Defined here because the header only declares the two classes, and unique_ptr needs them
// complete to delete them.
QtListFloor::~QtListFloor()
{
    m_view.reset(); // the view goes before its model
}

void QtListFloor::Show(std::vector<QtListRow> rows)
{
    m_model->Replace(std::move(rows));
}

int QtListFloor::RowCount() const
{
    return m_model->rowCount(QModelIndex());
}
