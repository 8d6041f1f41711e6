/*
 * Keeps one map per handle kind, all fed by the numbers from issue(). A lookup searches only the
 * map of its kind, so a monitor's number given to adapter() throws as not open. The table takes no
 * lock itself.
 */
#include "HandleTable.h"

#include "ApiError.h"

namespace qalsim {

uint32_t HandleTable::issue()
{
    // Numbers wrap around after four billion handles; those still open are stepped over.
    for (;;) {
        // With m_next at 0xFFFFFFFF, this passes over that value and 0, then tries 1.
        const uint32_t handle = m_next++;
        if (handle != 0 && handle != 0xFFFFFFFFu && !inUse(handle))
            return handle;
    }
}

bool HandleTable::inUse(uint32_t handle) const
{
    return m_adapters.count(handle) || m_monitors.count(handle) || m_deviceMonitors.count(handle);
}

uint32_t HandleTable::addAdapter(AdapterHandle handle)
{
    const uint32_t h = issue();
    m_adapters.emplace(h, handle);
    return h;
}

uint32_t HandleTable::addMonitor(MonitorHandle handle)
{
    const uint32_t h = issue();
    m_monitors.emplace(h, std::move(handle));
    return h;
}

uint32_t HandleTable::addDeviceMonitor(DeviceMonitorHandle handle)
{
    const uint32_t h = issue();
    m_deviceMonitors.emplace(h, handle);
    return h;
}

// The reference stays valid while other handles come and go, until this one is removed or the
// table cleared.
AdapterHandle& HandleTable::adapter(uint32_t handle)
{
    const auto it = m_adapters.find(handle);
    if (it == m_adapters.end())
        throw ApiError(eQALAPI_STATUS_ADAPTER_NOT_OPEN);
    return it->second;
}

MonitorHandle& HandleTable::monitor(uint32_t handle)
{
    const auto it = m_monitors.find(handle);
    if (it == m_monitors.end())
        throw ApiError(eQALAPI_STATUS_MONITOR_NOT_OPEN);
    return it->second;
}

DeviceMonitorHandle& HandleTable::deviceMonitor(uint32_t handle)
{
    const auto it = m_deviceMonitors.find(handle);
    if (it == m_deviceMonitors.end())
        throw ApiError(eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE);
    return it->second;
}

// m_next is left alone, so numbering continues and old numbers do not return until it wraps.
void HandleTable::clear()
{
    m_adapters.clear();
    m_monitors.clear();
    m_deviceMonitors.clear();
}

} // namespace qalsim
