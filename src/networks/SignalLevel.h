#pragma once
// Signal strength as the five steps of the signal pictures, and in percent.

#include <cstdint>

// The level 1 to 5 of a signal value on the adapter's scale, where 113 stands for 100 %. The
// value is signed: bytes from 128 to 255 are negative and give level 1. Whole values map as
// 5 and below → 1, 6..22 → 2, 23..45 → 3, 46..67 → 4, 68 and above → 5. Level 0 is never
// returned; the lists keep it for a network without access points.
int LevelFromSignal(std::int8_t signal);

// The signal in percent of full strength (113 is 100 %), as the dialogs show and sort it.
constexpr double SignalPercent(std::int8_t signal)
{
    return signal * (100.0 / 113.0);
}
