/*
 * Supplies the program's time and window timers through one replaceable clock. SetTimer and
 * KillTimer keep a timer's state in its window's record and have the current clock arm or disarm
 * it. When the clock fires, FireTimer marks the timer pending and posts WM_TIMER to the window's
 * queue; while the mark stands, further firings post nothing, so a slow window gathers no backlog.
 */
#include "platform/Clock.h"

#include "ThreadQueue.h"
#include "WindowRecord.h"
#include "platform/LastError.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

// The real clock: steady time, real sleeps, one QTimer per window timer in the owner thread.
class RealClock : public IClock
{
public:
    // Milliseconds since this clock was built, not since the system started; a change of the
    // system time does not disturb it.
    std::uint64_t now() override
    {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - m_start).count());
    }
    void sleep(DWORD ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    void armTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) override
    {
        auto& timers = threadTimers();
        auto key = std::make_pair(hwnd, id);
        // A new key yields a null pointer; for a known one the same QTimer is restarted with the
        // new interval.
        QTimer*& timer = timers[key];
        if (!timer) {
            timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [hwnd, id] { FireTimer(hwnd, id); });
        }
        timer->start(static_cast<int>(elapseMs));
    }

    void disarmTimer(HWND hwnd, UINT_PTR id) override
    {
        auto& timers = threadTimers();
        auto it = timers.find(std::make_pair(hwnd, id));
        if (it == timers.end())
            return;
        it->second->stop();
        // Deletion waits for the event loop, so a timer can be disarmed from within its own
        // timeout.
        it->second->deleteLater();
        timers.erase(it);
    }

private:
    using TimerMap = std::map<std::pair<HWND, UINT_PTR>, QTimer*>;
    // A QTimer must be started and stopped in the thread it lives in, hence one map for each
    // thread.
    static TimerMap& threadTimers()
    {
        thread_local TimerMap timers;
        return timers;
    }
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

RealClock& realClock()
{
    // Never deleted, so it still answers while static objects are being destroyed at exit.
    static RealClock* clock = new RealClock;
    return *clock;
}

// Null stands for the real clock.
std::atomic<IClock*> g_clock{nullptr};

} // namespace

IClock& GetClock()
{
    IClock* clock = g_clock.load();
    return clock ? *clock : realClock();
}

void SetClock(IClock* clock)
{
    g_clock.store(clock);
}

DWORD GetTickCount()
{
    // The cast keeps the low 32 bits, so the count returns to 0 after about 49.7 days.
    return static_cast<DWORD>(GetClock().now());
}
std::uint64_t GetTickCount64()
{
    return GetClock().now();
}
void Sleep(DWORD ms)
{
    GetClock().sleep(ms);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc)
{
    std::shared_ptr<WindowRecord> record = findOwnWindow(hwnd);
    if (!record || record->destroying)
        return 0;
    if (id == 0)
        id = 1; // a window's timer needs an identifier; 0 never comes back as one
    // An interval of 0 to 9 ms becomes 10 ms.
    UINT elapse = elapseMs < 10 ? 10 : elapseMs;
    TimerState& state = record->timers[id];
    state.elapse = elapse;
    state.proc = timerProc;
    GetClock().armTimer(hwnd, id, elapse);
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<WindowRecord> record = findOwnWindow(hwnd);
    if (!record)
        return FALSE;
    auto it = record->timers.find(id);
    if (it == record->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    record->timers.erase(it);
    GetClock().disarmTimer(hwnd, id);
    // Drops a WM_TIMER that was posted before the timer was disarmed.
    record->queue->purgeTimer(hwnd, id);
    return TRUE;
}

void FireTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<WindowRecord> record = findWindow(hwnd, false);
    if (!record || record->destroying)
        return;
    auto it = record->timers.find(id);
    if (it == record->timers.end() || it->second.pending)
        return;
    it->second.pending = true;
    record->queue->post(MSG{hwnd, WM_TIMER, id, 0, GetTickCount(), {0, 0}});
}

// Kills every timer of a window that is being destroyed (called by DestroyWindow).
void killAllTimers(WindowRecord& record)
{
    for (const auto& [id, state] : record.timers) {
        GetClock().disarmTimer(record.hwnd, id);
        record.queue->purgeTimer(record.hwnd, id);
    }
    record.timers.clear();
}
