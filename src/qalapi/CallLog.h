#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qalsim {

struct CallRecord
{
    std::string function;
    int32_t result = 0;
    std::vector<uint64_t> args;
    uint64_t timeMs = 0;
    std::string text;
};

// The record of library calls that tests read. Keeps the newest kCapacity calls. Safe to use
// from any thread.
class CallLog
{
public:
    static constexpr size_t kCapacity = 65536;

    void setEnabled(bool enabled);
    // Read without the lock: every library call asks, and nearly always the log is off.
    bool enabled() const { return m_enabled.load(std::memory_order_acquire); }

    void add(CallRecord record);
    // Calls of function, or of all functions when function is empty.
    uint32_t count(std::string_view function) const;
    std::optional<CallRecord> at(size_t index) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_enabled{false};
    std::deque<CallRecord> m_records;
};

} // namespace qalsim
