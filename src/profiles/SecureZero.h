#pragma once
// Wiping secrets (WEP key material) out of memory that is about to be released or reused.

#include <cstddef>

// Sets `size` bytes at `data` to zero in a way the compiler may not drop, even when the memory
// is never read again.
void SecureZero(void* data, std::size_t size);
