#pragma once

#include "MacAddress.h"
#include "qalapi.h"

#include <cstdint>
#include <vector>

namespace qalsim {

// What serves the functions of qalapi.h: the simulated adapter or the machine's own wireless
// interface. Each operation throws ApiError with the status to answer; the exported functions
// have checked the pointers they need and the reserved arguments already.
class Backend
{
public:
    virtual ~Backend() = default;

    virtual bool adapterPresent() = 0;
    virtual uint32_t openAdapter() = 0;
    virtual void closeAdapter(uint32_t adapter) = 0;
    virtual uint32_t driverVersion(uint32_t adapter) = 0;
    virtual uint32_t openMonitor(uint32_t adapter, QalMonitorCallback callback, void* context) = 0;
    virtual void registerNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count) = 0;
    virtual void cancelNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count) = 0;
    virtual void setRadioMonitor(uint32_t monitor, uint32_t enable) = 0;
    virtual void closeMonitor(uint32_t monitor) = 0;
    virtual uint32_t openDeviceMonitor(QalDeviceMonitorCallback callback, void* context) = 0;
    virtual void closeDeviceMonitor(uint32_t deviceMonitor) = 0;
    virtual void radioState(uint32_t adapter, uint8_t* record) = 0;
    virtual void setRadioState(uint32_t adapter, const uint8_t* record) = 0;
    virtual void scan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid) = 0;
    virtual void connectionState(uint32_t adapter, uint8_t* record) = 0;
    virtual void stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer,
                       uint32_t* size) = 0;
    virtual void setWzcManaging(bool managing) = 0;
    virtual void nicInfo(uint32_t adapter, uint8_t* record) = 0;
    virtual void profiles(uint32_t adapter, uint8_t* records, uint32_t* count) = 0;
    virtual void setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count) = 0;
    virtual void channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count) = 0;
};

} // namespace qalsim
