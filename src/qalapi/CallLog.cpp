#include "CallLog.h"

namespace qalsim {

void CallLog::setEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_enabled.store(enabled, std::memory_order_release);
}

void CallLog::add(CallRecord record)
{
    std::lock_guard lock(m_mutex);
    if (!m_enabled.load(std::memory_order_relaxed))
        return;
    if (m_records.size() == kCapacity)
        m_records.pop_front();
    m_records.push_back(std::move(record));
}

uint32_t CallLog::count(std::string_view function) const
{
    std::lock_guard lock(m_mutex);
    if (function.empty())
        return static_cast<uint32_t>(m_records.size());
    uint32_t n = 0;
    for (const CallRecord& r : m_records)
        if (r.function == function)
            ++n;
    return n;
}

std::optional<CallRecord> CallLog::at(size_t index) const
{
    std::lock_guard lock(m_mutex);
    if (index >= m_records.size())
        return std::nullopt;
    return m_records[index];
}

void CallLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

} // namespace qalsim
