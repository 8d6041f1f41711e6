#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qalsim {

// Scripted answers: per library function, the statuses that its next calls return instead of
// doing their work. Safe to use from any thread.
class CallScript
{
public:
    static constexpr uint32_t kForever = 0xFFFFFFFFu;

    // Whether name is one of the 22 functions of qalapi.h.
    static bool knownFunction(std::string_view name);

    // The next count calls of function answer status (kForever: until cleared), after whatever
    // is scripted for it already. Throws std::invalid_argument for an unknown function.
    void add(std::string_view function, int32_t status, uint32_t count);

    // The scripted answer for this call of function, if any; consumes it. Without any script
    // (the usual case) it answers without taking the lock.
    std::optional<int32_t> next(std::string_view function);

    void clear();

    // False while nothing at all is scripted; read without the lock.
    bool any() const { return m_scripted.load(std::memory_order_acquire) != 0; }

    // "qalScan: 2 x3, then 201 always" per function, one a line; "" when nothing is scripted.
    std::string describe() const;

private:
    struct Step
    {
        int32_t status = 0;
        uint32_t remaining = 0;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<Step>, std::less<>> m_steps;
    // m_steps.size(), written under the lock.
    std::atomic<std::size_t> m_scripted{0};
};

} // namespace qalsim
