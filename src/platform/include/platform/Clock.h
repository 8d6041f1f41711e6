#pragma once
// Time, sleeps and window timers, all through one swappable clock.
//
// SetTimer(window, id, ms) makes the clock fire the timer every `ms` milliseconds; each firing
// posts WM_TIMER (wParam = id) to the window unless one is already waiting for that timer, so a
// busy window never finds a pile of timer messages. Timers belong to their window: they die with
// it (DestroyWindow), and KillTimer also takes back a WM_TIMER that is still queued.
//
// The real clock runs timers on Qt timers in the owning thread's event loop and sleeps for real.
// Tests install a VirtualClock: time stands still until the test calls advance(), which fires the
// due timers in time order and delivers their messages; Sleep only records the request and moves
// the time on, so code that sleeps runs instantly and its sleeps can be checked afterwards.

#include "platform/Window.h"

#include <cstdint>
#include <vector>

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Returns `id` (never 0) on success; 0 when the window does not exist. Calling it again for the
// same window and id restarts that timer with the new period. Periods below 10 ms count as 10 ms.
// With a timer procedure, the WM_TIMER message calls the procedure instead of the window procedure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds since the clock started, wrapping at 2^32 like the Win32 counter.
DWORD GetTickCount();
std::uint64_t GetTickCount64();
// Blocks the calling thread without delivering messages.
void Sleep(DWORD ms);

// The clock behind all of the above. Implementations are told about timers as (window, id) keys
// and call FireTimer() on the owning thread whenever a period has elapsed.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual std::uint64_t now() = 0; // milliseconds
    virtual void sleep(DWORD ms) = 0;
    // Starts (or restarts) periodic firing of the timer; called on the window's thread.
    virtual void armTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) = 0;
    virtual void disarmTimer(HWND hwnd, UINT_PTR id) = 0;
};

// Called by clocks when a timer's period has elapsed: posts WM_TIMER unless one is pending.
void FireTimer(HWND hwnd, UINT_PTR id);

// The clock in use. SetClock(nullptr) goes back to the real clock. Swap clocks while no timers run
// (for tests: before creating windows, and after destroying them); timers keep running on the
// clock that armed them.
IClock& GetClock();
void SetClock(IClock* clock);

// A clock for tests: manual time, recorded sleeps, deterministic timers. Defined in the
// test-support library (kiv_platform_testing), which the program does not link.
class VirtualClock : public IClock
{
public:
    explicit VirtualClock(std::uint64_t startMs = 0) : m_now(startMs) {}
    ~VirtualClock() override;

    std::uint64_t now() override { return m_now; }
    // Records the sleep, moves the time on by `ms` and queues WM_TIMER for timers that became due,
    // without delivering anything (the sleeping thread is busy).
    void sleep(DWORD ms) override;
    void armTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) override;
    void disarmTimer(HWND hwnd, UINT_PTR id) override;

    // Moves the time on by `ms`. Each due timer fires at its own due time, earliest first (ties in
    // the order the timers were set), and the calling thread's posted messages are delivered after
    // each firing, so a handler sees now() equal to its timer's due time.
    void advance(std::uint64_t ms);

    // Every Sleep since construction (or the last clearSleeps), in order.
    const std::vector<DWORD>& sleeps() const { return m_sleeps; }
    void clearSleeps() { m_sleeps.clear(); }
    // How many timers are armed.
    std::size_t timerCount() const { return m_timers.size(); }

private:
    struct Timer
    {
        HWND hwnd;
        UINT_PTR id;
        UINT period;
        std::uint64_t due;
        std::uint64_t order;
    };
    // Fires every timer due at or before `until` once per elapsed period (at most one message
    // pending each); with `deliver`, delivers posted messages after each firing.
    void fireDue(std::uint64_t until, bool deliver);

    std::uint64_t m_now = 0;
    std::uint64_t m_nextOrder = 0;
    std::vector<Timer> m_timers;
    std::vector<DWORD> m_sleeps;
};
