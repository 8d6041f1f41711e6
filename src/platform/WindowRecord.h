#pragma once
// What the platform knows about one window. Private to src/platform.
//
// A record lives in the window table from CreateWindowEx until DestroyWindow has sent the last
// message. Fields marked "owner thread" are read and written only on the thread that created the
// window; the others may be read from any thread.

#include "HandleTable.h"
#include "WindowTable.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CWnd;
class QEventLoop;
class ThreadQueue;
struct WindowClass;

// Dialog-manager state of a window built from a dialog template.
struct DialogState
{
    int baseUnitX = 6;  // average character width of the dialog font, pixels
    int baseUnitY = 13; // character height of the dialog font, pixels
    QFont font;
    int defaultId = IDOK;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    int loopToken = 0; // the running modal loop (Dispatch.h), or 0
};

struct TimerState
{
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    bool pending = false; // a WM_TIMER for it waits in the queue
};

struct WindowRecord
{
    HWND hwnd = nullptr;
    const WindowClass* windowClass = nullptr;
    std::string className;
    std::thread::id thread;
    std::shared_ptr<ThreadQueue> queue;

    std::atomic<WNDPROC> proc{nullptr};
    std::atomic<HWND> parent{nullptr}; // parent of a child window, owner of a top-level one
    std::atomic<int> id{0};
    std::atomic<DWORD> style{0};
    std::atomic<DWORD> exStyle{0};
    bool messageOnly = false;
    bool isDesktop = false;
    bool adopted = false;

    // Owner thread.
    QPointer<QWidget> widget;
    std::vector<HWND> children; // creation order
    std::string text;
    LONG_PTR userData = 0;
    LONG_PTR msgResult = 0;
    CWnd* wnd = nullptr;           // the attached CWnd
    std::unique_ptr<CWnd> tempWnd; // FromHandle wrapper
    std::map<UINT_PTR, TimerState> timers;
    bool destroying = false;
    bool updatePending = false;
    RECT updateRect{0, 0, 0, 0};
    int stateChangeGuard = 0; // > 0 while the platform itself changes min/max state
    int knownState = 0;       // the Qt::WindowStates last seen, so that echoes are not news
    bool dragging = false;    // a caption drag that the platform performs itself
    QPoint dragOffset;
    bool sizing = false;     // a size-grip drag that the platform performs itself
    QPoint sizeOrigin;       // the cursor where the drag started, screen coordinates
    QSize sizeStart;         // the client size where the drag started
    bool gripCursor = false; // the sizing cursor is shown because the mouse is over the grip
    // The window size (frame included) last asked of a top-level window while the window
    // manager had not framed it yet; settleFrame() applies it once the frame is known.
    QSize pendingWindowSize;
    // The frame (left, top, right, bottom) that the last WM_GETMINMAXINFO's window sizes were
    // turned into client sizes with; the sizes are asked for again when the frame changes.
    bool minMaxQueried = false;
    QMargins minMaxFrame;
    std::unique_ptr<DialogState> dialog;
    HANDLE image = nullptr; // STM_SETIMAGE / BM_SETIMAGE
    UINT imageType = 0;
    UINT buttonState = 0; // BST_PUSHED / BST_FOCUS as BM_SETSTATE left them
    UINT editLimit = 0x7FFE;
    bool notificationsMuted = false; // programmatic changes of a control do not notify
    std::string accessibleName;      // SetWindowAccessibleName; empty: the derived one
};

using WindowTable = HandleTable<HWND, WindowRecord>;
WindowTable& windowTable();

// A new window's record enters the table here, on the thread that creates it and owns it from
// then on (record->thread); the record gets its handle. Only that thread removes it again, with
// removeWindow, which makes the handle stale.
HWND addWindow(const std::shared_ptr<WindowRecord>& record);
void removeWindow(HWND hwnd);

// The windows of the calling thread, by slot of the window table. Each record is also in the
// table, so the index is only a short cut; it changes only with this thread's own windows (see
// addWindow). The pointer is a plain thread-local, read without any guard on every message; the
// index behind it is made with the thread's first window and goes when the thread ends, after
// which (static destructors of the main thread may still look for windows) it is null again and
// every look-up takes the table's way.
using OwnWindows = std::vector<std::shared_ptr<WindowRecord>>;
inline thread_local OwnWindows* t_ownWindows = nullptr;

// The entry of a live window of the calling thread in the thread's own index, found without
// taking the table's lock; null for stale handles and for windows of other threads.
inline const std::shared_ptr<WindowRecord>* ownWindowEntry(HWND hwnd)
{
    const OwnWindows* own = t_ownWindows;
    const std::size_t slot = WindowTable::slotIndex(hwnd); // kNoSlot is past every index
    if (own == nullptr || slot >= own->size()) {
        return nullptr;
    }
    const std::shared_ptr<WindowRecord>& entry = (*own)[slot];
    return entry != nullptr && entry->hwnd == hwnd ? &entry : nullptr;
}

// The record of a live window of the calling thread, as above (the messages a thread sends to
// its own windows go this way). The pointer is good while the window lives: only the calling
// thread can end it. Inline: every message asks it several times.
inline WindowRecord* ownWindowRecord(HWND hwnd)
{
    const std::shared_ptr<WindowRecord>* entry = ownWindowEntry(hwnd);
    return entry != nullptr ? entry->get() : nullptr;
}

// The live record of `hwnd`; null (and ERROR_INVALID_WINDOW_HANDLE as last error when
// `setError`) for anything else. The calling thread's own windows are found without the lock.
std::shared_ptr<WindowRecord> findWindow(HWND hwnd, bool setError = true);

// The record of `hwnd` for a short read: a window of the calling thread's through its own index,
// without a share; another thread's through `keep`, which holds it while the caller reads. Null
// (and ERROR_INVALID_WINDOW_HANDLE as last error when `setError`) when there is no such window.
inline const WindowRecord* readWindow(HWND hwnd, std::shared_ptr<WindowRecord>& keep, bool setError = true)
{
    if (const WindowRecord* own = ownWindowRecord(hwnd)) {
        return own;
    }
    keep = findWindow(hwnd, setError);
    return keep.get();
}

// The record when it exists and belongs to the calling thread (the functions that change windows
// use this); ERROR_ACCESS_DENIED for another thread's window.
std::shared_ptr<WindowRecord> findOwnWindow(HWND hwnd);

// Kills every timer of a window that is being destroyed.
void killAllTimers(WindowRecord& record);

// Makes sure the widget toolkit runs (QApplication) when the calling thread can host widgets.
bool ensureApplication();
bool isGuiThread();

// The handle stored on a widget by the table (exactly that widget, no ancestors).
HWND ownHandleOfWidget(const QWidget* widget);
void setHandleOfWidget(QWidget* widget, HWND hwnd);
