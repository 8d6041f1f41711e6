/*
 * Ties CWnd objects to window records and routes the messages of those windows through them. The
 * link has two ends, the record's wnd and the object's m_hWnd: Attach sets both, and Detach, the
 * destructor and the end of WM_NCDESTROY clear them. AfxWndProc finds the attached object and
 * AfxCallWndProc runs its WindowProc; OnWndMsg offers control messages to the control's own
 * object, then to the message map, and what nobody takes goes to the procedure that SubclassWindow
 * replaced. The remaining members mostly pass m_hWnd to the window function of the same name.
 */
#include "platform/Wnd.h"

#include "Dispatch.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/GdiTypes.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

struct CWndAccess
{
    // The mark tells the destructor that this object only borrows its window and must leave it
    // standing.
    static void makeTemporary(CWnd& wnd) { wnd.m_temporary = true; }
    static bool isTemporary(const CWnd& wnd) { return wnd.m_temporary; }
};

const ::MessageMap* CWnd::GetThisMessageMap()
{
    // The one default-made entry carries no handler, so CWnd itself adds nothing to the look-up;
    // the map leads on to CCmdTarget's through the function pointer beside it.
    static const ::MessageMapEntry entries[] = {::MessageMapEntry{}};
    static const ::MessageMap map{&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const ::MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

CWnd::~CWnd()
{
    // A main window on the stack (a dialog-based program's main dialog) must not stay behind as a
    // dangling main window.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // A temporary wrapper belongs to the window's record and dies with it, so it must neither
    // destroy the window nor touch the record's link.
    if (!m_hWnd || m_temporary)
        return;
    // The shared pointer keeps the record alive across DestroyWindow, so that its wnd can still be
    // read afterwards.
    std::shared_ptr<WindowRecord> rec = findWindow(m_hWnd, false);
    if (rec && rec->wnd == this) {
        // Only the owner thread may end a window, and one already being destroyed must not be
        // destroyed a second time. Exceptions are swallowed because one that left a destructor
        // would end the program.
        if (rec->thread == std::this_thread::get_id() && !rec->destroying) {
            // The object dies first: its window goes with it, answered by CWnd's own procedure.
            try {
                ::DestroyWindow(m_hWnd);
            } catch (...) {
            }
        }
        // WM_NCDESTROY normally clears this link already. It is still set when the window was not
        // destroyed here (another thread's, or already on its way out) or when the destruction
        // threw; the record would then point to a dead object.
        if (rec->wnd == this)
            rec->wnd = nullptr;
    }
    m_hWnd = nullptr;
}

// Gives only an object that was really attached, never a FromHandle wrapper, and makes none.
// Message routing relies on this: a null answer means that no object wants the window's messages.
// The last error stays untouched for a stale handle.
CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    std::shared_ptr<WindowRecord> keep;
    const WindowRecord* rec = readWindow(hwnd, keep, false);
    return rec ? rec->wnd : nullptr;
}

// Prefers the attached object and otherwise makes a wrapper on first use, which later calls get
// again. The record owns the wrapper, so callers must not delete it or keep it beyond the window's
// life. A stale or null handle gives null.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    if (!rec)
        return nullptr;
    if (rec->wnd)
        return rec->wnd;
    if (!rec->tempWnd) {
        rec->tempWnd = std::make_unique<CWnd>();
        CWndAccess::makeTemporary(*rec->tempWnd);
        // The handle is set directly and not with Attach, which would enter the wrapper in
        // rec->wnd and make it look like a permanent object.
        rec->tempWnd->m_hWnd = hwnd;
    }
    return rec->tempWnd.get();
}

CWnd* AfxWndFromHandle(HWND hwnd)
{
    return CWnd::FromHandle(hwnd);
}

// Links object and window one to one: it refuses a handle without a window, an object that already
// has a window, and a window that another object holds. The window procedure stays as it is, so
// messages reach the object only if the procedure is AfxWndProc; SubclassWindow sees to that.
BOOL CWnd::Attach(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || m_hWnd || (rec->wnd && rec->wnd != this))
        return FALSE;
    rec->wnd = this;
    m_hWnd = hwnd;
    return TRUE;
}

