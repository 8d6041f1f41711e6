#pragma once
// CWnd: the toolkit's window object. A CWnd is attached to at most one window handle (m_hWnd) and
// receives that window's messages through its virtual WindowProc, which looks them up in the
// message map (MessageMap.h) and passes the rest to DefWindowProc, that is to the window procedure
// the window had before the CWnd took it over (its class's procedure).
//
// The toolkit calls WindowProc inside its own guard: a toolkit exception (CException*) that leaves
// WindowProc is handed to the application object's ProcessWndProcException, which reports it and
// gives the message's answer, and is then deleted. A subclass that overrides WindowProc can put its
// own guard inside that one. Other exceptions pass through the guard to the caller of the message
// (for a Qt event or a posted message: out of the innermost modal loop, see Dialog.h).
//
// Lifetime: DestroyWindow destroys the window; when the last message (WM_NCDESTROY) has been
// handled the CWnd is detached (m_hWnd becomes null) and PostNcDestroy is called, which by default
// does nothing; objects that should die with their window delete themselves there. Destroying an
// attached CWnd destroys its window.

#include "platform/Clock.h"
#include "platform/CmdTarget.h"
#include "platform/MessageQueue.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Window.h"

#include <string>

class CDC;

class CWnd : public CCmdTarget
{
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // The CWnd attached to `hwnd`, or a temporary wrapper that lives as long as the window; null
    // for a null or dead handle.
    static CWnd* FromHandle(HWND hwnd);
    // The attached CWnd only; null when the window has none.
    static CWnd* FromHandlePermanent(HWND hwnd);

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Attach: this object stands for `hwnd` without taking over its messages.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Attaches and takes over the window's messages; DefWindowProc then calls the procedure the
    // window had before.
    BOOL SubclassWindow(HWND hwnd);
    // SubclassWindow for the control `id` of `parent`.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    // Called by SubclassWindow once this object stands for the window and before it takes over the
    // window's messages: a control class sets itself up here (a limit, a style), whether the window
    // came from a dialog template or from Create. The default does nothing.
    virtual void PreSubclassWindow();

    // Creates a window of `className` (built-in or registered) with this object attached from the
    // first message on (so that it sees WM_CREATE).
    virtual BOOL CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU menuOrId, void* param = nullptr);
    // CreateEx for a child window (WS_CHILD is added) at `rect` with the control identifier `id`;
    // the control wrappers' own Create functions come down to this.
    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id);
    virtual BOOL DestroyWindow();

    // ---- Message handling --------------------------------------------------------------------
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The map lookup of WindowProc: TRUE (and *result) when a handler took the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WM_COMMAND: offered to the control's own object first (reflection), then to this object's
    // map by identifier and code.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY: reflection to the control, then this object's map by control identifier and code.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called on a control's object for messages its parent received from it (WM_COMMAND,
    // WM_NOTIFY, WM_DRAWITEM, WM_HSCROLL, WM_VSCROLL); TRUE when the control handled them.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Looks the message up under WM_REFLECT_BASE + message in this object's map.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy();
    // Passes the current message to DefWindowProc.
    LRESULT Default();
    static const MSG* GetCurrentMessage();

    // ---- Window functions as members (each works on m_hWnd) ----------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* GetDlgItem(int id) const;
    HWND GetDlgItemHandle(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT relation) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);

    BOOL ShowWindow(int showCommand);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;

    void SetWindowText(const char* text);
    void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
    int GetWindowText(char* buffer, int bufferSize) const;
    void GetWindowText(std::string& text) const;
    std::string GetWindowTextString() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, const char* text);
    int GetDlgItemText(int id, char* buffer, int bufferSize) const;
    int GetDlgItemText(int id, std::string& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);

    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    CWnd* SetActiveWindow();
    CWnd* SetCapture();
    static CWnd* GetDesktopWindow();

    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
    void UpdateWindow();
    void RedrawWindow()
    {
        Invalidate();
        UpdateWindow();
    }

    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0) const;

    // WM_SETICON / WM_GETICON: the window's big (title bar, task switcher) or small icon; SetIcon
    // returns the previous one. The window does not own its icons.
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;

protected:
    // ---- Default handlers of the system messages (each passes the message on) ---------------
    int OnCreate(LPCREATESTRUCT createStruct);
    void OnDestroy();
    void OnNcDestroy();
    void OnPaint();
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnEndSession(BOOL ending);
    BOOL OnQueryEndSession();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnDrawItem(int controlId, DRAWITEMSTRUCT* drawItem);
    void OnShowWindow(BOOL show, UINT status);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnHScroll(UINT code, UINT pos, CWnd* control);
    void OnVScroll(UINT code, UINT pos, CWnd* control);
    void OnContextMenu(CWnd* window, CPoint point);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnEnable(BOOL enable);

    // The window procedure the window had before this object took it over.
    WNDPROC m_pfnSuper = nullptr;

    static const ::MessageMap* GetThisMessageMap();
    const ::MessageMap* GetMessageMap() const override;

private:
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct CWndAccess;
    bool m_temporary = false; // a FromHandle wrapper: owned by the window record
};

// The window procedure of every window that a CWnd has taken over: finds the CWnd and calls its
// WindowProc inside the toolkit's exception guard.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls `wnd`'s WindowProc inside the guard (for code that dispatches to a CWnd directly).
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
