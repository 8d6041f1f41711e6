/*
 * Sends a mouse drag to a list's header and reads what the list tells about its titles and cells.
 * The drag goes to the widget as press, moves and release; the queries find the list through its
 * window record and give FALSE or an empty string when the handle is not a list's.
 */
#include "platform/ListViewTestInput.h"

#include "Dispatch.h"
#include "ListHeaderView.h"
#include "ListViewWidget.h"
#include "WindowRecord.h"
#include "WindowTable.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>

BOOL SendHeaderDrag(HWND header, POINT from, POINT to)
{
    QWidget* widget = widgetFromHandle(header);
    if (!widget)
        return FALSE;
    // A header view takes its mouse events on its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    QWidget* surface = area ? area->viewport() : widget;
    // The caller's points are relative to the header widget, while the events need the viewport's
    // coordinates.
    const QPoint start = surface->mapFrom(widget, QPoint(from.x, from.y));
    const QPoint end = surface->mapFrom(widget, QPoint(to.x, to.y));
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(surface->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
        // Called after each event, so an exception that leaves it ends the drag before the next
        // event is sent.
        rethrowPendingException();
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Several steps, so that the drag passes the start distance before it reaches its end.
    const int steps = 8;
    // Step 8 lands exactly on `end`; a drag of 40 pixels moves by 5 each time.
    for (int step = 1; step <= steps; ++step)
        send(QEvent::MouseMove, start + (end - start) * step / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    return TRUE;
}

namespace {

ListViewWidget* listView(HWND list)
{
    std::shared_ptr<WindowRecord> rec = findWindow(list, false);
    return rec ? dynamic_cast<ListViewWidget*>(rec->widget.data()) : nullptr;
}

} // namespace

BOOL IsListHeaderTitleCut(HWND list, int column)
{
    ListViewWidget* view = listView(list);
    return view && view->listHeader()->titleCut(column) ? TRUE : FALSE;
}

std::string GetListCellToolTip(HWND list, int row, int column)
{
    ListViewWidget* view = listView(list);
    return view ? view->cellToolTip(row, column).toStdString() : std::string();
}

std::string GetListCellAccessibleName(HWND list, int row, int column)
{
    ListViewWidget* view = listView(list);
    const ListRow* r = view ? view->listModel()->row(row) : nullptr;
    // A row the model does not have gives an empty name.
    return r ? view->listModel()->accessibleText(*r, column).toStdString() : std::string();
}
