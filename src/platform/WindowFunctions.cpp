/*
 * Carries out Win32 window calls on the window records and their Qt widgets: relations, state,
 * text, focus, geometry, painting, input and dialog helpers. A call typically finds the record,
 * updates its style or fields and then the widget; a record without a widget is accepted in most
 * places. Text and button state go through SendMessage, so the control's own procedure answers.
 * Win32 window sizes include the frame while Qt's do not, so frameMargins measures the frame, a
 * remembered frame stands in until the real one comes, and settleFrame corrects the size
 * afterwards. The active window is remembered per thread and used when Qt reports none.
 */
#include "DesktopTraits.h"
#include "Dispatch.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD ERROR_INVALID_INDEX = 1413;

// A top-level handle in the usual case, or null. It can outlive its window, so read it through
// lastActiveWindow, which clears a dead handle.
thread_local HWND t_active = nullptr;

// RECT's right and bottom lie one past the last pixel, unlike QRect::right(): x = 10 with width
// 100 gives right = 110, where QRect says 109.
RECT toRect(const QRect& r)
{
    return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Makes the desktop's record on the first call and returns the same one from then on. The shared
// pointer is allocated and not freed, so the record stays valid while static objects are destroyed
// at exit.
std::shared_ptr<WindowRecord> desktopRecord()
{
    static std::shared_ptr<WindowRecord>* desktop = [] {
        auto rec = std::make_shared<WindowRecord>();
        rec->className = "#32769";
        rec->isDesktop = true;
        rec->messageOnly = true;
        rec->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        rec->thread = std::this_thread::get_id();
        addWindow(rec);
        return new std::shared_ptr<WindowRecord>(rec);
    }();
    return *desktop;
}

RECT desktopRect()
{
    if (!ensureApplication() || !QGuiApplication::primaryScreen())
        return RECT{0, 0, 0, 0};
    // The virtual geometry spans the screens of the virtual desktop, so its left and top need not
    // be 0.
    return toRect(QGuiApplication::primaryScreen()->virtualGeometry());
}

QWidget* widgetOf(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    return rec ? rec->widget.data() : nullptr;
}

// Climbs from a child to the window without WS_CHILD. If a parent is gone, the climb stops at the
// last window found; a dead handle gives null.
HWND topLevelOf(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    while (rec && (rec->style.load() & WS_CHILD)) {
        std::shared_ptr<WindowRecord> parent = findWindow(rec->parent.load(), false);
        if (!parent)
            break;
        rec = parent;
    }
    return rec ? rec->hwnd : nullptr;
}

} // namespace

// ---- Helpers shared in the platform -----------------------------------------------------------------

HWND lastActiveWindow()
{
    if (t_active && !findWindow(t_active, false))
        t_active = nullptr;
    return t_active;
}

void noteActiveWindow(HWND hwnd)
{
    // Callers may pass a control; what is stored is its top-level window.
    t_active = hwnd ? topLevelOf(hwnd) : nullptr;
}

