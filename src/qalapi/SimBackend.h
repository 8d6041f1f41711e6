#pragma once

#include "Backend.h"

namespace qalsim {

// The simulated adapter as a backend: every operation goes to the process's Library.
class SimBackend final : public Backend
{
public:
    bool adapterPresent() override;
    uint32_t openAdapter() override;
    void closeAdapter(uint32_t adapter) override;
    uint32_t driverVersion(uint32_t adapter) override;
    uint32_t openMonitor(uint32_t adapter, QalMonitorCallback callback, void* context) override;
    void registerNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count) override;
    void cancelNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count) override;
    void setRadioMonitor(uint32_t monitor, uint32_t enable) override;
    void closeMonitor(uint32_t monitor) override;
    uint32_t openDeviceMonitor(QalDeviceMonitorCallback callback, void* context) override;
    void closeDeviceMonitor(uint32_t deviceMonitor) override;
    void radioState(uint32_t adapter, uint8_t* record) override;
    void setRadioState(uint32_t adapter, const uint8_t* record) override;
    void scan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid) override;
    void connectionState(uint32_t adapter, uint8_t* record) override;
    void stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer,
               uint32_t* size) override;
    void setWzcManaging(bool managing) override;
    void nicInfo(uint32_t adapter, uint8_t* record) override;
    void profiles(uint32_t adapter, uint8_t* records, uint32_t* count) override;
    void setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count) override;
    void channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count) override;
};

} // namespace qalsim