// Breaks the link but leaves the window alive and its procedure in place. If that is still
// AfxWndProc, it finds no object from now on and falls back to the default procedure.
HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false); rec && rec->wnd == this)
        rec->wnd = nullptr;
    m_hWnd = nullptr;
    return hwnd;
}

// Attaches first, then calls the hook, then swaps the procedure. PreSubclassWindow can therefore
// use m_hWnd already, while messages still go to the old procedure.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    PreSubclassWindow();
    // The record is looked up anew because the hook is free to run code that ends the window.
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
    if (!rec)
        return FALSE;
    // A window may have AfxWndProc already. Saving that as the procedure to fall back on would
    // make DefWindowProc call AfxWndProc, which comes back to DefWindowProc without end;
    // m_pfnSuper is left alone then.
    WNDPROC old = rec->proc.exchange(&AfxWndProc);
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

// Puts the saved procedure back before letting go of the window. Without a saved one the procedure
// stays as it is, and only the link is undone.
HWND CWnd::UnsubclassWindow()
{
    std::shared_ptr<WindowRecord> rec = findWindow(m_hWnd, false);
    if (rec && m_pfnSuper)
        rec->proc = m_pfnSuper;
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param)
{
    if (m_hWnd)
        return FALSE;
    // The object is attached by the callback, which gets `this` as its second argument; nothing is
    // attached after the call returns. A null class name falls back to the class that adoptWidget
    // uses too.
    HWND hwnd = createWindowInternal(
        createParamsOf(exStyle, className ? className : "KivWidget", windowName, style, x, y, width, height,
                       parent, menuOrId, param),
        [](HWND h, void* self) { static_cast<CWnd*>(self)->SubclassWindow(h); }, this);
    return hwnd ? TRUE : FALSE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id)
{
    // The rectangle's edges become a position and a size: {10, 20, 110, 50} gives x 10, y 20,
    // width 100, height 30. WS_CHILD is always added, and the control id travels in the menu
    // argument, which means the id for a child window.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

// ---- Message handling --------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // FALSE means that nobody handled the message, so the default procedure supplies the result
    // instead.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // After subclassing, this continues with the procedure the window had before, so a subclassed
    // control keeps its own behaviour for everything the object does not handle.
    return ::CallWindowProc(m_pfnSuper ? m_pfnSuper : &::DefWindowProc, m_hWnd, message, wParam, lParam);
}

// Returns TRUE when the message was handled and then stores its result, unless `result` is null.
// WM_COMMAND and WM_NOTIFY never reach the plain message look-up at the end: they are matched by
// id and code in their own functions.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (result)
            *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r))
            return FALSE;
        if (result)
            *result = r;
        return TRUE;
    }
    // Messages that a control sends about itself go to the control's object first.
    HWND control = nullptr;
    // WM_DRAWITEM names its control inside the structure, the scroll messages in lParam itself. A
    // zero lParam with a scroll message means the window's own scroll bar, so there is no control
    // to ask.
    if (message == WM_DRAWITEM && lParam)
        control = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    else if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam)
        control = reinterpret_cast<HWND>(lParam);
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        // The comparison with `this` keeps an object from reflecting a message to itself. If the
        // child does not take the message, it goes on to this window's own map.
        if (child && child != this && child->OnChildNotify(message, wParam, lParam, &r)) {
            if (result)
                *result = r;
            return TRUE;
        }
    }
    return dispatchMessage(message, 0, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id and the high word the notification code: wParam 0x00010064 gives id
    // 100 and code 1. lParam is the control's handle, or zero when no control sent the command,
    // and then the child step is skipped.
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    if (HWND control = reinterpret_cast<HWND>(lParam)) {
        CWnd* child = FromHandlePermanent(control);
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(id, code);
}

// Works from the NMHDR alone and ignores wParam: the id comes from idFrom. The sending control's
// object is asked first; only if it declines does this window look for a handler by id and code.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return FALSE;
    if (CWnd* child = FromHandlePermanent(header->hwndFrom);
        child && child != this && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, result))
        return TRUE;
    UINT id = static_cast<UINT>(header->idFrom);
    UINT code = header->code;
    return dispatchCommand(WM_NOTIFY, code, id, header->idFrom, lParam, result);
}

