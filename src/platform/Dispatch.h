#pragma once
// The one dispatch point, the record of the Qt event being translated, and what happens to
// exceptions at the edge between Qt and our code. Private to src/platform.
//
// Every message, whether it comes from a Qt event, SendMessage, the posted queue or a timer,
// reaches a window procedure through dispatchToWindow.
//
// Qt cannot carry exceptions through its own code, so every place where Qt calls into ours (the
// event handlers of bridged widgets, signal connections, the queue pump, timers) runs that code
// through atQtBoundary: an exception that gets there is stored as the thread's pending exception
// and the innermost running modal loop is told to end; the loop's owner (DoModal, CWinApp::Run,
// AfxPumpMessages) rethrows it. The exception thus continues as if the loops were ordinary calls.

#include "platform/MessageQueue.h"

#include <exception>
#include <functional>

class QWidget;
class QEvent;
struct WindowRecord;

LRESULT dispatchToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a window of the calling thread whose record the caller has at hand.
LRESULT dispatchToOwnWindow(const WindowRecord& record, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam);
int dispatchDepth();

// One Qt event being translated into messages. `qtDefault` delivers the event to the widget the
// way Qt would; the default window procedure calls it (once) when the matching message reaches it.
struct EventFrame
{
    HWND hwnd = nullptr;
    QWidget* widget = nullptr;
    QEvent* event = nullptr;
    UINT message = 0; // the message now being dispatched for this event
    int depth = 0;    // dispatchDepth() at which its window procedure runs
    bool (*qtDefault)(void* context, QEvent* event) = nullptr;
    void* context = nullptr;
    bool defaultRequested = false; // DefWindowProc saw the message
    bool defaultRan = false;       // the Qt default has been run
    bool defaultResult = false;
    bool deferDefault = false; // WM_KEYDOWN of a key with text: the WM_CHAR runs the default
};

// The frame whose message is being handled at the current dispatch depth for `hwnd` and
// `message`, or null.
EventFrame* matchingEventFrame(HWND hwnd, UINT message);
// Dispatches `message` for `frame` (filling in message and depth) and returns the answer.
LRESULT dispatchForEvent(EventFrame& frame, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the frame's Qt default once.
void runQtDefault(EventFrame& frame);

// ---- Exceptions at the Qt boundary -------------------------------------------------------------

void storePendingException(std::exception_ptr e);
bool hasPendingException();
// Rethrows and clears the pending exception, if any.
void rethrowPendingException();

template <class F>
bool atQtBoundary(F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        storePendingException(std::current_exception());
        return false;
    }
}

// How deep the current thread is inside calls from Qt into our code (event handlers, signals,
// the pump). Widgets are deleted later (deleteLater) while this is not zero.
int qtCallbackDepth();
struct QtCallbackScope
{
    QtCallbackScope();
    ~QtCallbackScope();
    QtCallbackScope(const QtCallbackScope&) = delete;
    QtCallbackScope& operator=(const QtCallbackScope&) = delete;
};

// ---- Modal loops ---------------------------------------------------------------------------------

// The thread's running loops, innermost last. Each entry knows how to end its loop, and how to
// cancel it when a loop outside it ends (without `cancel`, by `quit` with 0): a dialog ends as if
// cancelled, a menu closes without a choice, a message box as if closed without a button.
int pushModalLoop(std::function<void(int exitCode)> quit, std::function<void()> cancel = {});
void popModalLoop(int token);
void quitInnermostModalLoop(int exitCode);
// Ends the loop `token` (EndDialog's way of ending a modal loop). The loops that began inside it
// are cancelled first, innermost first, so that it ends now and not when the user closes them.
void quitModalLoop(int token, int exitCode);
// True while a loop that quitModalLoop ended with loops inside it (or one of those) is on its way
// out: a new modal loop then does not start (a dialog is cancelled, a menu chooses nothing, a message box
// answers as if closed).
bool anyLoopEnded();
// True while the innermost loop has been told to end: the queue then stops delivering, so that
// nothing more runs inside a loop that is on its way out (the rest waits for the loop outside).
bool innermostLoopQuitting();
void quitAllModalLoops(int exitCode);
bool quitRequested(int* exitCode = nullptr);
void clearQuitRequest();
