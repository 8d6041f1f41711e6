#pragma once
// Win32 window functions on window handles. Every window (dialog, control, hidden message-only
// window, the desktop) has an HWND resolved through the platform's one handle table; a handle of a
// destroyed window never resolves again, so every function here fails cleanly on it (FALSE, 0 or
// null, with ERROR_INVALID_WINDOW_HANDLE (1400) as the last error).
//
// Windows belong to the thread that created them. The functions that change a window must be
// called on that thread; the ones that only look (IsWindow, GetParent, GetDlgCtrlID, ...) and the
// message functions of MessageQueue.h work from any thread.
//
// Coordinates are pixels. Window rectangles of top-level windows are in screen coordinates and
// include the frame that the window manager draws; child windows are placed in their parent's
// client coordinates. Texts are UTF-8.

#include "platform/Messages.h"
#include "platform/WinTypes.h"

#include <string>

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Window-long indexes.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int DWLP_MSGRESULT = 0;

// Reserved window handles.
#define HWND_DESKTOP (static_cast<HWND>(nullptr))
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<std::intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-3)))
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xFFFF)))

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// WM_ACTIVATE states.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// Mouse-message key flags (wParam of WM_LBUTTONDOWN and friends).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_QUERYENDSESSION / WM_ENDSESSION lParam.
constexpr LPARAM ENDSESSION_CLOSEAPP = 0x00000001;
constexpr LPARAM ENDSESSION_LOGOFF = static_cast<LPARAM>(0x80000000u);

// WM_SIZE lParam is MAKELPARAM(client width, client height); the coordinates of mouse messages
// are MAKELPARAM(x, y) as signed 16-bit values.
constexpr int GET_X_LPARAM(LPARAM lp)
{
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp)));
}

struct CREATESTRUCT
{
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu; // for child windows: the control identifier
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Class styles (accepted and kept; CS_DBLCLKS decides whether double clicks are reported).
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_NOCLOSE = 0x0200;

struct WNDCLASS
{
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HGDIOBJ hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// Built-in classes: "#32770" (dialog), "Button", "Static", "Edit", "ComboBox",
// "msctls_trackbar32". Class names compare case-insensitively. RegisterClass adds a class with
// its own window procedure whose windows are plain Qt widgets (or message-only windows when
// created with the parent HWND_MESSAGE). Returns a non-zero atom, 0 when the name is taken
// (ERROR_CLASS_ALREADY_EXISTS).
WORD RegisterClass(const WNDCLASS* wndClass);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;

// Creates a window of a built-in or registered class. `menuOrId` is the control identifier for
// child windows. The window procedure receives WM_NCCREATE and WM_CREATE (with a CREATESTRUCT in
// lParam); when WM_CREATE answers -1 the window is destroyed again and the result is null. With
// the parent HWND_MESSAGE the window is message-only: no widget, never visible, but it has a
// handle, a window procedure, timers and its place in the thread's message queue.
// WS_VISIBLE shows the window at the end of creation.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window and then to its children (the window is hidden first), kills the
// timers of all of them, drops their queued messages, deletes their widgets and finally sends
// WM_NCDESTROY to each, children first. The handles are dead when this returns.
BOOL DestroyWindow(HWND hwnd);

BOOL IsWindow(HWND hwnd);
// The parent of a child window, or the owner of a top-level one; null for none.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);
// The first direct child with this control identifier.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// GW_ relations among siblings and children, in creation order (the tab order of a dialog).
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND hwnd, UINT relation);
// The class name ("Button", "#32770", ...); returns its length, 0 on failure.
int GetClassName(HWND hwnd, char* buffer, int bufferSize);
std::string GetClassNameText(HWND hwnd);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default window procedure. For a message that came from a Qt event (paint, mouse, keys,
// close...) it lets Qt do what it does by default; for the messages the window functions send it
// does the Win32 default (WM_SETTEXT stores the text, WM_CLOSE destroys the window,
// WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE, SC_MINIMIZE minimises, WM_NCLBUTTONDOWN with HTCAPTION
// starts a window move with the mouse, WM_ERASEBKGND answers 1, ...).
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Show commands are the SW_ values of Messages.h. Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int showCommand);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// The name that assistive technology (a screen reader) reads for the window, in place of the
// one the platform gives it, as the original platform's accessibility annotations of a window's
// name do. Without one a control is named by its caption (buttons and static texts; mnemonic
// ampersands left out), or, when it has none or shows none (a text box, a list, a picture), by
// the label just before it among its siblings: a static text or a group box's title, without its
// closing colon. A static text right after a label that ends with a colon shows that label's
// value and is named by both: "Channel: 6". Empty `name`: the derived name again. FALSE for a
// bad window.
BOOL SetWindowAccessibleName(HWND hwnd, const char* name);
// Returns whether the window was disabled before. Sends WM_ENABLE when the state changes.
// Disabling the control that has the focus (or holds it in a child) leaves no control of its
// window with the focus; enabling it again does not give the focus back.
BOOL EnableWindow(HWND hwnd, BOOL enable);
// The window's own enabled state (its WS_DISABLED bit), not that of its ancestors.
BOOL IsWindowEnabled(HWND hwnd);

// These go through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH, so subclassed windows see them.
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int bufferSize);
int GetWindowTextLength(HWND hwnd);
std::string GetWindowTextString(HWND hwnd);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int bufferSize);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// Returns the window that had the focus before.
HWND SetFocus(HWND hwnd);
// The window with the keyboard focus: in the active window, or else in the active modal dialog.
HWND GetFocus();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();

BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// SWP_ flags of Messages.h; `insertAfter` HWND_TOP, HWND_BOTTOM, HWND_TOPMOST or HWND_NOTOPMOST.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// Deferred positioning: a batch of SetWindowPos calls for children of one parent, collected by
// DeferWindowPos and applied together by EndDeferWindowPos, so that the windows never show a
// state in which only some of them have moved. BeginDeferWindowPos takes the number of windows
// the batch is expected to hold (a hint; the batch grows). DeferWindowPos returns the handle to
// use from then on, or null when the window is not valid, is not a child window or has another
// parent than the windows already in the batch: the batch is then freed and nothing of it is
// applied (ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_PARAMETER). EndDeferWindowPos applies
// the calls in order and frees the batch; FALSE when the handle is not a live batch
// (ERROR_INVALID_HANDLE) or a window of it died meanwhile.
HDWP BeginDeferWindowPos(int windowCount);
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP batch);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
// Converts `count` points from one window's client coordinates to another's (null: the screen).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The desktop window; its rectangle is the whole virtual desktop (all screens).
HWND GetDesktopWindow();

// The normal rectangle is in screen coordinates (the same coordinates that MoveWindow takes), so
// a stored placement can be restored with either function. The show command of a window that is
// neither minimised nor maximised is SW_SHOWNORMAL, also while it is hidden.
//
// Where the desktop places top-level windows itself (Wayland), a top-level window's placement is
// its size alone: GetWindowPlacement reports the normal rectangle at the desktop's top-left
// corner, with the window's size frame included, and SetWindowPlacement changes only the size.
// A placement saved and restored there keeps the window's size however often it is done.
constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// The update region is tracked per window: InvalidateRect adds to it (and schedules a paint),
// ValidateRect removes from it, a paint clears it. A null rectangle means the whole client area.
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
// TRUE when the window has something to repaint; the rectangle (when given) receives its bounds.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Paints now when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);

// System metrics, in pixels. SM_CXSCREEN and SM_CYSCREEN are the primary screen's size; the
// scroll-bar metrics are those of the scroll bars that the controls show (SM_CXVSCROLL is a
// vertical bar's width, SM_CYHSCROLL a horizontal bar's height, SM_CYVSCROLL and SM_CXHSCROLL
// their arrow buttons, as tall and as wide as the bar); the icon sizes are 32 and 16. Any other
// index gives 0, as Win32 does for an index it does not know.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);

// Keyboard state as Win32 reports it: the high bit is set while the key is down.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT point);

// Dialog-unit conversion for a dialog built from a template: x and cx by the font's average
// character width / 4, y and cy by its height / 8.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// A horizontal size in pixels that was chosen for the original platform's dialog font (8-point
// MS Shell Dlg at 96 dpi, dialog base units of 6 x 13 pixels: its layout guidelines give 50 x 14
// dialog units as 75 x 23 pixels), in pixels of `dialog`'s own font: `pixels` times the dialog's
// horizontal base unit, divided by 6, rounded. Sizes such as list column widths then keep their
// proportion to the text. `pixels` unchanged when `dialog` is not a dialog.
int ScaleDialogPixelsX(HWND dialog, int pixels);
// EndDialog ends the modal loop of a dialog (see Dialog.h); the dialog is destroyed by its owner.
BOOL EndDialog(HWND dialog, INT_PTR result);
