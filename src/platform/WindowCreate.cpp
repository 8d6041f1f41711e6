/*
 * Creates and destroys windows, keeping the WindowRecord, its handle and its Qt widget in step.
 * CreateWindowEx and adoptWidgetAs both fill a CreateParams and go through createWindowInternal,
 * which registers the record, builds or takes over the widget, lets the caller attach its object
 * and then sends the creation messages. destroyWindowInternal undoes this for the window, its
 * children and the windows it owns, with messages sent before the records are removed. Handlers
 * can destroy windows in the middle of either path, so handles are looked up again and records are
 * held by shared pointers.
 */
#include "BridgedWidget.h"
#include "Dispatch.h"
#include "ThreadQueue.h"
#include "WindowClass.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/LastError.h"
#include "platform/Wnd.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace {

// WS_CAPTION is a two-bit mask, so the test compares the whole mask: WS_BORDER alone gives a
// frameless window. With a caption, CustomizeWindowHint turns off Qt's default buttons, and those
// the style asks for are added back.
Qt::WindowFlags topLevelFlags(DWORD style, DWORD exStyle, bool dialog)
{
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW)
                                ? Qt::Tool
                                : (dialog && !(style & WS_MINIMIZEBOX) ? Qt::Dialog : Qt::Window);
    bool caption = (style & WS_CAPTION) == WS_CAPTION;
    if (!caption) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Lists a window before its children: A with children B and D, and C inside B, gives A, B, C, D.
// destroyWindowInternal relies on this order, forwards for WM_DESTROY and backwards for
// WM_NCDESTROY.
void collectTree(const std::shared_ptr<WindowRecord>& rec, std::vector<std::shared_ptr<WindowRecord>>& out)
{
    out.push_back(rec);
    for (HWND child : rec->children)
        if (std::shared_ptr<WindowRecord> c = findWindow(child, false))
            collectTree(c, out);
}

} // namespace

QWidget* createPlainWidget(WindowRecord&, QWidget* parent, const CREATESTRUCT&)
{
    return new Bridged<QWidget>(parent);
}

