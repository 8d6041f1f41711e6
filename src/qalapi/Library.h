#pragma once

#include "CallLog.h"
#include "CallScript.h"
#include "ControlServer.h"
#include "Dispatcher.h"
#include "HandleTable.h"
#include "SimClock.h"
#include "Simulator.h"
#include "StateFile.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qalsim {

// The library behind qalapi.h and qalapi_sim.h: the handle table, the simulated adapter, the
// callback delivery, the clock, the scripts and the call log, and the control socket. One
// object per process (instance()); every operation takes its lock, and no callback runs while
// it is held.
//
// Operations throw ApiError with the status to answer; Api.cpp turns it into the return value.
class Library : private SimulatorEvents
{
public:
    static Library& instance();
    // Whether the library exists and records or scripts calls. Reads two flags without a lock and
    // never creates the library: the element parser, which needs no adapter, asks on every call.
    static bool observingCalls()
    {
        const Library* library = s_existing.load(std::memory_order_acquire);
        return library != nullptr && (library->m_log.enabled() || library->m_script.any());
    }

    // Starts live mode on the first call of the interface, unless test mode is on.
    void ensureStarted();
    // Test mode, reset to the documented initial state (qalapi_sim.h).
    void reset();
    // Test mode; resets once when the process was not in test mode yet.
    void ensureTestMode();
    // Stops the threads and the control socket at the end of the process.
    void shutdown();

    CallScript& script() { return m_script; }
    CallLog& log() { return m_log; }
    uint64_t now();

    // The interface, one operation per function of qalapi.h.
    bool adapterPresent();
    uint32_t openAdapter();
    void closeAdapter(uint32_t adapter);
    uint32_t driverVersion(uint32_t adapter);
    uint32_t openMonitor(uint32_t adapter, QalMonitorCallback callback, void* context);
    void registerNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count);
    void cancelNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count);
    void setRadioMonitor(uint32_t monitor, uint32_t enable);
    void closeMonitor(uint32_t monitor);
    uint32_t openDeviceMonitor(QalDeviceMonitorCallback callback, void* context);
    void closeDeviceMonitor(uint32_t deviceMonitor);
    void radioState(uint32_t adapter, uint8_t* record);
    void setRadioState(uint32_t adapter, const uint8_t* record);
    void scan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid);
    void connectionState(uint32_t adapter, uint8_t* record);
    void stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer, uint32_t* size);
    void setWzcManaging(bool managing);
    void nicInfo(uint32_t adapter, uint8_t* record);
    void profiles(uint32_t adapter, uint8_t* records, uint32_t* count);
    void setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count);
    void channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count);

    // Control, for qalapi_sim.h and the qalsim commands.
    void loadScenario(const Scenario& scenario);
    void setSynchronous(bool synchronous) { m_dispatcher.setSynchronous(synchronous); }
    uint32_t deliverPending() { return m_dispatcher.deliverPending(); }
    void setRealClock(bool real);
    void advance(uint64_t ms);
    void inject(uint32_t handle, std::vector<uint8_t> records);
    void injectEvent(uint32_t handle, uint32_t type, const uint8_t* payload, uint32_t length);
    // Keeps the profile list in `path` from now on, starting from what the file holds. A file that
    // is there but refused is kept aside before the first write replaces it; INVALID_PARM then.
    void setStateFile(const std::string& path);
    // The state file, and what became of it when it was refused (for `qalsim show`).
    std::string describeStateFile();
    void serveControl(const std::optional<std::string>& folder);

    // Runs f on the simulator under the lock, with the simulator's time brought up to date.
    template <typename F>
    auto withSimulator(F f)
    {
        std::lock_guard lock(m_mutex);
        syncClock();
        return f(*m_simulator);
    }

private:
    Library();
    ~Library() override = default;

    // SimulatorEvents
    void deviceEvent(uint32_t type, const MacAddress& adapter) override;
    void radioEvent(uint32_t type, const records::RadioRecord& record) override;
    void scanFinished(uint32_t monitor, std::vector<uint8_t> records) override;

    bool deliver(const Delivery& delivery);
    void startLive();
    void syncClock();
    void tickerLoop();
    // The adapter handle's adapter, when it is there and the handle is not stale.
    void requireAdapter(uint32_t adapter);
    MonitorHandle& requireMonitor(uint32_t monitor);
    void keepProfiles();
    // Starts keeping the profiles in `path` with what it holds; throws when it is refused.
    void openStateFile(const std::string& path);
    void closeAllHandles(std::unique_lock<std::mutex>& lock);

    enum class Mode
    {
        Fresh,
        Live,
        Test
    };

    std::mutex m_mutex;
    Mode m_mode = Mode::Fresh;
    HandleTable m_handles;
    std::unique_ptr<Simulator> m_simulator =
        std::make_unique<Simulator>(static_cast<SimulatorEvents&>(*this));
    SimClock m_clock;
    CallScript m_script;
    CallLog m_log;
    std::optional<StateFile> m_stateFile;
    std::unique_ptr<ControlServer> m_control;
    bool m_shutdown = false;
    std::condition_variable m_tickerWake;
    Dispatcher m_dispatcher{[this](const Delivery& d) { return deliver(d); }};
    std::thread m_ticker;

    // The one library once instance() has made it.
    static inline std::atomic<const Library*> s_existing{nullptr};
};

} // namespace qalsim
