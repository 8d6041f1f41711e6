#pragma once
// The simulator's pseudo-random step (splitmix64): small and fixed, so that whatever a seed
// decides (drift, traffic, generated access points) comes out the same on every run and machine.

#include <cstdint>

namespace qalsim {

// Moves `state` on and returns the next number of its sequence.
inline uint64_t nextRandom(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace qalsim