// Returns null on failure, with what was built so far undone. With an adopted widget, the widget's
// geometry, flags and visibility are left as they are, and a failed creation does not delete it.
HWND createWindowInternal(const CreateParams& p, void (*attach)(HWND, void*), void* attachContext,
                          QWidget* adopted)
{
    const WindowClass* cls = findWindowClass(p.className);
    if (!cls)
        return nullptr;
    // A window has no widget when its parent is HWND_MESSAGE or when its class has no factory and
    // no widget was passed in.
    bool messageOnly = p.parent == HWND_MESSAGE || (!cls->createWidget && !adopted);
    bool child = !messageOnly && (p.style & WS_CHILD);
    HWND parentHwnd = p.parent == HWND_MESSAGE ? nullptr : p.parent;

    std::shared_ptr<WindowRecord> parentRec;
    if (parentHwnd) {
        parentRec = findOwnWindow(parentHwnd);
        if (!parentRec)
            return nullptr;
    }
    // A child needs a parent with a widget, as its own widget is built inside that one.
    if (child && (!parentRec || !parentRec->widget)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!child && parentRec) {
        // A top-level window is owned by its parent's top-level window.
        while (parentRec && (parentRec->style.load() & WS_CHILD))
            parentRec = findWindow(parentRec->parent.load(), false);
        parentHwnd = parentRec ? parentRec->hwnd : nullptr;
    }
    if (!messageOnly && !ensureApplication()) {
        SetLastError(ERROR_ACCESS_DENIED); // widgets live on the user-interface thread only
        return nullptr;
    }

    auto rec = std::make_shared<WindowRecord>();
    rec->windowClass = cls;
    rec->className = cls->name;
    rec->thread = std::this_thread::get_id();
    rec->queue = ThreadQueue::current();
    rec->proc = cls->proc;
    rec->parent = parentHwnd;
    rec->id = child ? p.id : 0;
    // WS_VISIBLE is held back until ShowWindow sets it at the end, so the window does not count as
    // visible during its creation messages.
    rec->style = p.style & ~WS_VISIBLE;
    rec->exStyle = p.exStyle;
    rec->messageOnly = messageOnly;
    rec->adopted = adopted != nullptr;
    rec->text = p.windowName;
    // From here the handle is valid, before the widget exists, so the widget and the messages
    // below can refer to it.
    HWND hwnd = addWindow(rec);
    if (child)
        parentRec->children.push_back(hwnd);

    // The text pointers refer to p and cls, and the structure itself lives on this stack frame: a
    // handler that needs them after the creation messages must copy them.
    CREATESTRUCT cs{p.param,
                    nullptr,
                    child ? reinterpret_cast<HMENU>(static_cast<std::intptr_t>(p.id)) : nullptr,
                    parentHwnd,
                    p.height,
                    p.width,
                    p.y,
                    p.x,
                    static_cast<LONG>(p.style),
                    p.windowName.c_str(),
                    cls->name.c_str(),
                    p.exStyle};

    if (!messageOnly) {
        QWidget* parentWidget = child ? parentRec->widget.data() : nullptr;
        QWidget* w = adopted ? adopted : cls->createWidget(*rec, parentWidget, cs);
        rec->widget = w;
        setHandleOfWidget(w, hwnd);
        if (!adopted) {
            if (child) {
                w->setGeometry(p.x == CW_USEDEFAULT ? 0 : p.x, p.y == CW_USEDEFAULT ? 0 : p.y,
                               p.width == CW_USEDEFAULT ? w->sizeHint().width() : std::max(0, p.width),
                               p.height == CW_USEDEFAULT ? w->sizeHint().height() : std::max(0, p.height));
            } else {
                w->setWindowFlags(topLevelFlags(p.style, p.exStyle, cls->name == "#32770"));
                w->setWindowTitle(QString::fromStdString(p.windowName));
                // Default size 400 x 300. An explicit size is taken for the client area here,
                // without the frame, and is at least 1 in each direction.
                int width = p.width == CW_USEDEFAULT ? 400 : std::max(1, p.width);
                int height = p.height == CW_USEDEFAULT ? 300 : std::max(1, p.height);
                w->resize(width, height);
                if (p.x != CW_USEDEFAULT && p.y != CW_USEDEFAULT)
                    w->move(p.x, p.y);
                if (parentRec && parentRec->widget) {
                    // Owned windows stay above their owner; Qt parenting would also disable the
                    // owned window together with its owner, so only the native windows are linked.
                    w->winId();
                    parentRec->widget->window()->winId();
                    if (w->windowHandle() && parentRec->widget->window()->windowHandle())
                        w->windowHandle()->setTransientParent(parentRec->widget->window()->windowHandle());
                }
                // Pins the size just set, so it has to come after the resize.
                applyFixedSize(*rec);
            }
            if (p.style & WS_DISABLED)
                w->setEnabled(false);
            // A child without WS_VISIBLE stays hidden when its parent is shown, as in Win32.
            if (child && !(p.style & WS_VISIBLE))
                w->hide();
            // Tab reaches only WS_TABSTOP controls; the others still take the focus when clicked.
            if (child && !(p.style & WS_TABSTOP) && (w->focusPolicy() & Qt::TabFocus))
                w->setFocusPolicy(Qt::ClickFocus);
        }
    }

    // Runs before the creation messages so that the attached object can receive WM_NCCREATE and
    // WM_CREATE.
    if (attach)
        attach(hwnd, attachContext);

    // Either message can refuse: WM_NCCREATE by returning 0, WM_CREATE by returning -1. If the
    // first refuses, the second is not sent.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        destroyWindowInternal(hwnd, !adopted);
        return nullptr;
    }
    if (!findWindow(hwnd, false))
        return nullptr; // destroyed by its own creation messages
    if (child)
        refreshAccessibleNames(p.parent);

    // A child is shown with SW_SHOWNA, so creating it does not activate anything; a top-level
    // window is shown and activated.
    if ((p.style & WS_VISIBLE) && !messageOnly)
        ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOWNORMAL);
    return hwnd;
}

CreateParams createParamsOf(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menuOrId, void* param)
{
    CreateParams p;
    p.exStyle = exStyle;
    p.className = className;
    p.windowName = windowName ? windowName : "";
    p.style = style;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.parent = parent;
    // For child windows this argument carries the control id in place of a menu handle.
    p.id = static_cast<int>(reinterpret_cast<std::intptr_t>(menuOrId));
    p.param = param;
    return p;
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE, void* param)
{
    // Checked first because className goes into a std::string, which must not be built from a null
    // pointer.
    if (!className) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    return createWindowInternal(
        createParamsOf(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId, param));
}

