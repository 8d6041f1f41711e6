#pragma once

#include <chrono>
#include <cstdint>

namespace qalsim {

// The simulator's time in milliseconds: virtual (it moves only when told to) or real (it moves
// with the steady clock). Switching keeps the time continuous.
class SimClock
{
public:
    bool real() const { return m_real; }
    void setReal(bool real);

    uint64_t now() const;
    // Moves virtual time on; ignored while the clock is real.
    void advance(uint64_t ms);
    // Back to virtual time 0.
    void reset();

private:
    bool m_real = false;
    uint64_t m_virtualMs = 0;
    std::chrono::steady_clock::time_point m_realStart{};
    uint64_t m_realBaseMs = 0;
};

} // namespace qalsim
