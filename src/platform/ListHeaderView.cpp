/*
 * Paints a list view's header items and turns the user's clicks into messages for the list's
 * window. Column texts, formats and pictures are read from the list and its model on each call, so
 * the view keeps no copy that could go stale. Painting, the cut check and the tooltip all go
 * through shownTitle, which makes them agree on when a title is elided. Clicks leave as WM_NOTIFY
 * sent to the list view's own window, whose procedure decides what its parent hears. Handlers may
 * run during those sends, so window handles are fetched first and checked where needed.
 */
#include "ListHeaderView.h"

#include "Dispatch.h"
#include "GdiPaint.h"
#include "ListViewWidget.h"
#include "platform/HeaderApi.h"
#include "platform/MessageQueue.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The picture an item shows beside its text, if any.
QPixmap itemPicture(const ListColumn& column, HIMAGELIST images)
{
    // A usable bitmap wins over an image-list picture. A set flag without a handle falls through
    // to the next choice, and a negative image index shows nothing.
    if ((column.format & HDF_BITMAP) && column.bitmap)
        return qPixmapFromBitmap(column.bitmap);
    if ((column.format & HDF_IMAGE) && images && column.image >= 0)
        return imageListPixmap(images, column.image);
    return {};
}

// Pixels between text and picture. Measuring, eliding and painting must use the same gap, or a
// title sized to fit would still be cut.
const int kPictureGap = 4;

QStyleOptionHeader::SortIndicator sortIndicatorOf(const ListColumn& column)
{
    // If both sort flags are set, the up arrow wins.
    return (column.format & HDF_SORTUP)     ? QStyleOptionHeader::SortUp
           : (column.format & HDF_SORTDOWN) ? QStyleOptionHeader::SortDown
                                            : QStyleOptionHeader::None;
}

} // namespace

ListHeaderView::ListHeaderView(ListViewWidget* list) : QHeaderView(Qt::Horizontal, list), m_list(list)
{
    connect(this, &QHeaderView::sectionClicked, this, [this](int logical) { itemClicked(logical); });
}

ListViewModel* ListHeaderView::listModel() const
{
    return m_list->listModel();
}

QRect ListHeaderView::itemRect(int logical) const
{
    if (logical < 0 || logical >= count())
        return {};
    // The position follows the header's scrolling: with sections of 100 and 80 pixels scrolled by
    // 30, item 1 starts at 70.
    return QRect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
}

int ListHeaderView::hitTest(QPoint point, unsigned* flags) const
{
    unsigned f = 0;
    // Outside flags combine, so the point (-1, -1) gives HHT_ABOVE and HHT_TOLEFT together. The
    // item is looked up only when none is set.
    if (point.y() < 0)
        f |= HHT_ABOVE;
    if (point.y() >= height())
        f |= HHT_BELOW;
    if (point.x() < 0)
        f |= HHT_TOLEFT;
    if (point.x() >= width())
        f |= HHT_TORIGHT;
    int item = -1;
    if (!f) {
        item = logicalIndexAt(point.x());
        if (item < 0) {
            f = HHT_NOWHERE;
        } else {
            QRect r = itemRect(item);
            // The last four pixels of an item count as its divider: for an item at 0 that is 100
            // wide, right() is 99, so x from 96 to 99 hits the divider.
            f = point.x() > r.right() - 4 ? HHT_ONDIVIDER : HHT_ONHEADER;
        }
    }
    if (flags)
        *flags = f;
    return item;
}

void ListHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const ListColumn* column = listModel()->column(logicalIndex);
    if (!rect.isValid() || !column) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    // With text and icon cleared, the style draws just the background and the sort arrow.
    // Otherwise the title would appear twice, since it is drawn by hand below.
    opt.text.clear();
    opt.icon = QIcon();
    opt.sortIndicator = sortIndicatorOf(*column);
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);

    // The text and the picture beside it are aligned together.
    QRect label;
    const QString shown = shownTitle(logicalIndex, rect, &label);
    const QPixmap picture = itemPicture(*column, m_list->headerImages());
    const QSize pictureSize = picture.isNull() ? QSize(0, 0) : picture.deviceIndependentSize().toSize();
    // The gap depends on the column's full text, as in shownTitle, not on the elided text, so both
    // reserve the same space.
    const int gap = picture.isNull() || column->text.empty() ? 0 : kPictureGap;
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(shown);
    const int total = textWidth + gap + pictureSize.width();
    int x = label.left();
    // right() is left + width - 1, hence the + 1. For a label at 4 that is 100 wide and a total of
    // 60, right alignment gives x = 44 and centring gives 24. The max keeps contents that are too
    // wide starting at the label's left edge.
    if ((column->format & HDF_JUSTIFYMASK) == HDF_RIGHT)
        x = std::max(label.left(), label.right() + 1 - total);
    else if ((column->format & HDF_JUSTIFYMASK) == HDF_CENTER)
        x = std::max(label.left(), label.left() + (label.width() - total) / 2);
    const bool pictureRight = (column->format & HDF_BITMAP_ON_RIGHT) != 0;
    const int textX = pictureRight ? x : x + pictureSize.width() + gap;
    const int pictureX = pictureRight ? x + textWidth + gap : x;

    // The clip keeps a picture wider than the item from painting over its neighbours; restore()
    // removes it.
    painter->setClipRect(rect);
    if (!picture.isNull())
        painter->drawPixmap(QPoint(pictureX, label.top() + (label.height() - pictureSize.height()) / 2),
                            picture);
    if (!shown.isEmpty()) {
        painter->setPen(
            opt.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // The text is already elided and positioned, so it is drawn left-aligned in its own box
        // whatever the column's alignment.
        painter->drawText(QRect(textX, label.top(), textWidth + 1, label.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QString ListHeaderView::shownTitle(int logical, const QRect& rect, QRect* label) const
{
    const ListColumn* column = listModel()->column(logical);
    if (!column)
        return {};
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logical);
    opt.rect = rect;
    // The arrow is set before asking for the label area, because a style may take the arrow's room
    // out of it.
    opt.sortIndicator = sortIndicatorOf(*column);
    const QRect area = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    if (label)
        *label = area;
    const QPixmap picture = itemPicture(*column, m_list->headerImages());
    const QString text = QString::fromStdString(column->text);
    const int pictureWidth = picture.isNull() ? 0 : picture.deviceIndependentSize().toSize().width();
    const int gap = picture.isNull() || text.isEmpty() ? 0 : kPictureGap;
    // A label 100 wide with a 16 pixel picture leaves 80 for the text. A picture wider than the
    // label leaves 0, not a negative width.
    return QFontMetrics(font()).elidedText(text, Qt::ElideRight,
                                           std::max(0, area.width() - pictureWidth - gap));
}

int ListHeaderView::titleWidth(const QString& text, int pictureWidth) const
{
    // The label area is the item less its margins on both sides.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int gap = pictureWidth > 0 && !text.isEmpty() ? kPictureGap : 0;
    // The text's advance is fractional; eliding compares the fraction, so round up.
    const int textWidth = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    // With a margin of 4, a text advance of 40.3 and a 16 pixel picture, this is 8 + 41 + 4 + 16 =
    // 69.
    return margins + textWidth + gap + pictureWidth;
}

bool ListHeaderView::titleCut(int logical) const
{
    const ListColumn* column = listModel()->column(logical);
    // The text counts as cut when eliding it at the present width changes it. A missing column is
    // never cut.
    return column && shownTitle(logical, itemRect(logical)) != QString::fromStdString(column->text);
}

QSize ListHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (const ListColumn* column = listModel()->column(logicalIndex)) {
        const QPixmap picture = itemPicture(*column, m_list->headerImages());
        if (!picture.isNull()) {
            const QSize p = picture.deviceIndependentSize().toSize();
            size.rwidth() += p.width() + kPictureGap;
            // The picture gets 4 spare pixels of height, so one 16 high needs an item at least 20
            // high.
            size.setHeight(std::max(size.height(), p.height() + 4));
        }
    }
    return size;
}

bool ListHeaderView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A title that does not fit shows whole as the item's tooltip.
        auto* help = static_cast<QHelpEvent*>(event);
        const int logical = logicalIndexAt(help->pos());
        const ListColumn* column = listModel()->column(logical);
        if (column && titleCut(logical))
            QToolTip::showText(help->globalPos(), QString::fromStdString(column->text), this,
                               itemRect(logical));
        else
            QToolTip::hideText();
        // Reporting the event as handled keeps the base class from showing a tooltip of its own.
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The right button's release has sent NM_RCLICK and, unless that was answered, WM_CONTEXTMENU.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Qt finishes with the release before any handler runs. Afterwards just the local result
        // is used, so nothing here depends on the view once the handlers return.
        bool result = QHeaderView::viewportEvent(event);
        QtCallbackScope scope;
        atQtBoundary([&] { rightClicked(global); });
        return result;
    }
    return QHeaderView::viewportEvent(event);
}

void ListHeaderView::itemClicked(int logical)
{
    QtCallbackScope scope;
    atQtBoundary([&] {
        HWND header = m_list->headerHandle();
        if (!header)
            return;
        NMHEADER nm{};
        nm.hdr = NMHDR{header, 0, HDN_ITEMCLICK};
        nm.iItem = logical;
        nm.iButton = 0;
        // SendMessage returns after the handler has finished, so the record can live on the stack.
        SendMessage(m_list->hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    });
}

void ListHeaderView::rightClicked(QPoint globalPosition)
{
    HWND header = m_list->headerHandle();
    if (!header)
        return;
    NMHDR nm{header, 0, NM_RCLICK};
    LRESULT answer = SendMessage(m_list->hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    // A nonzero answer means the click was dealt with and no context menu is asked for. The
    // handler may also have destroyed the header, hence the IsWindow check.
    if (answer == 0 && IsWindow(header))
        SendMessage(header, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header),
                    MAKELPARAM(static_cast<WORD>(static_cast<short>(globalPosition.x())),
                               static_cast<WORD>(static_cast<short>(globalPosition.y()))));
}
