#pragma once
// Waiting for what another thread or process does: the condition is polled until it holds, with
// a bound that only a hang reaches, even on a loaded machine. The bound is never a speed target.

#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::milliseconds kPatience{10000};

// Calls `condition` every `step` until it returns true or `timeout` has passed; returns its last
// answer. Whatever the caller must do between two looks (deliver messages) belongs inside it.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = kPatience,
                std::chrono::milliseconds step = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace test_support