// The parent's object calls this on the control's object. Returning TRUE keeps the message from
// the parent's own handlers; by default the answer depends on whether the control's map has a
// reflected handler.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The offset keeps a notification that comes back from the parent apart from a message of the
    // same number sent to the control itself: WM_COMMAND (0x0111) is looked up as WM_REFLECT_BASE
    // + 0x0111.
    UINT reflected = WM_REFLECT_BASE + message;
    // The id is read from this control's window, so it does not depend on how a given message
    // packs its arguments.
    UINT id = static_cast<UINT>(GetDlgCtrlID());
    if (message == WM_COMMAND) {
        return dispatchCommand(reflected, HIWORD(wParam), id, wParam, lParam, result);
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header)
            return FALSE;
        return dispatchCommand(reflected, header->code, id, wParam, lParam, result);
    }
    return dispatchMessage(reflected, id, wParam, lParam, result);
}

// Does nothing here. An override may delete the object, since AfxCallWndProc does not touch it
// after this call.
void CWnd::PostNcDestroy() {}

// Hands the message being handled to the default procedure with its original arguments, so a
// handler need not pack them again. Called outside a message, or while the current message belongs
// to another window, it does nothing and returns 0.
LRESULT CWnd::Default()
{
    const MSG* msg = ::GetCurrentMessage();
    if (!msg || msg->hwnd != m_hWnd)
        return 0;
    MSG m = *msg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return ::GetCurrentMessage();
}

// ---- The toolkit's window procedure ------------------------------------------------------------------

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No object is found before one is attached and after it was detached, so such messages still
    // get the default treatment.
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The clean-up sits in a destructor so that it runs however the function is left, and it is
    // declared outside the try block so that it comes after the catch handler as well. By then the
    // return value is settled.
    struct NcDestroy
    {
        CWnd* wnd;
        HWND hwnd;
        UINT message;
        ~NcDestroy()
        {
            // When a handler has already detached the object or given it another window, there is
            // nothing left to undo here and PostNcDestroy is not called.
            if (message != WM_NCDESTROY || wnd->m_hWnd != hwnd)
                return;
            // The window's last message: the object lets go of it and may end itself.
            if (std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false); rec && rec->wnd == wnd)
                rec->wnd = nullptr;
            // The handle is cleared before PostNcDestroy, so that an object deleted there finds no
            // window to destroy in its destructor.
            wnd->m_hWnd = nullptr;
            wnd->PostNcDestroy();
        }
    } ncDestroy{wnd, hwnd, message};
    try {
        return wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // Only the handle, the message and its arguments are known here; time and cursor position
        // are filled with zeros for the exception handler.
        MSG msg{hwnd, message, wParam, lParam, 0, {0, 0}};
        CWinApp* app = AfxGetApp();
        LRESULT result =
            app ? app->ProcessWndProcException(e, &msg) : AfxStandardWndProcExceptionReply(e, &msg);
        // The exception object is released here, after the reply has been worked out from it.
        // Exceptions of other types are not caught and go on to the caller.
        e->Delete();
        return result;
    }
}

// ---- Window functions as members -----------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC timerProc)
{
    return ::SetTimer(m_hWnd, id, elapseMs, timerProc);
}
BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::GetParent() const
{
    // As with the other members that return a CWnd*, the result may be a temporary wrapper that
    // lives no longer than the window's record, or null when there is no such window.
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int id)
{
    // The return value is the id the window had before.
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}
CWnd* CWnd::GetWindow(UINT relation) const
{
    return FromHandle(::GetWindow(m_hWnd, relation));
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // The climb is steered by the style, because GetParent on a top-level window can return its
    // owner. It stops at the first window without WS_CHILD, which may be this one.
    while (h && (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL));
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit named in both ends up set: style 6 with
    // remove 2 and add 1 gives 5. The third argument is ignored.
    DWORD now = (style & ~remove) | add;
    if (now == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT)
{
    DWORD style = GetExStyle();
    DWORD now = (style & ~remove) | add;
    // Same rule as in ModifyStyle; FALSE means that the style already was as asked and the window
    // was not touched.
    if (now == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
    return TRUE;
}

BOOL CWnd::ShowWindow(int showCommand)
{
    return ::ShowWindow(m_hWnd, showCommand);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::SetWindowText(const char* text)
{
    ::SetWindowText(m_hWnd, text);
}
int CWnd::GetWindowText(char* buffer, int bufferSize) const
{
    return ::GetWindowText(m_hWnd, buffer, bufferSize);
}
void CWnd::GetWindowText(std::string& text) const
{
    text = ::GetWindowTextString(m_hWnd);
}
std::string CWnd::GetWindowTextString() const
{
    return ::GetWindowTextString(m_hWnd);
}
int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLength(m_hWnd);
}
void CWnd::SetDlgItemText(int id, const char* text)
{
    ::SetDlgItemText(m_hWnd, id, text);
}
int CWnd::GetDlgItemText(int id, char* buffer, int bufferSize) const
{
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, bufferSize));
}
int CWnd::GetDlgItemText(int id, std::string& text) const
{
    // Unlike the buffer version, this one takes the whole text whatever its length, and returns
    // its size in bytes without a terminator.
    text = ::GetWindowTextString(::GetDlgItem(m_hWnd, id));
    return static_cast<int>(text.size());
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}
void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}
UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

