/*
 * Plays a key, click, drag, close or minimise on a window by building Qt events and sending them
 * to the widget behind the handle. widgetOf turns the handle into a widget, and deliver runs the
 * handlers to their end before it returns. A handler may destroy the window, so actions of several
 * steps look the handle up again between events; when it is gone they skip the rest and still
 * answer TRUE, since the input did arrive.
 */
#include "platform/TestInput.h"

#include "Dispatch.h"
#include "WindowRecord.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Takes letters by their upper-case code: 'C' is 'A' + 2 and becomes Key_A + 2, Key_C. A
// lower-case code would mean another key, as 'p' is 0x70, the value of VK_F1.
Qt::Key qtKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
    if (vk >= VK_F1 && vk <= VK_F12)
        return static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    switch (vk) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_INSERT:
        return Qt::Key_Insert;
    default:
        return Qt::Key_unknown;
    }
}

QWidget* widgetOf(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    return rec ? rec->widget.data() : nullptr;
}

void deliver(QWidget* w, QEvent* e)
{
    // sendEvent returns after the handlers have run, so an exception kept back during Qt's
    // delivery can be raised here, outside Qt's event code.
    QApplication::sendEvent(w, e);
    rethrowPendingException();
}

} // namespace

BOOL SendKeyInput(HWND hwnd, int vk, const char* text)
{
    QWidget* w = widgetOf(hwnd);
    if (!w)
        return FALSE;
    QString t = text ? QString::fromUtf8(text) : QString();
    QKeyEvent press(QEvent::KeyPress, qtKey(vk), Qt::NoModifier, t);
    deliver(w, &press);
    // The press alone can close the window, as Escape does in many dialogs, and `w` would then
    // point to a dead widget.
    if (!widgetOf(hwnd))
        return TRUE;
    QKeyEvent release(QEvent::KeyRelease, qtKey(vk), Qt::NoModifier, t);
    deliver(w, &release);
    return TRUE;
}

BOOL SendTextInput(HWND hwnd, const char* text)
{
    if (!text)
        return FALSE;
    for (QChar c : QString::fromUtf8(text)) {
        // A letter's virtual key is its upper-case code, so "a" goes as 0x41 with the text "a".
        // Punctuation goes as 0, which qtKey makes Key_unknown, and is carried by its text alone.
        int vk = c.isLetter()            ? c.toUpper().unicode()
                 : c.isDigit()           ? c.unicode()
                 : c == QLatin1Char(' ') ? VK_SPACE
                                         : 0;
        // Stops when the window has no widget any more; the characters before that have been
        // delivered. An empty text sends nothing and gives TRUE.
        if (!SendKeyInput(hwnd, vk, QString(c).toUtf8().constData()))
            return FALSE;
    }
    return TRUE;
}

namespace {

BOOL mouse(HWND hwnd, POINT point, bool right, bool release, bool twice = false)
{
    QWidget* w = widgetOf(hwnd);
    if (!w)
        return FALSE;
    QPointF local(point.x, point.y);
    QPointF global = w->mapToGlobal(local);
    Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    // Deliver to the widget actually under the point, as the window system would.
    QWidget* target = w->childAt(point.x, point.y);
    // childAt gives null where no child lies under the point, and the window itself is the target
    // then.
    if (!target)
        target = w;
    // Goes through screen coordinates because the child counts from its own corner: for a child at
    // (10, 20), the point (15, 25) becomes (5, 5).
    QPointF targetLocal = target->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, targetLocal, global, button, button, Qt::NoModifier);
    deliver(target, &press);
    if (release && widgetOf(hwnd)) {
        QMouseEvent up(QEvent::MouseButtonRelease, targetLocal, global, button, Qt::NoButton, Qt::NoModifier);
        deliver(target, &up);
    }
    // The second press is a double-click event in place of a plain press, so the whole order is
    // press, release, double click, release.
    if (twice && widgetOf(hwnd)) {
        QMouseEvent again(QEvent::MouseButtonDblClick, targetLocal, global, button, button, Qt::NoModifier);
        deliver(target, &again);
        if (widgetOf(hwnd)) {
            QMouseEvent up(QEvent::MouseButtonRelease, targetLocal, global, button, Qt::NoButton,
                           Qt::NoModifier);
            deliver(target, &up);
        }
    }
    return TRUE;
}

} // namespace

BOOL SendMouseClick(HWND hwnd, POINT point, BOOL rightButton)
{
    return mouse(hwnd, point, rightButton, true);
}
BOOL SendMouseDown(HWND hwnd, POINT point)
{
    return mouse(hwnd, point, false, false);
}
BOOL SendMouseDrag(HWND hwnd, POINT from, POINT to)
{
    QWidget* w = widgetOf(hwnd);
    if (!w || !mouse(hwnd, from, false, false))
        return FALSE;
    if (!widgetOf(hwnd))
        return TRUE;
    const QPointF global = w->mapToGlobal(QPointF(to.x, to.y));
    // Looked up after the press, whose handler may have grabbed the mouse. A grabber gets the move
    // even when `to` lies outside it.
    QWidget* target = QWidget::mouseGrabber();
    if (!target) {
        target = w->childAt(to.x, to.y);
        if (!target)
            target = w;
    }
    const QPointF local = target->mapFromGlobal(global);
    // No button changes during a move, so the button is NoButton, while the held left button
    // stands in the button state.
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    deliver(target, &move);
    if (!widgetOf(hwnd))
        return TRUE;
    // Asked again because the move's handler may have taken or given up the grab.
    QWidget* releaseTarget = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : target;
    QMouseEvent up(QEvent::MouseButtonRelease, releaseTarget->mapFromGlobal(global), global, Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    deliver(releaseTarget, &up);
    return TRUE;
}

BOOL SendMouseDoubleClick(HWND hwnd, POINT point, BOOL rightButton)
{
    return mouse(hwnd, point, rightButton, true, true);
}

BOOL SendCloseRequest(HWND hwnd)
{
    QWidget* w = widgetOf(hwnd);
    if (!w || !w->isWindow())
        return FALSE;
    QCloseEvent e;
    // A close event starts out accepted; here a handler has to accept it. The outcome is not read:
    // TRUE means that the request was delivered, not that the window closed.
    e.setAccepted(false);
    deliver(w, &e);
    return TRUE;
}

BOOL SendMinimizeRequest(HWND hwnd)
{
    QWidget* w = widgetOf(hwnd);
    if (!w || !w->isWindow())
        return FALSE;
    // The window manager changes the native window's state and tells the program afterwards.
    w->winId();
    // winId() has created the native window; without it windowHandle() could be null for a widget
    // that was never shown.
    QWindow* window = w->windowHandle();
    if (!window)
        return FALSE;
    // Adds the minimised state to the others, so that a maximised window keeps that state too.
    window->setWindowStates(window->windowStates() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    rethrowPendingException();
    return TRUE;
}
