#pragma once

#include "qalapi.h"

#include <cstdint>
#include <map>
#include <set>

namespace qalsim {

struct AdapterHandle
{
    uint32_t generation = 0; // the adapter's generation when it was opened
};

struct MonitorHandle
{
    uint32_t adapter = 0;
    QalMonitorCallback callback = nullptr;
    void* context = nullptr;
    std::set<uint32_t> codes; // registered notification codes
    bool radioEvents = false;
};

struct DeviceMonitorHandle
{
    QalDeviceMonitorCallback callback = nullptr;
    void* context = nullptr;
};

// The open handles of the three kinds, resolved by kind. All kinds share one sequence of
// numbers, so that a number names at most one handle; 0 and 0xFFFFFFFF are never issued.
class HandleTable
{
public:
    explicit HandleTable(uint32_t first = 0x1001) : m_next(first) {}

    uint32_t addAdapter(AdapterHandle handle);
    uint32_t addMonitor(MonitorHandle handle);
    uint32_t addDeviceMonitor(DeviceMonitorHandle handle);

    // Throw ApiError with ADAPTER_NOT_OPEN, MONITOR_NOT_OPEN or INVALID_DEVICE_MONITOR_HANDLE.
    AdapterHandle& adapter(uint32_t handle);
    MonitorHandle& monitor(uint32_t handle);
    DeviceMonitorHandle& deviceMonitor(uint32_t handle);

    bool removeAdapter(uint32_t handle) { return m_adapters.erase(handle) != 0; }
    bool removeMonitor(uint32_t handle) { return m_monitors.erase(handle) != 0; }
    bool removeDeviceMonitor(uint32_t handle) { return m_deviceMonitors.erase(handle) != 0; }
    void clear();

    const std::map<uint32_t, AdapterHandle>& adapters() const { return m_adapters; }
    const std::map<uint32_t, MonitorHandle>& monitors() const { return m_monitors; }
    const std::map<uint32_t, DeviceMonitorHandle>& deviceMonitors() const { return m_deviceMonitors; }

private:
    uint32_t issue();
    bool inUse(uint32_t handle) const;

    uint32_t m_next;
    std::map<uint32_t, AdapterHandle> m_adapters;
    std::map<uint32_t, MonitorHandle> m_monitors;
    std::map<uint32_t, DeviceMonitorHandle> m_deviceMonitors;
};

} // namespace qalsim