namespace {

// The frame that the window manager gave the last decorated window it framed. A decorated window
// that has not been framed yet is taken to get the same, so that its window rectangle, and the
// sizes asked of it, count the frame before it shows, as they do once it has. Empty until the
// first decorated window is framed, and on window systems that frame nothing.
QMargins g_decoratedFrame;

bool decorated(const QWidget* w)
{
    return !(w->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

// Measures the frame as the distance between client and frame rectangles. Client (10,40) of 100 x
// 50 in a frame (8,10) of 104 x 82 gives left 2, top 30, right 2, bottom 2. Children, null and
// unframed windows give zeros. A real frame is also stored in g_decoratedFrame, so measuring has a
// lasting effect.
void frameMargins(const QWidget* w, int& left, int& top, int& right, int& bottom)
{
    left = top = right = bottom = 0;
    if (!w || !w->isWindow())
        return;
    QRect g = w->geometry();
    QRect f = w->frameGeometry();
    left = g.left() - f.left();
    top = g.top() - f.top();
    right = f.right() - g.right();
    bottom = f.bottom() - g.bottom();
    if ((left || top || right || bottom) && decorated(w))
        g_decoratedFrame = QMargins(left, top, right, bottom);
}

namespace {

// The frame of a top-level window: its own, or the one it is expected to get while a decorated
// window has none yet.
void expectedFrameMargins(const QWidget* w, int& left, int& top, int& right, int& bottom)
{
    // The window's own frame wins; the remembered one fills in when all four sides are still 0.
    frameMargins(w, left, top, right, bottom);
    if (!left && !top && !right && !bottom && w && w->isWindow() && decorated(w)) {
        left = g_decoratedFrame.left();
        top = g_decoratedFrame.top();
        right = g_decoratedFrame.right();
        bottom = g_decoratedFrame.bottom();
    }
}

bool hasFrame(const QWidget* w)
{
    int l, t, r, b;
    frameMargins(w, l, t, r, b);
    return l || t || r || b;
}

// Sizes a top-level window so that, frame included, it is `width` x `height`.
void setWindowSize(WindowRecord& rec, QWidget* w, int width, int height)
{
    int l, t, r, b;
    expectedFrameMargins(w, l, t, r, b);
    QSize client(std::max(1, width - l - r), std::max(1, height - t - b));
    // A window without WS_THICKFRAME has its minimum and maximum pinned to its size. They must be
    // moved to the new size first, or the resize would be held to the old limits.
    if (!(rec.style.load() & WS_THICKFRAME))
        w->setFixedSize(client);
    w->resize(client);
}

// The window rectangle of a top-level window: the frame's, or the size still waiting for it.
QRect outerGeometry(const WindowRecord& rec, const QWidget* w)
{
    QRect outer = w->frameGeometry();
    if (!hasFrame(w)) {
        int l, t, r, b;
        expectedFrameMargins(w, l, t, r, b);
        outer.setSize(w->size().grownBy(QMargins(l, t, r, b)));
    }
    if (rec.pendingWindowSize.isValid())
        outer.setSize(rec.pendingWindowSize);
    return outer;
}

} // namespace

// Keeps the user from resizing a window whose style has no sizing border. Children and windows
// with WS_THICKFRAME are left alone.
void applyFixedSize(WindowRecord& rec)
{
    QWidget* w = rec.widget.data();
    if (!w || !w->isWindow() || (rec.style.load() & WS_THICKFRAME))
        return;
    w->setFixedSize(w->size());
}

// Asks the window procedure for its size limits and hands them to Qt. The structure starts with
// the desktop's size as the maximum and 0 as the minimum, which stand if the procedure changes
// nothing.
void queryMinMaxInfo(WindowRecord& rec)
{
    QWidget* w = rec.widget.data();
    if (!w || !w->isWindow() || !(rec.style.load() & WS_THICKFRAME))
        return;
    RECT desk = desktopRect();
    MINMAXINFO info{};
    info.ptMaxSize = POINT{desk.right - desk.left, desk.bottom - desk.top};
    info.ptMaxTrackSize = info.ptMaxSize;
    info.ptMinTrackSize = POINT{0, 0};
    SendMessage(rec.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    int l, t, r, b;
    expectedFrameMargins(w, l, t, r, b);
    // The frame used for the conversion is remembered, so settleFrame can tell when the limits
    // have to be worked out again.
    rec.minMaxQueried = true;
    rec.minMaxFrame = QMargins(l, t, r, b);
    // The tracking sizes are window sizes; Qt's limits are client sizes.
    w->setMinimumSize(std::max(0, static_cast<int>(info.ptMinTrackSize.x) - l - r),
                      std::max(0, static_cast<int>(info.ptMinTrackSize.y) - t - b));
    if (info.ptMaxTrackSize.x > 0 && info.ptMaxTrackSize.y > 0)
        w->setMaximumSize(std::max(1, static_cast<int>(info.ptMaxTrackSize.x) - l - r),
                          std::max(1, static_cast<int>(info.ptMaxTrackSize.y) - t - b));
}

// Brings sizes set before the frame was known into line with the real frame. It does nothing for
// children, and repeated calls do no harm: the pending size is used once, and the limits are asked
// for again only when the frame differs.
void settleFrame(WindowRecord& rec)
{
    QWidget* w = rec.widget.data();
    if (!w || !w->isWindow())
        return;
    if (rec.pendingWindowSize.isValid() && hasFrame(w)) {
        const QSize wanted = rec.pendingWindowSize;
        // Cleared before the resize, because the resize can run handlers that read the window's
        // size or come back here; they must not see the old request.
        rec.pendingWindowSize = QSize();
        setWindowSize(rec, w, wanted.width(), wanted.height());
        w = rec.widget.data(); // the window's answers to its new size may have ended it
    }
    if (!rec.minMaxQueried || !w)
        return;
    int l, t, r, b;
    expectedFrameMargins(w, l, t, r, b);
    if (QMargins(l, t, r, b) != rec.minMaxFrame)
        queryMinMaxInfo(rec);
}

// Sends WM_COMMAND with the control id in the low word of wParam, the code in the high word and
// the control's handle in lParam. A muted control, one being destroyed or one without a parent
// sends nothing.
void notifyParent(HWND control, WORD code)
{
    std::shared_ptr<WindowRecord> rec = findWindow(control, false);
    if (!rec || rec->notificationsMuted || rec->destroying)
        return;
    HWND parent = rec->parent.load();
    if (!parent)
        return;
    // The id is cut to 16 bits here, so an id above 65535 would reach the parent changed.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(rec->id.load()), code),
                reinterpret_cast<LPARAM>(control));
}

// ---- Relations ----------------------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd)
{
    // Also FALSE for a null handle, without a lookup.
    return hwnd && findWindow(hwnd, false) ? TRUE : FALSE;
}

HWND GetDesktopWindow()
{
    return desktopRecord()->hwnd;
}

HWND GetParent(HWND hwnd)
{
    // Every notification a control sends asks for its parent: a window of this thread is read
    // without taking a share of its record.
    const auto parentOf = [](const WindowRecord& rec) -> HWND {
        const DWORD style = rec.style.load();
        // An owned window with neither WS_CHILD nor WS_POPUP gives null even though its record
        // names an owner; GetWindow with GW_OWNER returns that owner.
        return (style & WS_CHILD) || (style & WS_POPUP) ? rec.parent.load() : nullptr;
    };
    std::shared_ptr<WindowRecord> keep;
    const WindowRecord* rec = readWindow(hwnd, keep);
    return rec ? parentOf(*rec) : nullptr;
}

// Returns the previous parent. Null can mean failure or that there was none, so it is no proof of
// an error.
HWND SetParent(HWND child, HWND newParent)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(child);
    std::shared_ptr<WindowRecord> parent = newParent ? findOwnWindow(newParent) : nullptr;
    if (!rec || (newParent && !parent))
        return nullptr;
    HWND old = rec->parent.load();
    // The child leaves the old list before it joins the new one, so it is not listed under two
    // parents.
    if (std::shared_ptr<WindowRecord> oldRec = findWindow(old, false)) {
        auto& c = oldRec->children;
        c.erase(std::remove(c.begin(), c.end(), child), c.end());
    }
    rec->parent = newParent;
    if (parent && (rec->style.load() & WS_CHILD)) {
        parent->children.push_back(child);
        if (QWidget* w = rec->widget.data(); w && parent->widget) {
            // QWidget::setParent hides the widget, so one that was not hidden has to be shown
            // again.
            bool visible = !w->isHidden();
            w->setParent(parent->widget.data());
            if (visible)
                w->show();
        }
    }
    return old;
}

// Follows parent links while the window is a WS_CHILD. An owned popup is therefore no child of its
// owner, and a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    while (rec && (rec->style.load() & WS_CHILD)) {
        HWND p = rec->parent.load();
        if (p == parent)
            return TRUE;
        rec = findWindow(p, false);
    }
    return FALSE;
}

