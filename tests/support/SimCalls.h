#pragma once
// The simulated adapter library's record of the calls made to it, read the way the tests ask:
// every call of one function, or the last one.

#include "qalapi_sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// The recorded calls of `function`, oldest first.
inline std::vector<QalSimCall> callsOf(const char* function)
{
    std::vector<QalSimCall> calls;
    const std::uint32_t total = qalSimCallCount(nullptr);
    for (std::uint32_t i = 0; i < total; ++i) {
        QalSimCall call{};
        if (qalSimGetCall(i, &call) == eQALAPI_STATUS_SUCCESS && std::string(call.function) == function)
            calls.push_back(call);
    }
    return calls;
}

// The last recorded call of `function`, or a zeroed record (empty function and text) when there
// is none.
inline QalSimCall lastCall(const char* function)
{
    const std::vector<QalSimCall> calls = callsOf(function);
    return calls.empty() ? QalSimCall{} : calls.back();
}

} // namespace test_support
