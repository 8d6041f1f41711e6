#pragma once
// What the tests of the Linux backend share: bounded polling and statuses of backend calls.

#include "ApiError.h"

#include <chrono>
#include <functional>
#include <thread>

namespace qaltest {

// Polls until pred holds, for at most ten seconds.
template <typename Pred>
bool eventually(Pred pred)
{
    for (int i = 0; i < 1000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pred();
}

// The status a backend call answers, as the exported function would return it.
inline int32_t statusOf(const std::function<void()>& call)
{
    return qalsim::statusOf([&] {
        call();
        return 0;
    });
}

} // namespace qaltest
