#include "SimBackend.h"

#include "Library.h"

namespace qalsim {

namespace {
Library& sim()
{
    return Library::instance();
}
} // namespace

bool SimBackend::adapterPresent()
{
    return sim().adapterPresent();
}
uint32_t SimBackend::openAdapter()
{
    return sim().openAdapter();
}
void SimBackend::closeAdapter(uint32_t adapter)
{
    sim().closeAdapter(adapter);
}
uint32_t SimBackend::driverVersion(uint32_t adapter)
{
    return sim().driverVersion(adapter);
}
uint32_t SimBackend::openMonitor(uint32_t adapter, QalMonitorCallback callback, void* context)
{
    return sim().openMonitor(adapter, callback, context);
}
void SimBackend::registerNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    sim().registerNotifications(monitor, codes, count);
}
void SimBackend::cancelNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    sim().cancelNotifications(monitor, codes, count);
}
void SimBackend::setRadioMonitor(uint32_t monitor, uint32_t enable)
{
    sim().setRadioMonitor(monitor, enable);
}
void SimBackend::closeMonitor(uint32_t monitor)
{
    sim().closeMonitor(monitor);
}
uint32_t SimBackend::openDeviceMonitor(QalDeviceMonitorCallback callback, void* context)
{
    return sim().openDeviceMonitor(callback, context);
}
void SimBackend::closeDeviceMonitor(uint32_t deviceMonitor)
{
    sim().closeDeviceMonitor(deviceMonitor);
}
void SimBackend::radioState(uint32_t adapter, uint8_t* record)
{
    sim().radioState(adapter, record);
}
void SimBackend::setRadioState(uint32_t adapter, const uint8_t* record)
{
    sim().setRadioState(adapter, record);
}
void SimBackend::scan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid)
{
    sim().scan(monitor, std::move(name), bssid);
}
void SimBackend::connectionState(uint32_t adapter, uint8_t* record)
{
    sim().connectionState(adapter, record);
}
void SimBackend::stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer,
                       uint32_t* size)
{
    sim().stats(adapter, codes, count, buffer, size);
}
void SimBackend::setWzcManaging(bool managing)
{
    sim().setWzcManaging(managing);
}
void SimBackend::nicInfo(uint32_t adapter, uint8_t* record)
{
    sim().nicInfo(adapter, record);
}
void SimBackend::profiles(uint32_t adapter, uint8_t* records, uint32_t* count)
{
    sim().profiles(adapter, records, count);
}
void SimBackend::setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count)
{
    sim().setProfiles(adapter, records, count);
}
void SimBackend::channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count)
{
    sim().channels(adapter, selector, channels, count);
}

} // namespace qalsim
