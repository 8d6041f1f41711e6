#pragma once
// Window-creation and window-state helpers shared inside src/platform.

#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;
struct WindowRecord;

struct CreateParams
{
    DWORD exStyle = 0;
    std::string className;
    std::string windowName;
    DWORD style = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;
    int id = 0;
    void* param = nullptr;
};

// The arguments of a CreateWindowEx call as one record; a null window name is the empty text.
// `className` must not be null.
CreateParams createParamsOf(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menuOrId, void* param);

// CreateWindowEx with two extras: `attach` runs right after the handle exists, before the window
// receives its first message (CWnd::CreateEx and CDialog attach themselves there), and `adopted`
// is a widget to use instead of building one.
HWND createWindowInternal(const CreateParams& params, void (*attach)(HWND, void*) = nullptr,
                          void* attachContext = nullptr, QWidget* adopted = nullptr);
BOOL destroyWindowInternal(HWND hwnd, bool deleteWidget);
// The top-level windows that `owner` owns on its own thread, not being destroyed, in the order of
// the window table.
std::vector<std::shared_ptr<WindowRecord>> ownedWindowsOf(const WindowRecord& owner);
// Owned top-level windows stay above their owner: raises the visible ones that `owner` owns, and
// theirs, above it in their order. Returns the topmost enabled one of them, or null: the window
// that takes the activation in place of a disabled owner (a disabled owner is never active while
// its modal dialog shows; an enabled one keeps it).
HWND raiseOwnedWindows(HWND owner);
// raiseOwnedWindows, then the window that takes the activation: the owner, or while its modal
// dialog disables it, its topmost enabled owned window.
HWND raiseOwnedForActivation(HWND owner);

// Asks the window for WM_GETMINMAXINFO and applies the tracking sizes to its widget.
void queryMinMaxInfo(WindowRecord& record);
// Non-resizable top-level windows keep the size they are given.
void applyFixedSize(WindowRecord& record);
// The frame that the window manager adds around a top-level widget's client area.
void frameMargins(const QWidget* widget, int& left, int& top, int& right, int& bottom);
// Once the window manager has framed a top-level window (called when it moves or shows): gives
// it the window size asked for before its frame was known, and asks for WM_GETMINMAXINFO again
// when the frame is not the one the last answer was applied with, so that the limits stay window
// sizes.
void settleFrame(WindowRecord& record);
// Where a window region does not cut the window's shape (Wayland), clears what a top-level
// widget drew outside its region; called after each of its paints.
void clearOutsideWindowRegion(QWidget* widget);
// Starts moving a window's top-level window with the mouse (HTCAPTION, SC_MOVE).
void beginCaptionMove(HWND hwnd);
// Starts resizing the window by its lower right corner with the mouse, as dragging a size grip
// does, for a left button that went down at `clientPoint`; false when the point is not on the
// grip. The size grip of a resizable top-level window is the square of SM_CXVSCROLL x
// SM_CYVSCROLL pixels in the lower right corner of its client area, where such windows draw it
// (DrawFrameControl with DFCS_SCROLLSIZEGRIP).
bool beginGripResize(HWND hwnd, POINT clientPoint);
// Shows the diagonal sizing cursor while the mouse is over the grip, and takes it away after.
void trackGripCursor(HWND hwnd, POINT clientPoint);
// The window that the thread made active last (our own notion, for platforms that activate
// nothing, such as the offscreen one).
HWND lastActiveWindow();
void noteActiveWindow(HWND hwnd);
// Gives the children of `parent` the names that assistive technology reads: the one given with
// SetWindowAccessibleName, else the caption, or the label before the control (Window.h).
void refreshAccessibleNames(HWND parent);
// While the calling thread builds the children of `parent` in one go (a dialog from its
// template), the names wait: each pass names every child, so one pass when all are there gives
// the same names as a pass after each. Deferring answers the window deferred before (building
// one dialog can build another); resuming hands that back and makes the pass.
HWND deferAccessibleNames(HWND parent);
void resumeAccessibleNames(HWND parent, HWND deferredBefore);
// A caption as a static or button shows it: "&x" shows as x and "&&" as "&", unless
// `keepAmpersands` (a static with SS_NOPREFIX).
std::string textWithoutMnemonics(const std::string& text, bool keepAmpersands);
// Sends WM_COMMAND with `code` for the control to its parent, unless its notifications are muted.
void notifyParent(HWND control, WORD code);
// Copies a window text into a WM_GETTEXT buffer of `size` bytes (never splitting a character).
LRESULT copyWindowText(const std::string& text, WPARAM size, LPARAM buffer);
// value * base / divisor, rounded to the nearest integer (halves away from zero).
inline int dialogUnitsToPixels(int value, int base, int divisor)
{
    long long p = static_cast<long long>(value) * base;
    return static_cast<int>(p >= 0 ? (p + divisor / 2) / divisor : -((-p + divisor / 2) / divisor));
}
// The radio buttons of a button's group (WS_GROUP to WS_GROUP), in tab order.
std::vector<HWND> radioGroupOf(HWND hwnd);
