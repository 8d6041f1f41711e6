#pragma once

#include "ProfileMemory.h"
#include "RadioEnvironment.h"
#include "Records.h"
#include "Scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qalsim {

// What the simulated adapter tells the library's handles about. Called with the library's lock
// held; implementations only queue deliveries.
class SimulatorEvents
{
public:
    virtual ~SimulatorEvents() = default;
    // To every open device monitor; the payload is the adapter's hardware address.
    virtual void deviceEvent(uint32_t type, const MacAddress& adapter) = 0;
    // 3009 or 4010 to the monitors of the adapter that is there now.
    virtual void radioEvent(uint32_t type, const records::RadioRecord& record) = 0;
    // The result of a scan that monitor asked for: 3001 records, or one 4002 record.
    virtual void scanFinished(uint32_t monitor, std::vector<uint8_t> records) = 0;
};

// The simulated adapter in its simulated radio environment: the adapter's state (present,
// held, radio, the wireless service), its profile memory, the connection it joins by those
// profiles, its counters, its scans and the scenario's timed events. Time is given from outside
// (advanceTo), so that a virtual clock drives it as well as the real one.
class Simulator
{
public:
    static constexpr uint64_t kTickMs = 1000; // signals drift and counters grow once a second
    // A network is joined at a signal of kJoinSignal or more, and kept down to kStaySignal, so
    // that a fading access point is held on to for a while, as real adapters do.
    static constexpr int kJoinSignal = 1;
    static constexpr int kStaySignal = -50;

    explicit Simulator(SimulatorEvents& events) : m_events(events) {}

    // Puts the scenario in place at time nowMs; its timed events count from then. The first load
    // sets the state quietly; later loads report the changes they make (arrival, removal, radio).
    // The profile memory changes only when the scenario names profiles.
    void load(const Scenario& scenario, uint64_t nowMs);

    // Runs everything that is due up to nowMs, in time order.
    void advanceTo(uint64_t nowMs);
    uint64_t now() const { return m_now; }
    // When the next thing is due (a scan, a timed event, the next tick).
    uint64_t nextDue() const;
    // When the next thing is due that the program hears of without asking: a scan's result or a
    // timed event; UINT64_MAX while none is. The ticks between change only what calls read, and
    // every call catches up first, so no thread needs to wake for them.
    uint64_t nextReportDue() const;

    // The scenario as loaded, but for its access points: those are the environment's.
    const Scenario& scenario() const { return m_scenario; }
    const AdapterInfo& adapter() const { return m_scenario.adapter; }

    bool present() const { return m_present; }
    bool held() const { return m_held; }
    // Present and not held: the adapter answers calls.
    bool available() const { return m_present && !m_held; }
    // Counts the adapter's comings and goings; handles opened in an earlier generation are stale.
    uint32_t generation() const { return m_generation; }
    bool radioSwitch() const { return m_radioSwitch; }
    bool radioSetting() const { return m_radioSetting; }
    bool radioOn() const { return m_radioSwitch && m_radioSetting; }
    bool wzcManaging() const { return m_wzcManaging; }

    void setPresent(bool present);
    void setHeld(bool held);
    void setRadioSwitch(bool on);
    void setRadioSetting(bool on);
    // Throws ApiError(eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT) where the service is not installed.
    void setWzcManaging(bool managing);

    // A scan for the monitor; name empty for every network, bssid broadcast for every BSS.
    void startScan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid);
    // Forgets the monitor's scans without an answer (it was closed).
    void cancelScans(uint32_t monitor);

    // The network the adapter is joined to, if any.
    std::optional<records::Connection> connection() const;
    uint64_t bytesSent() const { return m_bytesSent; }
    uint64_t bytesReceived() const { return m_bytesReceived; }

    const ProfileMemory& profiles() const { return m_profiles; }
    // Takes a list made with ProfileMemory::replace as qalSetProfiles makes it, then joins by it.
    void setProfiles(ProfileMemory profiles);
    // Restores a list from the adapter's state file (throws std::runtime_error).
    void restoreProfiles(std::string_view stored);
    void clearProfiles();

    const RadioEnvironment& environment() const { return m_environment; }
    // Throw std::invalid_argument / return false as RadioEnvironment does.
    void addAccessPoint(const AccessPointInfo& info);
    bool removeAccessPoint(const MacAddress& bssid);
    bool moveAccessPoint(const MacAddress& bssid, std::optional<int> signal, std::optional<uint8_t> channel);

    // The state in readable lines, for qalsim's "show".
    std::string describe() const;

private:
    struct PendingScan
    {
        uint64_t due = 0;
        uint64_t order = 0;
        uint32_t monitor = 0;
        uint32_t generation = 0;
        std::vector<uint8_t> name;
        MacAddress bssid;
    };

    void runEvent(const TimedEvent& event);
    void tick();
    void finishScan(const PendingScan& scan);
    void failPendingScans();
    void reportRadio(bool wasOn);
    // Chooses the network to be joined to after any change.
    void refreshConnection();
    bool matches(const StoredProfile& profile, const LiveAccessPoint& ap, int minimumSignal) const;
    bool onAdapterChannel(uint8_t channel) const;

    SimulatorEvents& m_events;
    Scenario m_scenario;
    RadioEnvironment m_environment;
    ProfileMemory m_profiles;
    bool m_loaded = false;
    uint64_t m_now = 0;
    uint64_t m_nextTick = kTickMs;
    uint64_t m_eventBase = 0;
    size_t m_nextEvent = 0;
    bool m_present = false;
    bool m_held = false;
    uint32_t m_generation = 1;
    bool m_radioSwitch = true;
    bool m_radioSetting = true;
    bool m_wzcManaging = false;
    std::vector<PendingScan> m_scans;
    uint64_t m_scanOrder = 0;
    std::optional<std::string> m_joinedProfile; // the profile name and the BSSID joined
    MacAddress m_joinedBssid;
    uint64_t m_bytesSent = 0;
    uint64_t m_bytesReceived = 0;
    uint64_t m_trafficState = 0;
};

} // namespace qalsim
