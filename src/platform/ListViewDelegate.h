#pragma once
// How the cells of a list view look: the selection as the rows' state bits say (shown over the
// whole row only with LVS_EX_FULLROWSELECT, else over the item's cell; hidden while the control
// has no focus unless LVS_SHOWSELALWAYS, and then in the face colour), and a cell that holds only a picture
// with the picture placed by the column's alignment. A cell whose text is cut shows it whole as
// its tooltip. Private to src/platform.

#include <QStyledItemDelegate>

class ListViewWidget;

class ListViewDelegate : public QStyledItemDelegate
{
public:
    explicit ListViewDelegate(ListViewWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The cell's whole text when the cell cuts it (shows it with an ellipsis); empty otherwise.
    QString cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ListViewWidget* m_view;
};
