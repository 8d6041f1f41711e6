#include "Dispatch.h"

#include "EventFrames.h"
#include "ThreadQueue.h"
#include "WindowRecord.h"
#include "platform/LastError.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

thread_local int t_dispatchDepth = 0;
thread_local int t_qtCallbackDepth = 0;
thread_local std::exception_ptr t_pending;

struct LoopEntry
{
    int token;
    std::function<void(int)> quit;
    std::function<void()> cancel;
    bool quitting = false;
    bool ended = false; // by quitModalLoop while loops ran inside it, or by one outside it
};
thread_local std::vector<LoopEntry> t_loops;
thread_local int t_nextLoopToken = 1;
thread_local bool t_quitRequested = false;
thread_local int t_quitCode = 0;

// The message each running window procedure of the thread handles, innermost first: frames on
// the stack of dispatchToWindow, chained.
struct CurrentMessage
{
    MSG msg{};
    const CurrentMessage* outer = nullptr;
};
thread_local const CurrentMessage* t_current = nullptr;

LRESULT callProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CurrentMessage current{MSG{hwnd, message, wParam, lParam, 0, {0, 0}}, t_current};
    t_current = &current;
    ++t_dispatchDepth;
    struct Restore
    {
        const CurrentMessage* outer;
        ~Restore()
        {
            --t_dispatchDepth;
            t_current = outer;
        }
    } restore{current.outer};
    return proc(hwnd, message, wParam, lParam);
}

} // namespace

int dispatchDepth()
{
    return t_dispatchDepth;
}

LRESULT dispatchToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The record is not needed once the procedure is known: the window may end inside it.
    WNDPROC proc = nullptr;
    if (const WindowRecord* own = ownWindowRecord(hwnd)) {
        proc = own->proc.load();
    } else if (const std::shared_ptr<WindowRecord> record = findWindow(hwnd)) {
        proc = record->proc.load();
    }
    return proc ? callProcedure(proc, hwnd, message, wParam, lParam) : 0;
}

LRESULT dispatchToOwnWindow(const WindowRecord& record, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC proc = record.proc.load();
    return proc ? callProcedure(proc, hwnd, message, wParam, lParam) : 0;
}

const MSG* GetCurrentMessage()
{
    return t_current ? &t_current->msg : nullptr;
}

EventFrame* matchingEventFrame(HWND hwnd, UINT message)
{
    EventFrame* frame = topEventFrame();
    // The depth test tells the event's own message from an identical one sent while handling it:
    // dispatched from depth 0, the frame carries 1, and a nested send runs at 2 and finds no
    // match.
    if (frame && frame->hwnd == hwnd && frame->message == message && frame->depth == t_dispatchDepth)
        return frame;
    return nullptr;
}

LRESULT dispatchForEvent(EventFrame& frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    frame.message = message;
    // One more than now, because dispatchToWindow raises the depth before calling the procedure.
    frame.depth = t_dispatchDepth + 1;
    frame.defaultRequested = false;
    EventFrameScope scope(&frame);
    return dispatchToWindow(frame.hwnd, message, wParam, lParam);
}

void runQtDefault(EventFrame& frame)
{
    if (frame.defaultRan || !frame.qtDefault)
        return;
    // Set before the call, so that a re-entrant request cannot run the default twice.
    frame.defaultRan = true;
    frame.defaultResult = frame.qtDefault(frame.context, frame.event);
}

void storePendingException(std::exception_ptr e)
{
    // The first exception wins; later ones are dropped until it has been rethrown.
    if (!t_pending)
        t_pending = e;
    quitInnermostModalLoop(-1);
}

bool hasPendingException()
{
    return t_pending != nullptr;
}

void rethrowPendingException()
{
    if (t_pending) {
        std::exception_ptr e = t_pending;
        // Cleared before throwing, so the slot is free for an exception raised during unwinding or
        // handling.
        t_pending = nullptr;
        std::rethrow_exception(e);
    }
}

int qtCallbackDepth()
{
    return t_qtCallbackDepth;
}
QtCallbackScope::QtCallbackScope()
{
    ++t_qtCallbackDepth;
}
QtCallbackScope::~QtCallbackScope()
{
    --t_qtCallbackDepth;
}

int pushModalLoop(std::function<void(int)> quit, std::function<void()> cancel)
{
    int token = t_nextLoopToken++;
    t_loops.push_back(LoopEntry{token, std::move(quit), std::move(cancel)});
    return token;
}

void popModalLoop(int token)
{
    for (auto it = t_loops.begin(); it != t_loops.end(); ++it) {
        if (it->token == token) {
            t_loops.erase(it);
            break;
        }
    }
    // Messages held back while the loop was ending now belong to the loop outside it.
    if (ThreadQueue* queue = ThreadQueue::currentIfAny())
        queue->wakeIfPending();
}

void quitInnermostModalLoop(int exitCode)
{
    // Only loops that registered themselves are ended: QCoreApplication::exit outside a running
    // application loop would make every later loop return at once.
    if (!t_loops.empty()) {
        t_loops.back().quitting = true;
        t_loops.back().quit(exitCode);
    }
}

void quitModalLoop(int token, int exitCode)
{
    auto found = std::find_if(t_loops.begin(), t_loops.end(),
                              [token](const LoopEntry& entry) { return entry.token == token; });
    if (found == t_loops.end())
        return;
    // A Qt loop that is told to exit returns only once the loops inside it have returned, so
    // those are cancelled first, and what still runs inside them opens no new loop. A loop with
    // nothing inside it (a handler that ends its own dialog) leaves its handler free to go on as
    // before. The callbacks may change the list: they run on a copy.
    const bool nested = std::next(found) != t_loops.end();
    for (auto it = found; it != t_loops.end(); ++it) {
        it->quitting = true;
        it->ended = it->ended || nested;
    }
    const std::vector<LoopEntry> ending(found, t_loops.end());
    for (auto it = ending.rbegin(); it != std::prev(ending.rend()); ++it) {
        if (it->cancel)
            it->cancel();
        else
            it->quit(0);
    }
    ending.front().quit(exitCode);
}

bool anyLoopEnded()
{
    return std::any_of(t_loops.begin(), t_loops.end(), [](const LoopEntry& entry) { return entry.ended; });
}

bool innermostLoopQuitting()
{
    return !t_loops.empty() && t_loops.back().quitting;
}

void quitAllModalLoops(int exitCode)
{
    for (LoopEntry& entry : t_loops)
        entry.quitting = true;
    // The callbacks run on a copy, innermost first, so one that pushes or pops a loop cannot
    // invalidate the iteration. The quitting flags were set on the real entries beforehand.
    std::vector<LoopEntry> loops = t_loops;
    for (auto it = loops.rbegin(); it != loops.rend(); ++it)
        it->quit(exitCode);
}

bool quitRequested(int* exitCode)
{
    // The code is written even when the answer is false; it is then 0 or the code of an earlier
    // request.
    if (exitCode)
        *exitCode = t_quitCode;
    return t_quitRequested;
}

void clearQuitRequest()
{
    t_quitRequested = false;
}

void PostQuitMessage(int exitCode)
{
    // The request outlives the loops ended here and stays set until clearQuitRequest.
    t_quitRequested = true;
    t_quitCode = exitCode;
    quitAllModalLoops(exitCode);
}

DWORD GetMessageTime()
{
    return GetTickCount();
}
