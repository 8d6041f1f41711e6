#include "BridgedWidget.h"

#include "Dispatch.h"
#include "PaintHooks.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <vector>

namespace {

struct PaintingWidget
{
    QWidget* widget;
    HDC hdc;
};
// Paints in progress on this thread, innermost last. An entry lives only while translate handles
// the Paint event that pushed it.
thread_local std::vector<PaintingWidget> t_painting;

// Packs x into the low word and y into the high word. The cast through short keeps negative
// coordinates as 16-bit two's complement: (-5, 10) becomes 0x000AFFFB, so a reader has to
// sign-extend each half.
LPARAM pointParam(QPoint p)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x())),
                      static_cast<WORD>(static_cast<short>(p.y())));
}

// Builds the MK_ flags from the buttons and modifiers held, not from the button that caused the
// event. On a release, Qt has already dropped the released button from that set.
WPARAM mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// Returns 0 when the event has no counterpart, for example a press of a side button; translate
// then leaves the event to Qt. Without doubleClicks, the second press of a double click is
// reported as a plain button-down.
UINT mouseMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks)
{
    switch (type) {
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        bool dbl = type == QEvent::MouseButtonDblClick && doubleClicks;
        if (button == Qt::LeftButton)
            return dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        if (button == Qt::RightButton)
            return dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        if (button == Qt::MiddleButton)
            return WM_MBUTTONDOWN;
        return 0;
    }
    case QEvent::MouseButtonRelease:
        if (button == Qt::LeftButton)
            return WM_LBUTTONUP;
        if (button == Qt::RightButton)
            return WM_RBUTTONUP;
        if (button == Qt::MiddleButton)
            return WM_MBUTTONUP;
        return 0;
    default:
        return 0;
    }
}

// Letters and digits map onto their ASCII codes, so Key_C gives 'A' + 2 = 'C'. The ranges are
// tested first because they rely on both key sets being contiguous there.
int virtualKey(const QKeyEvent* e)
{
    int key = e->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is the same key as Tab.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Menu:
        return VK_APPS;
    default:
        return key & 0xFF;
    }
}

// Keys that type something: Win32 sends WM_CHAR for them (Delete and the cursor keys type nothing).
bool typesText(const QKeyEvent* e, int vk)
{
    if (e->text().isEmpty())
        return false;
    switch (vk) {
    case VK_DELETE:
    case VK_INSERT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return false;
    default:
        // Delete can carry the character 0x7F as its text, which is not typing. Other control
        // characters, such as the one from Backspace, do count and lead to a WM_CHAR.
        return e->text().at(0).unicode() != 0x7F;
    }
}

// Packs a repeat count of 1, the scan code in bits 16 to 23, "was already down" in bit 30 and "is
// being released" in bit 31. Scan code 0x1E gives 0x001E0001 on the first press, 0x401E0001 on a
// repeat and 0xC01E0001 on release.
LPARAM keyParam(const QKeyEvent* e, bool release)
{
    DWORD lp = 1 | ((e->nativeScanCode() & 0xFF) << 16);
    if (e->isAutoRepeat() || release)
        lp |= 1u << 30;
    if (release)
        lp |= 1u << 31;
    return static_cast<LPARAM>(lp);
}

// A notification-like event: the window procedure hears about it, Qt always does its part.
bool notify(EventFrame& f, UINT message, WPARAM wParam, LPARAM lParam)
{
    dispatchForEvent(f, message, wParam, lParam);
    runQtDefault(f);
    return f.defaultResult;
}

// An input-like event: when the window procedure handles it without passing it on, Qt does
// nothing and the event counts as accepted.
bool input(EventFrame& f, UINT message, WPARAM wParam, LPARAM lParam)
{
    dispatchForEvent(f, message, wParam, lParam);
    if (!f.defaultRan) {
        // An ignored key or mouse event would travel on to the parent widget, so a message that
        // was dealt with here has to be marked accepted.
        f.event->accept();
        return true;
    }
    return f.defaultResult;
}

// Ends the drag that beginCaptionMove started. The grab is released only if this widget still
// holds it, since another widget may have taken it over meanwhile.
void finishCaptionDrag(WindowRecord& rec, QWidget* w)
{
    rec.dragging = false;
    if (QWidget::mouseGrabber() == w)
        w->releaseMouse();
}