CWnd* CWnd::SetFocus()
{
    // The object returned is that of the window which had the focus before, or null if there was
    // none.
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}
CWnd* CWnd::GetForegroundWindow()
{
    return FromHandle(::GetForegroundWindow());
}
CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetDesktopWindow()
{
    return FromHandle(::GetDesktopWindow());
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    // A null rectangle leaves the window where it is.
    if (rect)
        ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                     repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    // A null insertAfter becomes a null handle, which is HWND_TOP: the window goes to the top of
    // the z-order unless SWP_NOZORDER is among the flags.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::ScreenToClient(LPPOINT point) const
{
    ::ScreenToClient(m_hWnd, point);
}
void CWnd::ScreenToClient(LPRECT rect) const
{
    // A RECT is laid out as two points, left/top and right/bottom, and each is converted as one.
    // The null check comes first because the addresses of its members are taken.
    if (!rect)
        return;
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}
void CWnd::ClientToScreen(LPPOINT point) const
{
    ::ClientToScreen(m_hWnd, point);
}
void CWnd::ClientToScreen(LPRECT rect) const
{
    if (!rect)
        return;
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    RECT me{}, area{};
    ::GetWindowRect(m_hWnd, &me);
    HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // Centring on a window that cannot be seen would put this one in a seemingly random place, so
    // the desktop takes its place.
    if (!owner || !::IsWindowVisible(owner))
        owner = ::GetDesktopWindow();
    ::GetWindowRect(owner, &area);
    int w = me.right - me.left, h = me.bottom - me.top;
    // The centre of the area less half the window's size: an area from 100 to 900 and a width of
    // 300 give 500 - 150 = 350. The window is not kept inside the area, so one larger than it
    // sticks out on both sides.
    int x = (area.left + area.right) / 2 - w / 2;
    int y = (area.top + area.bottom) / 2 - h / 2;
    // So far the position is in screen coordinates, but a child window is placed relative to its
    // parent's client area.
    if (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & WS_CHILD) {
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    return ::GetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    return ::SetWindowPlacement(m_hWnd, placement);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::ValidateRect(LPCRECT rect)
{
    ::ValidateRect(m_hWnd, rect);
}
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase)
{
    return ::GetUpdateRect(m_hWnd, rect, erase);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const
{
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) const
{
    return ::MessageBox(m_hWnd, text, caption, type);
}

// ---- Default handlers: the message goes on to the default procedure ----------------------------------

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // The parameter is unused here and in the handlers below, because Default() sends the original
    // message. An override that passes changed values to its base handler therefore does not
    // change what the default procedure gets.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    // Object and window are parted by AfxCallWndProc after this handler has returned, so an
    // override that does not call the base still gets detached.
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    // The default procedure's answer is returned, since the sender learns from it whether the
    // background was erased.
    return static_cast<BOOL>(Default());
}
void CWnd::OnEndSession(BOOL)
{
    Default();
}
BOOL CWnd::OnQueryEndSession()
{
    // The answer matters here too: it says whether the session may end.
    return static_cast<BOOL>(Default());
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*)
{
    // In the normal flow this runs only when the control's own object did not draw the item, as
    // OnWndMsg asks that object first.
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CWnd*)
{
    // For a scroll bar control, its own object has had the first chance in OnWndMsg; the same
    // holds for OnVScroll.
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
