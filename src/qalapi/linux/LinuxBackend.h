#pragma once

#include "Backend.h"
#include "NetlinkChannel.h"
#include "NetworkManager.h"
#include "Nl80211.h"
#include "ProfileMemory.h"
#include "Rfkill.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qallinux {

// Where the backend finds the kernel and NetworkManager. By default the machine's own: nl80211
// over netlink, /dev/rfkill, and NetworkManager on the system bus. QALAPI_LINUX_KERNEL names a
// folder whose local sockets "netlink", "netlink-events" and "rfkill" stand in for the kernel
// (tests, and trying Kiv on a machine without wireless hardware); DBUS_SYSTEM_BUS_ADDRESS names
// another bus for NetworkManager.
struct Environment
{
    std::string standInFolder; // empty: the real kernel
    static Environment fromProcess();
};

// True when nl80211 answers and the machine has a wireless interface of station type.
bool wirelessStationPresent(const Environment& environment);

// qalapi.h over the machine's wireless interface: monitoring through nl80211, the radio through
// rfkill (NetworkManager where rfkill refuses the write), scans and the profile list through
// NetworkManager. Callbacks run on the backend's one worker thread.
class LinuxBackend final : public qalsim::Backend
{
public:
    explicit LinuxBackend(Environment environment);
    LinuxBackend(const LinuxBackend&) = delete;
    LinuxBackend& operator=(const LinuxBackend&) = delete;
    ~LinuxBackend() override;

    // The process's backend, made on first use from the process's environment.
    static LinuxBackend& instance();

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
    void scan(uint32_t monitor, std::vector<uint8_t> name, const qalsim::MacAddress& bssid) override;
    void connectionState(uint32_t adapter, uint8_t* record) override;
    void stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer,
               uint32_t* size) override;
    void setWzcManaging(bool managing) override;
    void nicInfo(uint32_t adapter, uint8_t* record) override;
    void profiles(uint32_t adapter, uint8_t* records, uint32_t* count) override;
    void setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count) override;
    void channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count) override;

    // Stops the worker; no callback runs afterwards.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    using RadioRecord = std::array<uint8_t, QAL_RADIO_STATE_SIZE>;

    struct AdapterHandle
    {
        uint64_t generation = 0;
    };
    struct MonitorHandle
    {
        uint32_t adapter = 0;
        QalMonitorCallback callback = nullptr;
        void* context = nullptr;
        bool scanCodes = false;
        bool statusCodes = false;
        bool radioEvents = false;
        uint32_t pendingScans = 0;
        std::optional<Clock::time_point> deadline;
    };
    struct DeviceMonitor
    {
        QalDeviceMonitorCallback callback = nullptr;
        void* context = nullptr;
    };
    struct Delivery
    {
        uint32_t handle = 0;
        bool device = false;
        Bytes records;
        uint32_t count = 0;
    };

    void changeNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count, bool on);
    // The first call opens the channels and starts the worker.
    void start();
    void workerLoop();
    void handleEvent(const Bytes& message);
    void serveScans(bool aborted);
    void deliverQueued();
    void wake();

    // These expect m_io held.
    std::vector<ScanBss> scanResults();
    std::vector<uint32_t> channelList();
    // The radio as rfkill (or NetworkManager) has it now. Reading rfkill takes its pending
    // notifications, whichever thread reads, so the change is told here: a record that differs
    // from the last one read queues a radio event for the monitors that want it.
    RadioRecord radioNow();
    std::vector<qalsim::StoredProfile> currentProfiles();
    bool networkManagerRunning();
    std::optional<Interface> findStation();
    void writeConnections(const qalsim::ProfileMemory& memory, const uint8_t* written, bool autoconnect);

    // These expect m_mutex held.
    const Interface& requireAdapter(uint32_t adapter);
    MonitorHandle& requireMonitor(uint32_t monitor);
    void queueMonitors(uint32_t type, const Bytes& payload, bool MonitorHandle::*wants);
    void queueDevice(uint32_t type);
    // Brings the monitor's scan deadline forward to `deadline` if that is sooner, and wakes the
    // worker to wait for it.
    void bringDeadlineForward(MonitorHandle& m, Clock::time_point deadline);
    void waitForCallback(std::unique_lock<std::mutex>& lock, uint32_t handle);

    Environment m_environment;

    // m_io serialises the conversations: the netlink request channel, rfkill, NetworkManager.
    // It is taken before m_mutex, never after.
    std::mutex m_io;
    std::optional<NetlinkChannel> m_requests;
    std::optional<NetlinkChannel> m_events;
    uint16_t m_family = 0;
    Rfkill m_rfkill;
    std::optional<RadioRecord> m_lastRadio; // what radioNow read last; none before the first read
    std::unique_ptr<NetworkManager> m_networkManager;
    qalsim::ProfileMemory m_memory; // the list while NetworkManager does not run
    std::vector<uint32_t> m_channels;

    // m_mutex guards the state below.
    std::mutex m_mutex;
    bool m_started = false;
    bool m_stopping = false;
    std::optional<Interface> m_interface;
    uint64_t m_generation = 1;
    bool m_managing = false;
    uint32_t m_nextHandle = 0x1001;
    std::map<uint32_t, AdapterHandle> m_adapters;
    std::map<uint32_t, MonitorHandle> m_monitors;
    std::map<uint32_t, DeviceMonitor> m_deviceMonitors;
    std::deque<Delivery> m_queue;
    uint32_t m_running = 0; // the handle whose callback runs now
    std::condition_variable m_callbackDone;
    int m_wake = -1;
    std::thread m_worker;
};

} // namespace qallinux
