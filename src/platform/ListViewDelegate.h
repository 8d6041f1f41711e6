#pragma once
// How the cells of a list view look: the selection as the rows' state bits say (shown over the
// whole row only with LVS_EX_FULLROWSELECT, else over the item's cell; hidden while the control
// has no focus unless LVS_SHOWSELALWAYS, and then in the face colour), and a cell that holds only a picture
// with the picture placed by the column's alignment. Private to src/platform.

#include <QStyledItemDelegate>

class ListViewWidget;

class ListViewDelegate : public QStyledItemDelegate
{
public:
    explicit ListViewDelegate(ListViewWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ListViewWidget* m_view;
};