// Searches direct children alone, not grandchildren. With duplicate ids the one that comes first
// in the child list wins.
HWND GetDlgItem(HWND dialog, int id)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(dialog);
    if (!rec)
        return nullptr;
    for (HWND child : rec->children) {
        std::shared_ptr<WindowRecord> c = findWindow(child, false);
        if (c && c->id.load() == id)
            return child;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

// Returns 0 for an unknown handle as well as for a window with id 0.
int GetDlgCtrlID(HWND hwnd)
{
    std::shared_ptr<WindowRecord> keep;
    const WindowRecord* rec = readWindow(hwnd, keep);
    return rec ? rec->id.load() : 0;
}

// Walks the order of the record lists, to which new children are appended. Raising or lowering a
// widget does not change that order, so the result does not tell which window is on top.
HWND GetWindow(HWND hwnd, UINT relation)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return nullptr;
    if (relation == GW_OWNER)
        return (rec->style.load() & WS_CHILD) ? nullptr : rec->parent.load();
    if (relation == GW_CHILD)
        return rec->children.empty() ? nullptr : rec->children.front();
    std::vector<HWND> siblings;
    if (rec->style.load() & WS_CHILD) {
        if (std::shared_ptr<WindowRecord> parent = findWindow(rec->parent.load(), false))
            siblings = parent->children;
    } else {
        // Top-level windows count each other as siblings, without the desktop and message-only
        // windows.
        for (const auto& r : windowTable().snapshot())
            if (!(r->style.load() & WS_CHILD) && !r->isDesktop && !r->messageOnly)
                siblings.push_back(r->hwnd);
    }
    if (siblings.empty())
        return nullptr;
    // The handle can be missing from the list, for example for a message-only window; the next and
    // previous cases test for that before they step.
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

int GetClassName(HWND hwnd, char* buffer, int bufferSize)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !buffer || bufferSize <= 0)
        return 0;
    return static_cast<int>(
        copyWindowText(rec->className, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

std::string GetClassNameText(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    return rec ? rec->className : std::string();
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(rec->proc.load());
    case GWLP_ID:
        return rec->id.load();
    case GWL_STYLE:
        return static_cast<LONG_PTR>(rec->style.load());
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(rec->exStyle.load());
    case GWLP_USERDATA:
        return rec->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(rec->parent.load());
    case GWLP_HINSTANCE:
        return 0;
    // The message result exists for dialogs alone; another window falls through to the invalid
    // index error.
    case DWLP_MSGRESULT:
        if (rec->dialog)
            return rec->msgResult;
        [[fallthrough]];
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the previous value, and 0 for a failure too. A caller that must tell the two apart
// cannot do so from the return value.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(rec->proc.exchange(reinterpret_cast<WNDPROC>(value)));
        break;
    case GWLP_ID:
        old = rec->id.exchange(static_cast<int>(value));
        break;
    case GWL_STYLE: {
        // Exchange stores the new style and fetches the old one in a single step, so a change from
        // another thread cannot slip in between.
        DWORD before = rec->style.exchange(static_cast<DWORD>(value));
        old = static_cast<LONG_PTR>(before);
        DWORD now = static_cast<DWORD>(value);
        // The XOR leaves the bits that changed. Of these WS_DISABLED alone is passed to the widget
        // here; WS_VISIBLE set this way changes the record but shows nothing, which is
        // ShowWindow's work.
        if (((before ^ now) & WS_DISABLED) && rec->widget)
            rec->widget->setEnabled(!(now & WS_DISABLED));
        break;
    }
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(rec->exStyle.exchange(static_cast<DWORD>(value)));
        break;
    case GWLP_USERDATA:
        old = rec->userData;
        rec->userData = value;
        break;
    case DWLP_MSGRESULT:
        if (rec->dialog) {
            old = rec->msgResult;
            rec->msgResult = value;
            break;
        }
        [[fallthrough]];
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index)
{
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value)
{
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure counts as one that answers 0.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// ---- Visibility and state -------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int cmd)
{
    // The result tells whether the window was visible before, not whether the call worked: showing
    // a hidden window returns FALSE.
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    // Read before the style changes below. The new bit is stored before the widget changes, so
    // handlers that run during the show already see it.
    BOOL wasVisible = (rec->style.load() & WS_VISIBLE) ? TRUE : FALSE;
    if (cmd == SW_HIDE)
        rec->style = rec->style.load() & ~WS_VISIBLE;
    else
        rec->style = rec->style.load() | WS_VISIBLE;
    QWidget* w = rec->widget.data();
    if (!w)
        return wasVisible;
    bool top = w->isWindow();
    // Qt sets this attribute on the first explicit show or hide, so it has to be read before the
    // switch below. It decides whether the size limits are asked for at the end.
    bool firstShow = top && !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    ++rec->stateChangeGuard;
    // A counter, not a flag, as calls can nest. The destructor lowers it again even if a handler
    // throws.
    struct Guard
    {
        WindowRecord& r;
        ~Guard() { --r.stateChangeGuard; }
    } guard{*rec};
    // A hidden window whose minimise was refused keeps the minimised state in its native window
    // (see the bridge's state changes); it is shown in the state the window procedure left it.
    if (top && cmd != SW_HIDE && !w->isVisible())
        if (QWindow* native = w->windowHandle();
            native && (native->windowStates() & Qt::WindowMinimized) && !w->isMinimized())
            native->setWindowStates(w->windowState() & ~Qt::WindowActive);
    bool activate = false;
    switch (cmd) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // A child cannot be minimised here; it is shown as it is.
        if (top)
            w->showMinimized();
        else
            w->show();
        break;
    case SW_SHOWMAXIMIZED:
        if (top) {
            w->showMaximized();
            activate = true;
        } else {
            w->show();
        }
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        // Set for this one show and removed after it, so that a later show can activate the window
        // again.
        if (top)
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        // SW_SHOWNOACTIVATE brings a minimised or maximised window back to normal size; SW_SHOWNA
        // leaves its state as it is.
        if (top && (w->isMinimized() || w->isMaximized()) && cmd == SW_SHOWNOACTIVATE)
            w->showNormal();
        else
            w->show();
        if (top)
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (top && (w->isMinimized() || w->isMaximized()))
            w->showNormal();
        else
            w->show();
        activate = top;
        break;
    case SW_SHOW:
    default:
        w->show();
        activate = top;
        break;
    }
    if (activate)
        w->raise();
    const bool shownNormally =
        top && cmd != SW_HIDE && cmd != SW_SHOWMINIMIZED && cmd != SW_MINIMIZE && cmd != SW_SHOWMINNOACTIVE;
    // When a disabled owner comes forward, the window it waits for gets the activation. Hiding and
    // minimising leave the owned windows alone.
    const HWND target = shownNormally ? raiseOwnedForActivation(hwnd) : hwnd;
    if (activate) {
        if (QWidget* t = widgetOf(target))
            t->activateWindow();
        noteActiveWindow(target);
    }
    // Asked once, after the first show, when the window may already have its frame.
    if (firstShow && cmd != SW_HIDE)
        queryMinMaxInfo(*rec);
    return wasVisible;
}

// Goes by the widget, not by WS_VISIBLE: a child with the bit set under a hidden parent is not
// visible.
BOOL IsWindowVisible(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return FALSE;
    if (rec->isDesktop)
        return TRUE;
    QWidget* w = rec->widget.data();
    return w && w->isVisible() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    QWidget* w = widgetOf(hwnd);
    return w && w->isWindow() && w->isMinimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    QWidget* w = widgetOf(hwnd);
    return w && w->isWindow() && w->isMaximized() ? TRUE : FALSE;
}

// Returns whether the window was disabled before. When nothing changes it returns early, so
// WM_ENABLE goes out for real changes alone.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    DWORD style = rec->style.load();
    BOOL wasDisabled = (style & WS_DISABLED) ? TRUE : FALSE;
    if (static_cast<bool>(enable) == !wasDisabled)
        return wasDisabled;
    // Stored before the widget changes, so code run by setEnabled finds the new state in
    // IsWindowEnabled.
    rec->style = enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED);
    if (QWidget* w = rec->widget.data()) {
        // A control that loses the focus by being disabled leaves no control with the focus, as
        // the original platform documents it; Qt would hand the focus on to the next control.
        // Nothing gives it back when the control is enabled again; a dialog activated without a
        // focused control gives the focus to its first tab stop.
        if (!enable && !w->isWindow())
            if (QWidget* focus = w->window()->focusWidget(); focus && (focus == w || w->isAncestorOf(focus)))
                focus->clearFocus();
        w->setEnabled(enable != FALSE);
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    // Reads the window's own style bit. A control in a disabled parent still counts as enabled,
    // though Qt gives it no input.
    return rec && !(rec->style.load() & WS_DISABLED) ? TRUE : FALSE;
}

// ---- Text ----------------------------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text)
{
    // A dead handle is caught here so that the caller gets an error code; the text itself is set
    // by the window's procedure.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    // The buffer is made an empty string before the handle is checked, so a failure leaves valid
    // text behind.
    buffer[0] = '\0';
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Asks for the length, then the text, as two messages. The buffer has one place more for the
// terminating null: "Open" needs 5 places and is cut back to the 4 characters copied.
std::string GetWindowTextString(HWND hwnd)
{
    int length = GetWindowTextLength(hwnd);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int copied = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return text;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int bufferSize)
{
    // Also done when the item does not exist, so the caller can read the buffer without testing
    // the result.
    if (buffer && bufferSize > 0)
        buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowText(item, buffer, bufferSize)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The longest result is "-2147483648", 11 characters and the terminator. The same value prints
    // differently by sign: 4294967295 gives "-1" when signed.
    char text[32];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

// Accepts blanks, a minus sign if signed, digits and blanks, with nothing else in the text. " -12
// " gives -12 when signed and fails when unsigned; "12a" and an empty field fail. A failure
// returns 0, so translated is what tells it from a real 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return 0;
    std::string text = GetWindowTextString(item);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (isSigned && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::size_t digitsStart = i;
    unsigned long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // Tested after each digit, so the 64-bit value stays below about ten times the 32-bit
        // limit and cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return 0;
        ++i;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // No digits at all, or something left over after them, makes the text no number.
    if (i == digitsStart || i != text.size())
        return 0;
    if (isSigned) {
        // Negated in 64 bits, so "-2147483648" passes the range test while "2147483648" is
        // refused.
        long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        if (v < INT_MIN || v > INT_MAX)
            return 0;
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(v));
    }
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

// TRUE says that the control exists, not that it took the new state.
BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessage(item, BM_GETCHECK, 0, 0)) : 0;
}

// Changes the controls with ids from firstId to lastId and leaves the rest alone. A checkId
// outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(dialog);
    if (!rec)
        return FALSE;
    // A copy, because a handler reacting to BM_SETCHECK could add or remove children while the
    // loop runs.
    std::vector<HWND> children = rec->children;
    for (HWND child : children) {
        int id = GetDlgCtrlID(child);
        if (id >= firstId && id <= lastId)
            SendMessage(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// ---- Focus and activation -------------------------------------------------------------------------------

HWND GetFocus()
{
    // Qt widgets belong to the user-interface thread, so another thread has no focus window here.
    if (!QCoreApplication::instance() || !isGuiThread())
        return nullptr;
    if (QWidget* focus = QApplication::focusWidget())
        return handleFromWidget(focus);
    // Nothing is active (the offscreen platform activates nothing): the focus that the active
    // window will have.
    HWND active = lastActiveWindow();
    if (!active)
        return nullptr;
    QWidget* w = widgetOf(active);
    if (!w)
        return nullptr;
    QWidget* focus = w->focusWidget();
    return focus ? handleFromWidget(focus) : nullptr;
}

// Returns the window that had the focus before, or null if there was none or the handle is not
// usable. A null handle removes the focus.
HWND SetFocus(HWND hwnd)
{
    HWND previous = GetFocus();
    if (!hwnd) {
        if (QWidget* focus = QCoreApplication::instance() ? QApplication::focusWidget() : nullptr)
            focus->clearFocus();
        return previous;
    }
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return nullptr;
    QWidget* w = rec->widget.data();
    if (!w)
        return previous;
    if (w->isWindow())
        w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    // Noted even when the platform does not activate the window, so GetFocus can still find its
    // focused control through lastActiveWindow.
    noteActiveWindow(hwnd);
    return previous;
}

// Raises the visible windows owned by this one, directly or through other owned windows, and
// returns the last enabled one raised, or null. Example: A owns a disabled dialog B, and B owns an
// enabled box C; the result is C.
HWND raiseOwnedWindows(HWND owner)
{
    // Owner chains are short; the bound only keeps an owner loop from running away.
    auto raise = [](auto& self, HWND h, int depth) -> HWND {
        std::shared_ptr<WindowRecord> rec = findOwnWindow(h);
        if (!rec || depth > 32)
            return nullptr;
        HWND topmost = nullptr;
        // A hidden or minimised window is skipped together with the windows it owns, as the
        // recursion does not go into it.
        for (const auto& owned : ownedWindowsOf(*rec)) {
            QWidget* w = owned->widget.data();
            if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized())
                continue;
            w->raise();
            if (IsWindowEnabled(owned->hwnd))
                topmost = owned->hwnd;
            // Windows owned by this one are raised after it and lie above it, so their answer
            // replaces the one just stored.
            if (HWND above = self(self, owned->hwnd, depth + 1))
                topmost = above;
        }
        return topmost;
    };
    return raise(raise, owner, 0);
}

// Raises the owned windows in either case, but passes activation on only if the owner is disabled,
// as it is behind a modal dialog. An enabled owner stays the target.
HWND raiseOwnedForActivation(HWND owner)
{
    const HWND ownedOnTop = raiseOwnedWindows(owner);
    return ownedOnTop && !IsWindowEnabled(owner) ? ownedOnTop : owner;
}

// Given a control, it brings the control's top-level window forward. The window activated can be
// an owned one, and that is the one noted as active.
BOOL SetForegroundWindow(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    HWND target = hwnd;
    if (QWidget* w = rec->widget.data()) {
        QWidget* top = w->window();
        top->raise();
        QWidget* activated = top;
        const HWND topHandle = handleFromWidget(top);
        if (const HWND chosen = raiseOwnedForActivation(topHandle); chosen != topHandle)
            if (QWidget* owned = widgetOf(chosen)) {
                target = chosen;
                activated = owned;
            }
        activated->activateWindow();
    }
    noteActiveWindow(target);
    return TRUE;
}

// Qt's answer counts when that window has a handle; otherwise the thread's noted window is used,
// as on a platform that activates nothing.
HWND GetActiveWindow()
{
    if (QCoreApplication::instance() && isGuiThread())
        if (QWidget* active = QApplication::activeWindow())
            if (HWND h = handleFromWidget(active))
                return h;
    return lastActiveWindow();
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

// Null means failure or that no window was active before.
HWND SetActiveWindow(HWND hwnd)
{
    HWND previous = GetActiveWindow();
    if (!SetForegroundWindow(hwnd))
        return nullptr;
    return previous;
}

HWND GetCapture()
{
    if (!QCoreApplication::instance())
        return nullptr;
    return handleFromWidget(QWidget::mouseGrabber());
}

HWND SetCapture(HWND hwnd)
{
    HWND previous = GetCapture();
    if (QWidget* w = widgetOf(hwnd))
        w->grabMouse();
    return previous;
}

BOOL ReleaseCapture()
{
    if (QCoreApplication::instance())
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
    return TRUE;
}

// ---- Geometry --------------------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    // Gives screen coordinates. A top-level window is measured with its frame and a child without
    // one; a window without a widget succeeds with an empty rectangle.
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !rect)
        return FALSE;
    if (rec->isDesktop) {
        *rect = desktopRect();
        return TRUE;
    }
    QWidget* w = rec->widget.data();
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return TRUE;
    }
    if (w->isWindow())
        *rect = toRect(outerGeometry(*rec, w));
    else
        *rect = toRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !rect)
        return FALSE;
    // A client rectangle starts at 0,0, so right and bottom are the width and height, even for a
    // desktop whose own origin is elsewhere.
    if (rec->isDesktop) {
        RECT d = desktopRect();
        *rect = RECT{0, 0, d.right - d.left, d.bottom - d.top};
        return TRUE;
    }
    QWidget* w = rec->widget.data();
    *rect = w ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // For a top-level window the position is the frame's on the screen and the size includes the
    // frame; for a child both are in the parent's coordinates.
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    QWidget* w = rec->widget.data();
    if (!w)
        return TRUE;
    width = std::max(0, width);
    height = std::max(0, height);
    if (w->isWindow()) {
        // Until the window manager frames a window that has not been shown, its frame is
        // unknown: the size asked for then counts as the client's until the frame comes.
        rec->pendingWindowSize = !w->isVisible() && !hasFrame(w) ? QSize(width, height) : QSize();
        // The size is applied now with the expected frame, so the window is about right before it
        // shows. If a pending size was stored, settleFrame applies it again with the real frame.
        setWindowSize(*rec, w, width, height);
        w->move(x, y); // a top-level move places the frame
    } else {
        w->setGeometry(x, y, width, height);
    }
    if (repaint)
        w->update();
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    QWidget* w = rec->widget.data();
    // Reached when the position or the size is to change; the part flagged as unchanged is filled
    // in from the current rectangle and MoveWindow does the rest.
    if (w && (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE))) {
        RECT current{};
        GetWindowRect(hwnd, &current);
        // MoveWindow takes a child's place in its parent's coordinates, while GetWindowRect gave
        // screen ones. A child at 10,20 in a parent at 100,100 must be passed on as 10,20, not
        // 110,120.
        if (!w->isWindow()) {
            QPoint p = w->pos();
            current = RECT{p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
        }
        int nx = (flags & SWP_NOMOVE) ? current.left : x;
        int ny = (flags & SWP_NOMOVE) ? current.top : y;
        int nw = (flags & SWP_NOSIZE) ? current.right - current.left : cx;
        int nh = (flags & SWP_NOSIZE) ? current.bottom - current.top : cy;
        MoveWindow(hwnd, nx, ny, nw, nh, !(flags & SWP_NOREDRAW));
    }
    if (w && !(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOP) {
            // Raising an owner would cover the windows it owns, so they are raised again after it.
            w->raise();
            if (w->isWindow())
                raiseOwnedWindows(hwnd);
        } else if (insertAfter == HWND_BOTTOM) {
            w->lower();
        } else if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            if (w->isWindow()) {
                // Changing a window flag makes Qt hide the window, so a visible one is shown
                // again.
                bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
                if (visible)
                    w->show();
                DWORD ex = rec->exStyle.load();
                rec->exStyle = insertAfter == HWND_TOPMOST ? (ex | WS_EX_TOPMOST) : (ex & ~WS_EX_TOPMOST);
            }
        } else if (QWidget* other = widgetOf(insertAfter);
                   other && other->parentWidget() == w->parentWidget()) {
            // Qt can stack a widget under a sibling alone, which is why both parents are compared
            // first.
            w->stackUnder(other);
        }
    }
    // Comes after the move and the stacking, so the window appears at its final place.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    // Without a widget the point stays as it is and the call still succeeds.
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !point)
        return FALSE;
    if (QWidget* w = rec->widget.data()) {
        QPoint p = w->mapFromGlobal(QPoint(point->x, point->y));
        *point = POINT{p.x(), p.y()};
    }
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !point)
        return FALSE;
    if (QWidget* w = rec->widget.data()) {
        QPoint p = w->mapToGlobal(QPoint(point->x, point->y));
        *point = POINT{p.x(), p.y()};
    }
    return TRUE;
}

