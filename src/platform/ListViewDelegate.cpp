#include "ListViewDelegate.h"

#include "ListViewWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

ListViewDelegate::ListViewDelegate(ListViewWidget* view) : QStyledItemDelegate(view), m_view(view) {}

void ListViewDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const UINT state = index.data(ListViewModel::StateRole).toUInt();
    const bool selected = (state & LVIS_SELECTED) && m_view->showsSelection() &&
                          (index.column() == 0 || m_view->fullRowSelect());
    if (!selected) {
        option->state &= ~QStyle::State_Selected;
        return;
    }
    option->state |= QStyle::State_Selected;
    if (!m_view->hasKeyboardFocus()) {
        // A selection shown without the focus is drawn in the face colour, so that only the list
        // with the focus looks active.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Highlight,
                                     option->palette.color(group, QPalette::Button));
            option->palette.setColor(group, QPalette::HighlightedText,
                                     option->palette.color(group, QPalette::ButtonText));
        }
    }
}

void ListViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const bool pictureOnly = opt.text.isEmpty() && (opt.features & QStyleOptionViewItem::HasDecoration);
    if (!pictureOnly || (opt.displayAlignment & Qt::AlignLeft)) {
        // What QStyledItemDelegate::paint does, with the options already made.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    // A cell with only a picture (a signal level, say) puts it where the column aligns its text.
    const QIcon icon = opt.icon;
    const QSize size = opt.decorationSize;
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect area = opt.rect.adjusted(2, 0, -2, 0);
    const QRect target = QStyle::alignedRect(
        opt.direction, (opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, size, area);
    icon.paint(painter, target, Qt::AlignCenter,
               (opt.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled);
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Every row has the height of a row with a picture, so that the rows stay even.
    if (m_view->listModel()->smallImages())
        size.setHeight(std::max(size.height(), m_view->iconSize().height() + 4));
    return size;
}

QString ListViewDelegate::cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.text.isEmpty())
        return {};
    // The style draws the text inside its text rectangle less a margin on each side, and elides
    // what does not fit there.
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    return opt.fontMetrics.horizontalAdvance(opt.text) > area.width() - 2 * margin ? opt.text : QString();
}

bool ListViewDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString whole = cutText(option, index);
    if (whole.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), whole, view, view->visualRect(index));
    return true;
}
