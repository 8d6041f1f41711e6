#include "profiles/SecureZero.h"

#include <atomic>

void SecureZero(void* data, std::size_t size)
{
    // Stores through a volatile pointer count as observable, so they survive dead-store
    // elimination; the fence keeps later code from being moved in front of them.
    volatile auto* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
}
