#pragma once
// What the tests of the Linux backend share: statuses of backend calls.

#include "ApiError.h"

#include <functional>

namespace qaltest {

// The status a backend call answers, as the exported function would return it.
inline int32_t statusOf(const std::function<void()>& call)
{
    return qalsim::statusOf([&] {
        call();
        return 0;
    });
}

} // namespace qaltest