void finishGripResize(WindowRecord& rec, QWidget* w)
{
    rec.sizing = false;
    if (QWidget::mouseGrabber() == w)
        w->releaseMouse();
}

bool translate(WindowRecord& rec, QWidget* w, QEvent* e, bool (*def)(void*, QEvent*), void* ctx)
{
    EventFrame f;
    f.hwnd = rec.hwnd;
    f.widget = w;
    f.event = e;
    f.qtDefault = def;
    f.context = ctx;
    bool topLevel = w->isWindow();

    switch (e->type()) {
    case QEvent::Paint: {
        PaintDcHooks& hooks = paintDcHooks();
        HDC hdc = hooks.begin ? hooks.begin(w) : nullptr;
        t_painting.push_back({w, hdc});
        struct EndPaint
        {
            HDC hdc;
            ~EndPaint()
            {
                t_painting.pop_back();
                if (hdc && paintDcHooks().end)
                    paintDcHooks().end(hdc);
            }
        } endPaint{hdc};
        EventFrame erase = f;
        erase.qtDefault = nullptr;
        dispatchForEvent(erase, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        rec.updatePending = false;
        rec.updateRect = RECT{0, 0, 0, 0};
        dispatchForEvent(f, WM_PAINT, 0, 0);
        if (topLevel)
            clearOutsideWindowRegion(w);
        return f.defaultRan ? f.defaultResult : true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (rec.dragging) {
            if (e->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton))
                w->move(me->globalPosition().toPoint() - rec.dragOffset);
            else if (e->type() == QEvent::MouseButtonRelease || !(me->buttons() & Qt::LeftButton))
                finishCaptionDrag(rec, w);
            return true;
        }
        if (rec.sizing) {
            if (e->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
                // resize() keeps to the minimum and maximum sizes that WM_GETMINMAXINFO gave.
                const QPoint moved = me->globalPosition().toPoint() - rec.sizeOrigin;
                w->resize(rec.sizeStart.width() + moved.x(), rec.sizeStart.height() + moved.y());
            } else if (e->type() == QEvent::MouseButtonRelease || !(me->buttons() & Qt::LeftButton)) {
                finishGripResize(rec, w);
            }
            return true;
        }
        bool dblClicks = rec.windowClass && (rec.windowClass->style & CS_DBLCLKS);
        UINT msg = mouseMessage(e->type(), me->button(), dblClicks);
        if (!msg)
            return def(ctx, e);
        return input(f, msg, mouseKeys(me->buttons(), me->modifiers()), pointParam(me->position().toPoint()));
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        int vk = virtualKey(ke);
        bool text = typesText(ke, vk);
        LPARAM lp = keyParam(ke, false);
        f.deferDefault = text;
        dispatchForEvent(f, WM_KEYDOWN, static_cast<WPARAM>(vk), lp);
        if (!f.defaultRequested) {
            e->accept();
            return true;
        }
        if (!text)
            return f.defaultRan ? f.defaultResult : true;
        f.deferDefault = false;
        QString chars = ke->text();
        for (uint cp : chars.toUcs4())
            dispatchForEvent(f, WM_CHAR, static_cast<WPARAM>(cp), lp);
        if (!f.defaultRan) {
            e->accept();
            return true;
        }
        return f.defaultResult;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        return input(f, WM_KEYUP, static_cast<WPARAM>(virtualKey(ke)), keyParam(ke, true));
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto* fe = static_cast<QFocusEvent*>(e);
        if (fe->reason() == Qt::PopupFocusReason)
            return def(ctx, e);
        bool in = e->type() == QEvent::FocusIn;
        HWND other = in ? nullptr : handleFromWidget(QApplication::focusWidget());
        return notify(f, in ? WM_SETFOCUS : WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
    }
    case QEvent::Show:
    case QEvent::Hide:
        if (!topLevel || rec.destroying)
            return def(ctx, e);
        settleFrame(rec);
        if (e->type() == QEvent::Show && rec.pendingWindowSize.isValid()) {
            // A frame that the program draws itself (Wayland's) is known only once the show is
            // done; one that a window manager adds comes with a later move.
            QTimer::singleShot(0, w, [hwnd = rec.hwnd] {
                if (std::shared_ptr<WindowRecord> r = findWindow(hwnd, false))
                    settleFrame(*r);
            });
        }
        return notify(f, WM_SHOWWINDOW, e->type() == QEvent::Show ? TRUE : FALSE, 0);
    case QEvent::Move: {
        if (topLevel)
            settleFrame(rec);
        QPoint origin = topLevel ? w->geometry().topLeft() : w->pos();
        return notify(f, WM_MOVE, 0, pointParam(origin));
    }
    case QEvent::Resize: {
        WPARAM type = w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        QSize s = w->size();
        return notify(f, WM_SIZE, type,
                      MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
    }
    case QEvent::Close: {
        if (!topLevel)
            return def(ctx, e);
        // Closing is the window procedure's business: SC_CLOSE becomes WM_CLOSE, which destroys the
        // window (or, for a dialog, becomes IDCANCEL). Qt never closes the widget by itself.
        e->ignore();
        EventFrame sys = f;
        sys.qtDefault = nullptr;
        QPoint p = QCursor::pos();
        dispatchForEvent(sys, WM_SYSCOMMAND, SC_CLOSE, pointParam(p));
        return true;
    }
    case QEvent::WindowStateChange: {
        if (!topLevel)
            return def(ctx, e);
        const Qt::WindowStates relevant = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
        Qt::WindowStates now = w->windowState() & relevant;
        Qt::WindowStates before = Qt::WindowStates::fromInt(rec.knownState);
        rec.knownState = now.toInt();
        // Changes the platform made itself, and the window system's echoes of them, are no news.
        if (rec.stateChangeGuard > 0 || now == before)
            return def(ctx, e);
        WPARAM command = 0;
        if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
            command = SC_MINIMIZE;
        else if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            command = SC_MAXIMIZE;
        else if ((before & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
                 !(now & (Qt::WindowMinimized | Qt::WindowMaximized)))
            command = SC_RESTORE;
        if (!command)
            return def(ctx, e);
        // The window manager has already changed the state; the window procedure decides whether it
        // stays so. A procedure that keeps the command from the default (the main dialog hides
        // itself on SC_MINIMIZE) gets the old state back.
        dispatchForEvent(f, WM_SYSCOMMAND, command, pointParam(QCursor::pos()));
        bool keep = f.defaultRequested;
        runQtDefault(f);
        if (!keep) {
            // From now on the old state is the window's, so that the window system's reports of
            // the refused change (a withdrawn window is reported unminimised) are no news.
            rec.knownState = before.toInt();
            HWND hwnd = rec.hwnd;
            QMetaObject::invokeMethod(
                w,
                [hwnd, before] {
                    std::shared_ptr<WindowRecord> r = findWindow(hwnd, false);
                    if (!r || !r->widget)
                        return;
                    ++r->stateChangeGuard;
                    if (r->widget->isVisible()) {
                        r->widget->setWindowState(before);
                    } else {
                        // The procedure hid the window instead. Undoing a minimise through the
                        // window system maps the window again, which would leave a frame on
                        // the screen that nothing draws; only the widget's state goes back, and
                        // the native window gets it when the window is shown (ShowWindow).
                        r->widget->overrideWindowState(before);
                    }
                    r->knownState = before.toInt();
                    --r->stateChangeGuard;
                },
                Qt::QueuedConnection);
        }
        return f.defaultResult;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (!topLevel)
            return def(ctx, e);
        if (e->type() == QEvent::WindowActivate && !IsWindowEnabled(rec.hwnd)) {
            // The window manager activated a disabled window (a click on it, or mapping it again)
            // while it owns a modal dialog: the dialog comes back above it and takes the
            // activation, once this event is through.
            HWND owner = rec.hwnd;
            QTimer::singleShot(0, w, [owner] {
                if (IsWindowEnabled(owner))
                    return;
                if (HWND owned = raiseOwnedWindows(owner))
                    SetForegroundWindow(owned);
            });
        }
        return notify(f, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        return input(f, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(rec.hwnd), pointParam(ce->globalPos()));
    }
    default:
        return def(ctx, e);
    }
}

// Lists the same types as the cases in translate. A type added there has to be added here too, or
// bridgeEvent hands it to Qt before translate is reached.
bool isTranslated(QEvent::Type type)
{
    switch (type) {
    case QEvent::Paint:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Close:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

// Entry point for a widget's events. Qt handles the event alone if its type is not translated, the
// widget has no record, the window is being destroyed, or the record belongs to another thread.
bool bridgeEvent(QWidget* widget, QEvent* event, bool (*qtDefault)(void*, QEvent*), void* context)
{
    HWND hwnd = isTranslated(event->type()) ? ownHandleOfWidget(widget) : nullptr;
    // This shared pointer keeps the record alive until translate returns, even if the procedure
    // destroys the window during a message.
    std::shared_ptr<WindowRecord> record = hwnd ? findWindow(hwnd, false) : nullptr;
    if (!record || record->destroying || record->thread != std::this_thread::get_id())
        return qtDefault(context, event);
    QtCallbackScope scope;
    bool result = true;
    // If the boundary reports failure, the event counts as consumed and Qt's handler is not
    // started from here.
    if (!atQtBoundary([&] { result = translate(*record, widget, event, qtDefault, context); })) {
        event->accept();
        return true;
    }
    return result;
}

// One shared instance, created on first use. Either hook may be unset: without begin, painting
// goes on with a null context.
PaintDcHooks& paintDcHooks()
{
    static PaintDcHooks hooks;
    return hooks;
}

// Searches from the innermost paint outwards. Null means that the widget is not being painted on
// this thread, or that its paint got no context.
HDC currentPaintDc(QWidget* widget)
{
    for (auto it = t_painting.rbegin(); it != t_painting.rend(); ++it)
        if (it->widget == widget)
            return it->hdc;
    return nullptr;
}

// Starts moving `hwnd`'s top-level window with the mouse, as a press on its caption would.
void beginCaptionMove(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    if (!rec || !rec->widget)
        return;
    QWidget* top = rec->widget->window();
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return; // the button is up again: there is nothing to drag
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return;
    // No window manager that moves windows for us: follow the mouse ourselves until release.
    std::shared_ptr<WindowRecord> topRec = findWindow(ownHandleOfWidget(top), false);
    // Without a record, bridgeEvent would leave the mouse events to Qt, and nothing would move the
    // window or release the grab.
    if (!topRec)
        return;
    topRec->dragging = true;
    // Measured from the frame's corner because move() places a top-level window by its frame.
    topRec->dragOffset = QCursor::pos() - top->frameGeometry().topLeft();
    // The grab sends mouse events to the top-level widget even when the cursor is over a child or
    // outside, so they arrive with the record that has dragging set.
    top->grabMouse();
}

namespace {

// The top-level window record whose grip `clientPoint` (in `hwnd`'s client coordinates) is on.
std::shared_ptr<WindowRecord> gripWindow(HWND hwnd, POINT clientPoint)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    if (!rec || !rec->widget || !rec->widget->isWindow() || !(rec->style.load() & WS_THICKFRAME) ||
        rec->widget->isMaximized() || rec->widget->isMinimized())
        return nullptr;
    const QSize client = rec->widget->size();
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    const int height = GetSystemMetrics(SM_CYVSCROLL);
    const bool on = clientPoint.x >= client.width() - width && clientPoint.x < client.width() &&
                    clientPoint.y >= client.height() - height && clientPoint.y < client.height();
    return on ? rec : nullptr;
}

} // namespace

bool beginGripResize(HWND hwnd, POINT clientPoint)
{
    std::shared_ptr<WindowRecord> rec = gripWindow(hwnd, clientPoint);
    if (!rec)
        return false;
    QWidget* top = rec->widget.data();
    if (QWindow* handle = top->windowHandle();
        handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge))
        return true;
    // No window manager that sizes windows for us: follow the mouse ourselves until release.
    rec->sizing = true;
    rec->sizeOrigin = top->mapToGlobal(QPoint(clientPoint.x, clientPoint.y));
    rec->sizeStart = top->size();
    top->grabMouse();
    return true;
}

void trackGripCursor(HWND hwnd, POINT clientPoint)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    if (!rec || !rec->widget)
        return;
    const bool on = gripWindow(hwnd, clientPoint) != nullptr;
    if (on && !rec->gripCursor) {
        rec->widget->setCursor(Qt::SizeFDiagCursor);
        rec->gripCursor = true;
    } else if (!on && rec->gripCursor) {
        rec->widget->unsetCursor();
        rec->gripCursor = false;
    }
}