// Gives an existing widget a handle without taking ownership of it. WS_VISIBLE is not passed on,
// so createWindowInternal does not show the widget; the visible and disabled bits are copied from
// the widget afterwards.
HWND adoptWidgetAs(QWidget* widget, HWND parent, const char* className)
{
    CreateParams p;
    p.className = className;
    p.windowName = widget->windowTitle().toStdString();
    p.style = widget->isWindow() ? WS_OVERLAPPEDWINDOW : WS_CHILD;
    p.parent = parent;
    HWND hwnd = createWindowInternal(p, nullptr, nullptr, widget);
    if (!hwnd)
        return nullptr;
    if (std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false)) {
        // isHidden rather than isVisible: a child that waits for its parent to be shown counts as
        // visible in its style.
        if (!widget->isHidden())
            rec->style = rec->style.load() | WS_VISIBLE;
        if (!widget->isEnabled())
            rec->style = rec->style.load() | WS_DISABLED;
    }
    // The handle dies with the widget, whoever deletes it.
    QObject::connect(widget, &QObject::destroyed, [hwnd] {
        if (std::shared_ptr<WindowRecord> r = findWindow(hwnd, false); r && !r->destroying)
            destroyWindowInternal(hwnd, false);
    });
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || rec->isDesktop) {
        SetLastError(rec ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // destroyWindowInternal looks for a window of the calling thread and returns FALSE when it
    // finds none.
    return destroyWindowInternal(hwnd, true);
}

// Visible or not, the result holds the live top-level windows of the same thread whose parent is
// this owner. The shared pointers keep the records alive while callers destroy or raise them.
std::vector<std::shared_ptr<WindowRecord>> ownedWindowsOf(const WindowRecord& owner)
{
    std::vector<std::shared_ptr<WindowRecord>> owned;
    for (auto& other : windowTable().snapshot()) {
        if (other.get() != &owner && other->parent.load() == owner.hwnd &&
            !(other->style.load() & WS_CHILD) && other->thread == owner.thread && !other->destroying)
            owned.push_back(std::move(other));
    }
    return owned;
}

// Destroys in a fixed order: owned windows, then WM_DESTROY from the top down, timers,
// WM_NCDESTROY from the bottom up, records, and the widget last. Pass false for deleteWidget when
// someone else deletes the widget.
BOOL destroyWindowInternal(HWND hwnd, bool deleteWidget)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    // A handler may ask again for a destruction that is under way; that counts as success and does
    // nothing.
    if (rec->destroying)
        return TRUE;

    // Owned top-level windows go first, as their owner's destruction takes them along.
    for (const auto& other : ownedWindowsOf(*rec))
        destroyWindowInternal(other->hwnd, true);

    std::vector<std::shared_ptr<WindowRecord>> tree;
    collectTree(rec, tree);
    // The whole tree is marked before the first message, so a handler cannot start a second
    // destruction of a child, and notifyParent stays quiet for these controls.
    for (auto& r : tree)
        r->destroying = true;

    if (rec->dialog) {
        // A modal dialog destroyed from outside ends its loop; DoModal finds it gone.
        rec->dialog->ended = true;
        if (rec->dialog->loopToken)
            quitModalLoop(rec->dialog->loopToken, 0);
    }
    if (QWidget* w = rec->widget.data(); w && w->isWindow() && deleteWidget) {
        ++rec->stateChangeGuard;
        w->hide();
        --rec->stateChangeGuard;
    }

    // A handler that throws must not leave half-destroyed windows behind: destruction finishes and
    // the first exception continues afterwards.
    std::exception_ptr failure;
    auto send = [&](HWND h, UINT msg) {
        try {
            dispatchToWindow(h, msg, 0, 0);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    for (auto& r : tree)
        send(r->hwnd, WM_DESTROY);
    for (auto& r : tree)
        killAllTimers(*r);
    // Children get WM_NCDESTROY before their parent, so the parent's handler is the last to run.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        send((*it)->hwnd, WM_NCDESTROY);

    // After the last message the handles go out of the table and their queued messages are
    // dropped. The window objects get a null handle, so they no longer name a window that is gone.
    for (auto& r : tree) {
        removeWindow(r->hwnd);
        r->queue->purgeWindow(r->hwnd);
        if (r->tempWnd) {
            r->tempWnd->m_hWnd = nullptr;
            r->tempWnd.reset();
        }
        if (r->wnd) {
            r->wnd->m_hWnd = nullptr; // attached without subclassing: nothing else detaches it
            r->wnd = nullptr;
        }
        if (r->dialog)
            r->dialog->loopToken = 0;
    }
    if (std::shared_ptr<WindowRecord> parent = findWindow(rec->parent.load(), false)) {
        // The parent outlives this window, so its child list must lose the handle; otherwise
        // GetWindow would still hand it out.
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    if (lastActiveWindow() == hwnd)
        noteActiveWindow(nullptr);

    if (QWidget* w = rec->widget.data(); w && deleteWidget) {
        // Widgets whose deletion is delayed can still get Qt events; without a handle those no
        // longer lead to a removed window.
        for (auto& r : tree)
            if (r->widget)
                setHandleOfWidget(r->widget.data(), nullptr);
        if (qtCallbackDepth() > 0 || dispatchDepth() > 0) {
            // Qt may be inside this widget (or a child) right now: delete it when Qt is done.
            w->hide();
            w->deleteLater();
        } else {
            delete w;
        }
    }
    // Thrown last, when the records are gone and the widget is deleted or queued for deletion.
    if (failure)
        std::rethrow_exception(failure);
    return TRUE;
}
