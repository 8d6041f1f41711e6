#pragma once
// The column header of a list view as a Qt header view: it draws each item as the header control
// does (text, bitmap or image left or right of the text, sort arrow, alignment), and tells the
// list view about the user's clicks (HDN_ITEMCLICK) and right clicks (NM_RCLICK). Its window
// handle is made by ListViewWidget::headerHandle. Private to src/platform.

#include <QHeaderView>

class ListViewWidget;
class ListViewModel;

class ListHeaderView : public QHeaderView
{
public:
    explicit ListHeaderView(ListViewWidget* list);

    ListViewWidget* listView() const { return m_list; }

    // Item rectangle and hit test in the header's own coordinates.
    QRect itemRect(int logical) const;
    int hitTest(QPoint point, unsigned* flags) const;
    // The width that shows the item's text and pictures.
    int preferredWidth(int logical) const { return sectionSizeFromContents(logical).width(); }
    // The width at which an item shows `text` whole, with a picture of `pictureWidth` beside it
    // (0: none).
    int titleWidth(const QString& text, int pictureWidth) const;
    // Whether the item's text is cut (shown with an ellipsis) at its present width.
    bool titleCut(int logical) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;

private:
    // The text as the item shows it in `rect` (elided when it does not fit) and its label area.
    QString shownTitle(int logical, const QRect& rect, QRect* label = nullptr) const;
    ListViewModel* listModel() const;
    void itemClicked(int logical);
    void rightClicked(QPoint globalPosition);

    ListViewWidget* m_list;
};