// Null stands for the screen on either side. One point, the origin of from, is converted, and its
// shift is added to the others. With client origins at 110,220 and 100,200 the shift is 10,20, and
// the point 1,2 becomes 11,22.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    POINT origin{0, 0};
    if (from && !ClientToScreen(from, &origin))
        return 0;
    POINT target = origin;
    if (to && !ScreenToClient(to, &target))
        return 0;
    int dx = target.x - 0;
    int dy = target.y - 0;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift goes back with x in the low word and y in the high word. A 0 can therefore also
    // mean that both origins coincide.
    return MAKELONG(static_cast<WORD>(static_cast<short>(dx)), static_cast<WORD>(static_cast<short>(dy)));
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !placement) {
        if (rec)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(WINDOWPLACEMENT);
    wp.flags = 0;
    wp.showCmd = SW_SHOWNORMAL;
    wp.ptMinPosition = POINT{-1, -1};
    wp.ptMaxPosition = POINT{-1, -1};
    QWidget* w = rec->widget.data();
    if (w && w->isWindow()) {
        bool min = w->isMinimized(), max = w->isMaximized();
        // Minimised is tested first, so a window that is both is reported as minimised.
        if (min)
            wp.showCmd = SW_SHOWMINIMIZED;
        else if (max)
            wp.showCmd = SW_SHOWMAXIMIZED;
        QRect normal = outerGeometry(*rec, w);
        if ((min || max) && !w->normalGeometry().isEmpty()) {
            int l, t, r, b;
            // normalGeometry has no frame, while the placement stores window rectangles, so the
            // frame is added on the four sides. GetWindowPlacement and SetWindowPlacement must
            // agree on this, or a saved window would change size at each restart.
            frameMargins(w, l, t, r, b);
            normal = w->normalGeometry().adjusted(-l, -t, r, b);
        }
        // Where the desktop places top-level windows itself, the position Qt reports is no
        // place on the screen (a client-side frame even puts it above and left of the desktop):
        // the placement keeps the size alone, at the desktop's corner.
        if (!topLevelsPlaceable()) {
            const RECT desk = desktopRect();
            normal.moveTo(desk.left, desk.top);
        }
        wp.rcNormalPosition = toRect(normal);
    } else if (w) {
        // A child's placement is in its parent's coordinates, the ones MoveWindow expects back.
        QPoint p = w->pos();
        wp.rcNormalPosition = RECT{p.x(), p.y(), p.x() + w->width(), p.y() + w->height()};
    }
    *placement = wp;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec || !placement) {
        if (rec)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QWidget* w = rec->widget.data();
    // Back to normal first, so that the rectangle below becomes the normal size and not that of
    // the maximised window.
    if (w && w->isWindow() && (w->isMinimized() || w->isMaximized())) {
        ++rec->stateChangeGuard;
        w->showNormal();
        --rec->stateChangeGuard;
    }
    const RECT& r = placement->rcNormalPosition;
    // Where the desktop chooses positions, the stored corner means nothing; the window keeps its
    // place and takes the size alone.
    if (w && w->isWindow() && !topLevelsPlaceable()) {
        RECT current{};
        GetWindowRect(hwnd, &current);
        MoveWindow(hwnd, current.left, current.top, r.right - r.left, r.bottom - r.top, TRUE);
    } else {
        MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // Last, so a window that is to be maximised already has the normal rectangle it returns to.
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

// ---- Painting
// ----------------------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL)
{
    // A null handle stands for the top-level windows of the calling thread, each invalidated as a
    // whole.
    if (!hwnd) {
        for (const auto& r : windowTable().snapshot())
            if (r->widget && r->widget->isWindow() && r->thread == std::this_thread::get_id())
                InvalidateRect(r->hwnd, nullptr, TRUE);
        return TRUE;
    }
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    QWidget* w = rec->widget.data();
    RECT area = rect ? *rect : RECT{0, 0, w ? w->width() : 0, w ? w->height() : 0};
    // An empty area adds nothing, so it must not mark an update as pending.
    if (area.right <= area.left || area.bottom <= area.top)
        return TRUE;
    // The record keeps one rectangle, so areas are merged into their common bounds: 0,0,10,10 and
    // 20,20,30,30 become 0,0,30,30, including the part between them.
    if (rec->updatePending) {
        RECT& u = rec->updateRect;
        u = RECT{std::min(u.left, area.left), std::min(u.top, area.top), std::max(u.right, area.right),
                 std::max(u.bottom, area.bottom)};
    } else {
        rec->updateRect = area;
    }
    rec->updatePending = true;
    if (w)
        w->update(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect)
{
    // Clears the record's update state when the given area covers the whole pending rectangle, or
    // when rect is null. A smaller area changes nothing, since a remainder could not always be
    // kept as one rectangle. Paints already queued in Qt are not withdrawn.
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    const RECT& u = rec->updateRect;
    if (!rect ||
        (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom)) {
        rec->updatePending = false;
        rec->updateRect = RECT{0, 0, 0, 0};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL)
{
    // Only reads the state; the area stays pending until it is validated or painted.
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    if (rect)
        *rect = rec->updatePending ? rec->updateRect : RECT{0, 0, 0, 0};
    return rec->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    // repaint paints at once, unlike update, which waits for the event loop. Nothing happens when
    // no update is pending or the widget is not on the screen.
    if (rec->updatePending && rec->widget && rec->widget->isVisible())
        rec->widget->repaint();
    return TRUE;
}

// ---- Input state -----------------------------------------------------------------------------------------

short GetKeyState(int vk)
{
    // Answers for Shift, Control, Alt and three mouse buttons; another key counts as up. The
    // toggle bit is not reported, so Caps Lock cannot be read here.
    if (!QCoreApplication::instance())
        return 0;
    bool down = false;
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (vk) {
    case VK_SHIFT:
        down = mods & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        down = mods & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = mods & Qt::AltModifier;
        break;
    case VK_LBUTTON:
        down = buttons & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = buttons & Qt::RightButton;
        break;
    case VK_MBUTTON:
        down = buttons & Qt::MiddleButton;
        break;
    default:
        break;
    }
    // The top bit means pressed and makes the short negative, so tests for < 0 and for & 0x8000
    // both work.
    return down ? static_cast<short>(0x8000) : static_cast<short>(0);
}

short GetAsyncKeyState(int vk)
{
    return GetKeyState(vk);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point || !ensureApplication())
        return FALSE;
    QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

// ---- Dialog helpers ----------------------------------------------------------------------------------

int ScaleDialogPixelsX(HWND dialog, int pixels)
{
    // Without a dialog record or a known base unit the value comes back unscaled.
    std::shared_ptr<WindowRecord> rec = findWindow(dialog, false);
    if (!rec || !rec->dialog || rec->dialog->baseUnitX <= 0)
        return pixels;
    constexpr long long kOriginalBaseUnitX = 6;
    // Half the divisor is added to round to the nearest pixel. With a base unit of 8, 10 pixels
    // give (80 + 3) / 6 = 13 and 11 give (88 + 3) / 6 = 15. The product is formed in 64 bits, so
    // it cannot overflow before the clamp.
    const long long scaled =
        (static_cast<long long>(pixels) * rec->dialog->baseUnitX + kOriginalBaseUnitX / 2) /
        kOriginalBaseUnitX;
    return static_cast<int>(std::clamp<long long>(scaled, INT_MIN, INT_MAX));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    std::shared_ptr<WindowRecord> rec = findWindow(dialog);
    if (!rec || !rect || !rec->dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height, hence the divisors 4 and 8.
    int bx = rec->dialog->baseUnitX, by = rec->dialog->baseUnitY;
    rect->left = dialogUnitsToPixels(rect->left, bx, 4);
    rect->right = dialogUnitsToPixels(rect->right, bx, 4);
    rect->top = dialogUnitsToPixels(rect->top, by, 8);
    rect->bottom = dialogUnitsToPixels(rect->bottom, by, 8);
    return TRUE;
}

// Stores the result and asks the dialog's loop to end; the window is not destroyed here, so the
// handler that called this can finish with a valid handle.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(dialog);
    if (!rec || !rec->dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Both fields are set before the loop is told to quit, so the code after the loop finds them
    // ready. A dialog without a running loop has token 0 and just keeps the marks.
    rec->dialog->ended = true;
    rec->dialog->result = result;
    if (rec->dialog->loopToken)
        quitModalLoop(rec->dialog->loopToken, 0);
    return TRUE;
}
