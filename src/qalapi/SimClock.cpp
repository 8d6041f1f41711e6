/*
 * Serves one millisecond count from two sources, a stored number or a base plus the steady clock's
 * progress, and carries the value across at each switch.
 */
#include "SimClock.h"

namespace qalsim {

uint64_t SimClock::now() const
{
    if (!m_real)
        return m_virtualMs;
    const auto elapsed = std::chrono::steady_clock::now() - m_realStart;
    return m_realBaseMs +
           static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SimClock::setReal(bool real)
{
    if (real == m_real)
        return;
    // Read before m_real flips, since now() picks its source by that flag.
    const uint64_t current = now();
    m_real = real;
    if (real) {
        m_realBaseMs = current;
        m_realStart = std::chrono::steady_clock::now();
    } else {
        m_virtualMs = current;
    }
}

void SimClock::advance(uint64_t ms)
{
    if (!m_real)
        m_virtualMs += ms;
}

void SimClock::reset()
{
    m_real = false;
    m_virtualMs = 0;
}

} // namespace qalsim
