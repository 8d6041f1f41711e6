/*
 * Keeps a time that moves when sleep or advance is called, and fires the armed timers on the way
 * in order of their due time. advance also pumps messages after each timer and at its end; sleep
 * leaves them waiting.
 */
#include "platform/Clock.h"

#include "ThreadQueue.h"

#include <algorithm>

VirtualClock::~VirtualClock()
{
    if (&GetClock() == this)
        SetClock(nullptr);
}

void VirtualClock::sleep(DWORD ms)
{
    m_sleeps.push_back(ms);
    std::uint64_t target = m_now + ms;
    fireDue(target, false);
    m_now = std::max(m_now, target);
}

void VirtualClock::armTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    // Arming a known timer again replaces it, with a new due time and order.
    disarmTimer(hwnd, id);
    m_timers.push_back(Timer{hwnd, id, elapseMs, m_now + elapseMs, m_nextOrder++});
}

void VirtualClock::disarmTimer(HWND hwnd, UINT_PTR id)
{
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }),
                   m_timers.end());
}

void VirtualClock::advance(std::uint64_t ms)
{
    std::uint64_t target = m_now + ms;
    fireDue(target, true);
    // A handler may have moved the clock past the target; time must not run back.
    m_now = std::max(m_now, target);
    AfxPumpMessages();
}

void VirtualClock::fireDue(std::uint64_t until, bool deliver)
{
    for (;;) {
        auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_timers.end() || next->due > until)
            return;
        HWND hwnd = next->hwnd;
        UINT_PTR id = next->id;
        m_now = std::max(m_now, next->due);
        // Set before firing: a period of 100 armed at 0 fires at 100 and 200 within advance(250).
        next->due += next->period;
        FireTimer(hwnd, id);
        if (deliver)
            AfxPumpMessages(); // may kill or set timers: `next` is not used after this
    }
}
