/*
 * Serves adapter and monitor handles for a wireless interface on Linux: nl80211 gives interface,
 * scan and station data, rfkill the radio, and NetworkManager the profiles. The interface calls
 * run start() before they take a lock; the first one sets everything up and launches a single
 * worker thread. That worker polls for kernel events, scan deadlines and wake-ups, and runs the
 * queued callbacks with no lock held. m_io guards the request channel, the channel list and the
 * last radio state, m_mutex the handles, the interface and the queue. Where both are needed, m_io
 * comes first, and m_mutex is released before a kernel request.
 */
#include "LinuxBackend.h"

#include "ApiError.h"
#include "ByteText.h"
#include "Bytes.h"
#include "DriverInfo.h"
#include "LinuxRecords.h"
#include "NmProfiles.h"
#include "Records.h"

#include <linux/nl80211.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

using qalsim::ApiError;

namespace qallinux {

namespace {

// How long a requested scan waits for the kernel's "new results" before it is answered from the
// results the kernel holds already (NetworkManager refuses a scan too soon after another one).
constexpr auto kScanWait = std::chrono::seconds(10);
// A refused request is still answered by serveScans after this second: with the results the kernel
// holds, or with a failure if there are none.
constexpr auto kRefusedScanWait = std::chrono::seconds(1);
constexpr uint32_t kInterfaceTypeStation = NL80211_IFTYPE_STATION;

std::string loginName()
{
    if (const passwd* pw = getpwuid(getuid()))
        return pw->pw_name;
    return {};
}

Bytes macPayload(const std::optional<Interface>& i)
{
    // Six zero bytes stand for a missing interface, so the payload of a device event has the same
    // length either way.
    return i ? Bytes(i->mac.begin(), i->mac.end()) : Bytes(6, 0);
}

// An unknown family and a failed exchange both give nullopt, so callers treat the two alike as "no
// nl80211 here".
std::optional<Family> resolveFamily(NetlinkChannel& channel)
{
    try {
        for (const Bytes& reply : channel.transact(familyRequest(channel.nextSequence(), "nl80211"), false))
            if (auto family = decodeFamily(reply))
                return family;
    } catch (const NetlinkError&) {
    }
    return std::nullopt;
}

// Takes the first interface of station type in the order the kernel lists them; access points,
// monitors and the like are passed over. A NetlinkError goes on to the caller.
std::optional<Interface> firstStation(NetlinkChannel& channel, uint16_t family)
{
    for (const Bytes& reply : channel.transact(interfaceDumpRequest(family, channel.nextSequence()), true))
        if (auto i = decodeInterface(reply); i && i->type == kInterfaceTypeStation)
            return i;
    return std::nullopt;
}

NetlinkChannel openChannel(const Environment& environment, const char* name)
{
    // With a folder set, each channel is a local socket in it, named by purpose; otherwise the
    // name is unused and the kernel is addressed directly.
    if (environment.standInFolder.empty())
        return NetlinkChannel::kernel();
    return NetlinkChannel::local(environment.standInFolder + "/" + name);
}

// The profile list as the profile memory reads a stored list, with a placeholder for each key
// that is present: the memory then resolves "keep" against it as against a real key, while the
// real keys stay where they are kept, in NetworkManager.
std::string seedText(const std::vector<qalsim::StoredProfile>& profiles)
{
    std::string text = "{\"version\": 1, \"profiles\": [";
    for (size_t i = 0; i < profiles.size(); ++i) {
        const auto& record = profiles[i].record;
        text += i ? ", {\"record\": \"" : "{\"record\": \"";
        text += qalsim::bytes::toHex(record.data(), record.size());
        text += "\", \"keys\": [";
        for (size_t k = 0; k < 4; ++k) {
            const bool present = record[QAL_PROF_OFF_KEYS + QAL_KEYS_OFF_PRESENT + k] != 0;
            text += k ? ", \"" : "\"";
            // Two hex digits for each byte, so the placeholder is as long as a full key slot.
            text += present ? std::string(2 * QAL_KEY_SLOT_SIZE, '0') : "";
            text += "\"";
        }
        text += "]}";
    }
    return text + "]}";
}

} // namespace

Environment Environment::fromProcess()
{
    Environment e;
    if (const char* folder = std::getenv("QALAPI_LINUX_KERNEL"))
        e.standInFolder = folder;
    return e;
}

// Looks for a station over a channel of its own that closes on return. It needs no backend and
// starts no worker, and an error counts as no station.
bool wirelessStationPresent(const Environment& environment)
{
    try {
        NetlinkChannel channel = openChannel(environment, "netlink");
        const auto family = resolveFamily(channel);
        return family && firstStation(channel, family->id).has_value();
    } catch (const NetlinkError&) {
        return false;
    }
}

LinuxBackend::LinuxBackend(Environment environment) : m_environment(std::move(environment)) {}

LinuxBackend::~LinuxBackend()
{
    // The worker polls m_wake and must have ended before the descriptor is closed.
    stop();
    if (m_wake >= 0)
        close(m_wake);
}

LinuxBackend& LinuxBackend::instance()
{
    // Never destroyed: callbacks may still be on their way while the process ends; the worker is
    // stopped at exit instead.
    static LinuxBackend* backend = [] {
        auto* b = new LinuxBackend(Environment::fromProcess());
        std::atexit([] { instance().stop(); });
        return b;
    }();
    return *backend;
}

void LinuxBackend::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    // A thread cannot join itself. When stop() is called from inside a callback, only the flag is
    // set, and the worker loop ends once that callback has returned.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void LinuxBackend::wake()
{
    if (m_wake >= 0) {
        const uint64_t one = 1;
        // The eventfd adds up its writes, so several wakes before the next poll are consumed by
        // one read. The result can be ignored: a write fails for a full counter only when the
        // descriptor is readable anyway.
        [[maybe_unused]] const ssize_t n = write(m_wake, &one, sizeof one);
    }
}

void LinuxBackend::start()
{
    // m_io is held for the entire set-up, so a second caller waits here until the first has
    // finished and then finds m_started set. For the same reason callers must run start() before
    // they lock m_io themselves.
    std::lock_guard io(m_io);
    {
        std::lock_guard lock(m_mutex);
        if (m_started)
            return;
        m_started = true;
    }
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    try {
        // Requests and events use separate channels, so announcements do not mix with the replies
        // to a request. After this set-up the event channel is read by the worker alone, without
        // m_io.
        m_requests.emplace(openChannel(m_environment, "netlink"));
        if (const auto family = resolveFamily(*m_requests)) {
            m_family = family->id;
            m_events.emplace(openChannel(m_environment, "netlink-events"));
            // The groups are joined before the station is looked up. An interface that appears
            // between the two steps is then still announced, and the event waits in the channel
            // until the worker runs. A group the kernel does not offer is skipped.
            for (const char* group : {"config", "scan", "mlme"})
                if (const auto it = family->groups.find(group); it != family->groups.end())
                    m_events->join(it->second);
            const auto station = findStation();
            std::lock_guard lock(m_mutex);
            m_interface = station;
        }
    } catch (const NetlinkError&) {
        // Without nl80211 there is no adapter; the interface answers NO_ADAPTER.
    }
    m_rfkill.open(m_environment.standInFolder.empty() ? "/dev/rfkill"
                                                      : "unix:" + m_environment.standInFolder + "/rfkill");
    m_networkManager = std::make_unique<NetworkManager>();
    radioNow(); // the state the first change is told against
    if (networkManagerRunning()) {
        try {
            const auto kiv = kivProfiles(m_networkManager->connections());
            // Recovers the hand-over state from the connections themselves: if all of Kiv's have
            // autoconnect off, setWzcManaging(true) is taken to be in force. The check for an
            // empty list matters because none_of is true for an empty range.
            const bool allOff = !kiv.empty() && std::none_of(kiv.begin(), kiv.end(), [](const auto& p) {
                return p.first.autoconnect;
            });
            std::lock_guard lock(m_mutex);
            m_managing = allOff;
        } catch (const BusError&) {
        }
    }
    // Comes last because the worker uses the event channel, rfkill and NetworkManager objects set
    // up above.
    m_worker = std::thread([this] { workerLoop(); });
}

std::optional<Interface> LinuxBackend::findStation()
{
    // A family number of 0 means nl80211 was not resolved.
    if (!m_requests || m_family == 0)
        return std::nullopt;
    try {
        return firstStation(*m_requests, m_family);
    } catch (const NetlinkError&) {
        return std::nullopt;
    }
}

bool LinuxBackend::networkManagerRunning()
{
    return m_networkManager && m_networkManager->running();
}

// ---- The worker ----------------------------------------------------------------------------

void LinuxBackend::workerLoop()
{
    bool eventsOpen = m_events.has_value();
    for (;;) {
        // -1 lets poll wait without limit; it stays so while no scan has a deadline and the queue
        // is empty.
        int timeout = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            const auto now = Clock::now();
            for (const auto& [h, m] : m_monitors) {
                if (!m.deadline)
                    continue;
                const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(*m.deadline - now).count();
                // A deadline already past gives a negative wait, which poll would take as "no
                // limit", hence the floor of 0. The upper bound keeps the conversion to int in
                // range and at worst wakes the loop early, which then computes the rest anew. With
                // deadlines 10 s and 1 s away, the timeout is about 1000.
                const int ms = static_cast<int>(std::clamp<long long>(wait, 0, 60000));
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
            if (!m_queue.empty())
                timeout = 0;
        }
        // poll ignores an entry whose descriptor is -1 and leaves its revents at 0, so absent
        // sources keep their place in the array and the indices below stay fixed.
        pollfd fds[3] = {{m_wake, POLLIN, 0},
                         {eventsOpen ? m_events->fd() : -1, POLLIN, 0},
                         {m_rfkill.isOpen() ? m_rfkill.fd() : -1, POLLIN, 0}};
        if (poll(fds, 3, timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(m_wake, &count, sizeof count);
        }
        // Any flag counts here, not just POLLIN: a hang-up has to reach receive(), whose error
        // then takes the channel out of the poll set. Left in, it would make each poll return at
        // once.
        if (fds[1].revents) {
            try {
                for (const Bytes& message : m_events->receive(0))
                    handleEvent(message);
            } catch (const NetlinkError&) {
                eventsOpen = false; // the channel closed: no more events come
            }
        }
        if (fds[2].revents) {
            std::lock_guard io(m_io);
            if (fds[2].revents & (POLLHUP | POLLERR)) {
                // A stand-in that went away; the real device does not hang up.
                m_rfkill.drain();
            } else {
                radioNow(); // tells a change it finds
            }
        }
        bool due = false;
        {
            std::lock_guard lock(m_mutex);
            const auto now = Clock::now();
            for (const auto& [h, m] : m_monitors)
                due = due || (m.deadline && *m.deadline <= now);
        }
        // One overdue scan is enough, since serveScans answers the pending requests of all
        // monitors together, including those whose deadline is still ahead.
        if (due)
            serveScans(false);
        deliverQueued();
    }
}

void LinuxBackend::handleEvent(const Bytes& message)
{
    const auto header = genericHeader(message);
    // Messages of other netlink families, such as control replies, carry command numbers that mean
    // something else.
    if (!header || header->type != m_family)
        return;
    const uint32_t ifindex = interfaceIndexOf(message);
    uint32_t ours = 0;
    {
        // The index is copied out and the lock released, because serveScans locks m_io and m_mutex
        // itself and would deadlock if m_mutex were still held.
        std::lock_guard lock(m_mutex);
        ours = m_interface ? m_interface->ifindex : 0;
    }
    switch (header->command) {
    case NL80211_CMD_NEW_SCAN_RESULTS:
        if (ifindex == ours)
            serveScans(false);
        break;
    case NL80211_CMD_SCAN_ABORTED:
        if (ifindex == ours)
            serveScans(true);
        break;
    case NL80211_CMD_NEW_INTERFACE: {
        const auto i = decodeInterface(message);
        std::lock_guard io(m_io);
        std::lock_guard lock(m_mutex);
        // Only one station is served at a time: while one is present, a further one is ignored.
        // m_interface is set before queueDevice, which takes the MAC address for the event from
        // it.
        if (!m_interface && i && i->type == kInterfaceTypeStation) {
            m_interface = i;
            // The new interface may belong to other hardware, so the list is read again on the
            // next use. This write is why m_io is held here.
            m_channels.clear();
            queueDevice(QAL_DEVICE_ARRIVAL);
        }
        break;
    }
    case NL80211_CMD_DEL_INTERFACE: {
        std::lock_guard lock(m_mutex);
        if (m_interface && ifindex == m_interface->ifindex) {
            // Queued before the reset below, so that the removal still carries the MAC address of
            // the interface that went.
            queueDevice(QAL_DEVICE_REMOVAL);
            // Pending scans cannot finish; the handles are stale from now on.
            for (auto& [h, m] : m_monitors) {
                if (m.pendingScans && m.scanCodes) {
                    Bytes records;
                    qalsim::records::appendEvent(records, QAL_EVENT_SCAN_FAILED, nullptr, 0);
                    m_queue.push_back({h, false, records, 1});
                }
                m.pendingScans = 0;
                m.deadline.reset();
            }
            m_interface.reset();
            // Makes the open adapter handles stale for good. A handle opened in generation 3 keeps
            // that number, so even after a new interface arrives in generation 4 it is refused
            // with NO_ADAPTER until the caller closes it and opens another.
            ++m_generation;
        }
        break;
    }
    default:
        break;
    }
}

// Answers the pending scans of all monitors from one reading of the kernel's results. It runs on
// the worker, on a results event, an abort or a passed deadline, and must be called with neither
// lock held.
void LinuxBackend::serveScans(bool aborted)
{
    {
        std::lock_guard lock(m_mutex);
        // Results of scans by other programs are announced too; without a request of ours the dump
        // is spared. The lock is released again before m_io is taken, which keeps the lock order.
        if (std::none_of(m_monitors.begin(), m_monitors.end(),
                         [](const auto& m) { return m.second.pendingScans > 0; }))
            return;
    }
    Bytes records;
    uint32_t count = 0;
    if (!aborted) {
        std::lock_guard io(m_io);
        for (const ScanBss& bss : scanResults()) {
            if (const auto record = bssRecord(bss)) {
                qalsim::records::appendEvent(records, QAL_EVENT_SCAN_ENTRY, record->data(),
                                             static_cast<uint32_t>(record->size()));
                ++count;
            }
        }
    }
    if (count == 0) {
        // A scan that finds no usable network is reported like an aborted one, as a single failure
        // record.
        records.clear();
        qalsim::records::appendEvent(records, QAL_EVENT_SCAN_FAILED, nullptr, 0);
        count = 1;
    }
    std::lock_guard lock(m_mutex);
    // The monitors are looked at afresh, since some may have closed while the results were read.
    // With 2 requests pending and 12 networks found, a monitor gets two deliveries of 12 records
    // each; one without scan codes gets none, but its requests are settled as well.
    for (auto& [h, m] : m_monitors) {
        if (m.pendingScans == 0)
            continue;
        // Every request gets its own answer.
        if (m.scanCodes)
            for (uint32_t i = 0; i < m.pendingScans; ++i)
                m_queue.push_back({h, false, records, count});
        m.pendingScans = 0;
        m.deadline.reset();
    }
}

// Runs the callbacks one at a time, in queue order, on the worker thread. The lock is dropped
// around each call, so a callback may call back into this class, even to close its own monitor.
void LinuxBackend::deliverQueued()
{
    std::unique_lock lock(m_mutex);
    while (!m_queue.empty() && !m_stopping) {
        Delivery d = std::move(m_queue.front());
        m_queue.pop_front();
        if (d.device) {
            // A delivery whose monitor was closed after it was queued finds no entry and is
            // dropped.
            const auto it = m_deviceMonitors.find(d.handle);
            if (it == m_deviceMonitors.end())
                continue;
            // A copy, because the entry may be erased while the lock is free.
            const DeviceMonitor target = it->second;
            // Set under the same lock as the lookup. A closing thread therefore either erases the
            // entry first, and the callback never starts, or sees the handle here and waits for
            // it.
            m_running = d.handle;
            lock.unlock();
            // The records belong to the local delivery, so the pointer is valid only until the
            // callback returns.
            target.callback(target.context, d.records.data(), static_cast<uint32_t>(d.records.size()));
        } else {
            const auto it = m_monitors.find(d.handle);
            if (it == m_monitors.end())
                continue;
            const MonitorHandle target = it->second;
            m_running = d.handle;
            lock.unlock();
            target.callback(d.handle, d.count, target.context, d.records.data(),
                            static_cast<uint32_t>(d.records.size()));
        }
        lock.lock();
        m_running = 0;
        m_callbackDone.notify_all();
    }
}

// The caller has already erased the handle, so no new callback for it can begin; only one already
// running has to be awaited. The wait releases the lock, so iterators into the handle maps must
// not be kept across it.
void LinuxBackend::waitForCallback(std::unique_lock<std::mutex>& lock, uint32_t handle)
{
    if (m_worker.get_id() == std::this_thread::get_id())
        return; // closed from inside its own callback
    m_callbackDone.wait(lock, [&] { return m_running != handle; });
}

// Queues one event for each monitor whose flag, chosen by the member pointer, is set: radioEvents
// for a changed radio, statusCodes for a refused one. The caller must hold m_mutex.
void LinuxBackend::queueMonitors(uint32_t type, const Bytes& payload, bool MonitorHandle::*wants)
{
    Bytes records;
    qalsim::records::appendEvent(records, type, payload.data(), static_cast<uint32_t>(payload.size()));
    for (const auto& [h, m] : m_monitors)
        if (m.*wants)
            m_queue.push_back({h, false, records, 1});
    wake();
}

// Tells all device monitors, with the MAC address of the interface as it is at this moment. The
// caller must hold m_mutex, and sets or clears m_interface before or after the call accordingly.
void LinuxBackend::queueDevice(uint32_t type)
{
    Bytes records;
    const Bytes payload = macPayload(m_interface);
    qalsim::records::appendEvent(records, type, payload.data(), static_cast<uint32_t>(payload.size()));
    for (const auto& [h, d] : m_deviceMonitors)
        m_queue.push_back({h, true, records, 1});
    wake();
}

// ---- Queries under m_io ---------------------------------------------------------------------

std::vector<ScanBss> LinuxBackend::scanResults()
{
    std::vector<ScanBss> out;
    uint32_t ifindex = 0;
    {
        std::lock_guard lock(m_mutex);
        // A present interface also guarantees that m_requests is set, because start() opens that
        // channel before anything can assign m_interface.
        if (!m_interface)
            return out;
        ifindex = m_interface->ifindex;
    }
    try {
        for (const Bytes& reply :
             m_requests->transact(scanDumpRequest(m_family, m_requests->nextSequence(), ifindex), true))
            if (auto bss = decodeScanBss(reply))
                out.push_back(std::move(*bss));
    } catch (const NetlinkError&) {
    }
    return out;
}

std::vector<uint32_t> LinuxBackend::channelList()
{
    // The list is kept until another interface arrives. An empty list is not taken as an answer,
    // so after a failed request the next call asks the kernel again.
    if (!m_channels.empty())
        return m_channels;
    uint32_t wiphy = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_interface)
            return {};
        wiphy = m_interface->wiphy;
    }
    std::vector<uint32_t> frequencies;
    try {
        for (const Bytes& reply :
             m_requests->transact(wiphyRequest(m_family, m_requests->nextSequence(), wiphy), true))
            addWiphyFrequencies(reply, frequencies);
    } catch (const NetlinkError&) {
    }
    // Frequencies without a channel number give 0 and are left out, and repeats are skipped: each
    // channel appears once, in the order the kernel first reported it.
    for (uint32_t f : frequencies)
        if (const uint32_t c = channelFromFrequency(f);
            c && std::find(m_channels.begin(), m_channels.end(), c) == m_channels.end())
            m_channels.push_back(c);
    return m_channels;
}

// Reads the radio and, if it differs from the last reading, tells the radio monitors. Queries and
// the worker share this path, so a change is told once, by whichever notices it first. The caller
// must hold m_io but not m_mutex.
LinuxBackend::RadioRecord LinuxBackend::radioNow()
{
    // Both count as on where neither rfkill nor NetworkManager can tell.
    bool switchOn = true;
    bool settingOn = true;
    // The waiting rfkill events are drained first, so that present() and the block states below
    // reflect the latest one.
    if (m_rfkill.isOpen() && (m_rfkill.drain(), m_rfkill.present())) {
        switchOn = !m_rfkill.hardBlocked();
        settingOn = !m_rfkill.softBlocked();
    } else if (networkManagerRunning()) {
        try {
            switchOn = m_networkManager->wirelessHardwareEnabled();
            settingOn = m_networkManager->wirelessEnabled();
        } catch (const BusError&) {
        }
    }
    const RadioRecord radio = qalsim::records::radio(switchOn, settingOn);
    // The first reading has nothing to be compared with and is only stored.
    if (m_lastRadio && *m_lastRadio != radio) {
        std::lock_guard lock(m_mutex);
        queueMonitors(QAL_EVENT_RADIO_STATE, Bytes(radio.begin(), radio.end()), &MonitorHandle::radioEvents);
    }
    m_lastRadio = radio;
    return radio;
}

std::vector<qalsim::StoredProfile> LinuxBackend::currentProfiles()
{
    // Without NetworkManager the profiles live in this process's memory alone.
    if (!networkManagerRunning())
        return m_memory.profiles();
    std::vector<qalsim::StoredProfile> out;
    try {
        for (auto& [connection, profile] : kivProfiles(m_networkManager->connections()))
            out.push_back(profile);
    } catch (const BusError& e) {
        throw ApiError(eQALAPI_STATUS_FAILURE, e.what());
    }
    return out;
}

// ---- Handles, under m_mutex -----------------------------------------------------------------

const Interface& LinuxBackend::requireAdapter(uint32_t adapter)
{
    const auto it = m_adapters.find(adapter);
    if (it == m_adapters.end())
        throw ApiError(eQALAPI_STATUS_ADAPTER_NOT_OPEN);
    // A known handle of an earlier generation gets NO_ADAPTER, an unknown one ADAPTER_NOT_OPEN
    // above.
    if (!m_interface || it->second.generation != m_generation)
        throw ApiError(eQALAPI_STATUS_NO_ADAPTER);
    return *m_interface;
}

LinuxBackend::MonitorHandle& LinuxBackend::requireMonitor(uint32_t monitor)
{
    const auto it = m_monitors.find(monitor);
    if (it == m_monitors.end())
        throw ApiError(eQALAPI_STATUS_MONITOR_NOT_OPEN);
    const auto adapter = m_adapters.find(it->second.adapter);
    // A monitor lives by its adapter's handle, so it goes stale together with it when the
    // interface is removed.
    if (!m_interface || adapter == m_adapters.end() || adapter->second.generation != m_generation)
        throw ApiError(eQALAPI_STATUS_NO_ADAPTER);
    return it->second;
}

// ---- The interface --------------------------------------------------------------------------

bool LinuxBackend::adapterPresent()
{
    start();
    std::lock_guard lock(m_mutex);
    return m_interface.has_value();
}

uint32_t LinuxBackend::openAdapter()
{
    start();
    std::lock_guard lock(m_mutex);
    if (!m_interface)
        throw ApiError(eQALAPI_STATUS_NO_ADAPTER);
    // Adapters, monitors and device monitors draw from one counter. That lets the single m_running
    // name the callback in progress for both kinds of monitor.
    const uint32_t h = m_nextHandle++;
    m_adapters[h] = AdapterHandle{m_generation};
    return h;
}

void LinuxBackend::closeAdapter(uint32_t adapter)
{
    start();
    std::unique_lock lock(m_mutex);
    if (!m_adapters.erase(adapter))
        throw ApiError(eQALAPI_STATUS_ADAPTER_NOT_OPEN);
    // Every monitor goes before the first wait: waiting lets go of the lock, and a callback that
    // runs meanwhile may close monitors of its own, which would leave a walk of the map stale.
    std::vector<uint32_t> closed;
    for (auto it = m_monitors.begin(); it != m_monitors.end();) {
        if (it->second.adapter == adapter) {
            closed.push_back(it->first);
            it = m_monitors.erase(it);
        } else {
            ++it;
        }
    }
    // At most one of these can be running; for the others the wait returns at once.
    for (const uint32_t monitor : closed)
        waitForCallback(lock, monitor);
}

uint32_t LinuxBackend::driverVersion(uint32_t adapter)
{
    start();
    std::string name;
    {
        std::lock_guard lock(m_mutex);
        // The name is copied so that the driver is asked without the lock held.
        name = requireAdapter(adapter).name;
    }
    const DriverInfo info = readDriverInfo(name);
    if (!info.version.empty())
        return packVersion(info.version);
    // Drivers inside the kernel tell the kernel's release.
    utsname u{};
    return uname(&u) == 0 ? packVersion(u.release) : 0;
}

uint32_t LinuxBackend::openMonitor(uint32_t adapter, QalMonitorCallback callback, void* context)
{
    if (!callback)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    start();
    std::lock_guard lock(m_mutex);
    requireAdapter(adapter);
    const uint32_t h = m_nextHandle++;
    MonitorHandle m;
    m.adapter = adapter;
    m.callback = callback;
    m.context = context;
    m_monitors[h] = m;
    return h;
}

void LinuxBackend::registerNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    changeNotifications(monitor, codes, count, true);
}

void LinuxBackend::cancelNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    changeNotifications(monitor, codes, count, false);
}

void LinuxBackend::changeNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count, bool on)
{
    if (!codes && count > 0)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    start();
    std::lock_guard lock(m_mutex);
    MonitorHandle& m = requireMonitor(monitor);
    // The whole request is checked before anything changes.
    for (uint32_t i = 0; i < count; ++i)
        if (codes[i] != QAL_NOTIFY_SCAN && codes[i] != QAL_NOTIFY_STATUS)
            throw ApiError(eQALAPI_STATUS_INVALID_TYPE);
    // Returns a reference, so the same lambda serves the check and the change below.
    auto flag = [&](uint32_t code) -> bool& { return code == QAL_NOTIFY_SCAN ? m.scanCodes : m.statusCodes; };
    for (uint32_t i = 0; i < count; ++i)
        if (flag(codes[i]) == on)
            throw ApiError(on ? eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED
                              : eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED);
    for (uint32_t i = 0; i < count; ++i)
        flag(codes[i]) = on;
}

void LinuxBackend::setRadioMonitor(uint32_t monitor, uint32_t enable)
{
    if (enable > 1)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    start();
    std::lock_guard lock(m_mutex);
    MonitorHandle& m = requireMonitor(monitor);
    if (m.radioEvents == (enable == 1))
        throw ApiError(enable ? eQALAPI_STATUS_MONITOR_ALREADY_STARTED
                              : eQALAPI_STATUS_MONITOR_ALREADY_STOPPED);
    m.radioEvents = enable == 1;
}

void LinuxBackend::closeMonitor(uint32_t monitor)
{
    start();
    std::unique_lock lock(m_mutex);
    if (!m_monitors.erase(monitor))
        throw ApiError(eQALAPI_STATUS_MONITOR_NOT_OPEN);
    // Once this returns on a thread other than the worker, the callback is neither running nor
    // going to run, and the caller may free its context.
    waitForCallback(lock, monitor);
}

uint32_t LinuxBackend::openDeviceMonitor(QalDeviceMonitorCallback callback, void* context)
{
    if (!callback)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    start();
    std::lock_guard lock(m_mutex);
    const uint32_t h = m_nextHandle++;
    m_deviceMonitors[h] = DeviceMonitor{callback, context};
    // A new device monitor is told the present state at once: an arrival with the MAC address, or
    // a removal with six zero bytes. It need not ask separately or miss a change in between, as
    // both happen under one lock.
    Bytes records;
    const Bytes payload = macPayload(m_interface);
    qalsim::records::appendEvent(records, m_interface ? QAL_DEVICE_ARRIVAL : QAL_DEVICE_REMOVAL,
                                 payload.data(), static_cast<uint32_t>(payload.size()));
    m_queue.push_back({h, true, records, 1});
    wake();
    return h;
}

void LinuxBackend::closeDeviceMonitor(uint32_t deviceMonitor)
{
    start();
    std::unique_lock lock(m_mutex);
    if (!m_deviceMonitors.erase(deviceMonitor))
        throw ApiError(eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE);
    waitForCallback(lock, deviceMonitor);
}

void LinuxBackend::radioState(uint32_t adapter, uint8_t* record)
{
    start();
    std::lock_guard io(m_io);
    {
        std::lock_guard lock(m_mutex);
        requireAdapter(adapter);
    }
    const RadioRecord radio = radioNow();
    std::memcpy(record, radio.data(), radio.size());
}

void LinuxBackend::setRadioState(uint32_t adapter, const uint8_t* record)
{
    const uint32_t setting = qalsim::bytes::getU32(record + QAL_RADIO_OFF_SETTING);
    if (setting > 1)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    start();
    std::lock_guard io(m_io);
    {
        std::lock_guard lock(m_mutex);
        requireAdapter(adapter);
    }
    const RadioRecord before = radioNow();
    const bool on = setting == 1;
    // A radio switched off by hardware cannot be turned on by software. The call still succeeds,
    // and the refusal reaches the monitors with status codes as an event; turning the radio off is
    // let through.
    if (on && before[QAL_RADIO_OFF_SWITCH] == 0) {
        std::lock_guard lock(m_mutex);
        queueMonitors(QAL_EVENT_RADIO_REFUSED, Bytes(before.begin(), before.end()),
                      &MonitorHandle::statusCodes);
        return;
    }
    // The soft block where rfkill lets us write it; NetworkManager's switch otherwise, which
    // sets the same block with its own rights.
    if (!m_rfkill.setSoftBlocked(!on)) {
        if (!networkManagerRunning())
            throw ApiError(eQALAPI_STATUS_FAILURE,
                           "the radio can be switched neither by rfkill nor NetworkManager");
        try {
            m_networkManager->setWirelessEnabled(on);
        } catch (const BusError& e) {
            throw ApiError(eQALAPI_STATUS_FAILURE, e.what());
        }
    }
    // Without rfkill no event tells the change; reading the radio again tells it.
    if (!m_rfkill.isOpen() || !m_rfkill.present()) {
        radioNow();
    }
}

// Only hands the request on; the answer comes later through the monitor's callback, from
// serveScans. The MAC address argument is not used.
void LinuxBackend::scan(uint32_t monitor, std::vector<uint8_t> name, const qalsim::MacAddress&)
{
    start();
    std::lock_guard io(m_io);
    std::string interfaceName;
    uint32_t ifindex = 0;
    {
        std::lock_guard lock(m_mutex);
        requireMonitor(monitor);
        interfaceName = m_interface->name;
        ifindex = m_interface->ifindex;
    }
    const RadioRecord radio = radioNow();
    // With the radio off no scan can run, so the failure is queued right away instead of waiting
    // for the deadline.
    if (radio[QAL_RADIO_OFF_ON] == 0) {
        std::lock_guard lock(m_mutex);
        if (requireMonitor(monitor).scanCodes) {
            Bytes records;
            qalsim::records::appendEvent(records, QAL_EVENT_SCAN_FAILED, nullptr, 0);
            m_queue.push_back({monitor, false, records, 1});
            wake();
        }
        return;
    }
    // The request counts as pending before it goes out: the kernel's answer (an aborted scan
    // above all) can reach the worker thread before the request has returned here, and an answer
    // that finds nothing pending is dropped.
    {
        std::lock_guard lock(m_mutex);
        // The lock was free since the first check, so the monitor is looked up again; it may have
        // been closed or its interface removed.
        MonitorHandle& m = requireMonitor(monitor);
        ++m.pendingScans;
        bringDeadlineForward(m, Clock::now() + kScanWait);
    }
    bool requested = false;
    // NetworkManager is asked first: it scans with its own rights, and a kernel scan behind its
    // back would only disturb it. The kernel is asked directly where it does not run.
    if (networkManagerRunning()) {
        try {
            m_networkManager->requestScan(interfaceName, name);
            requested = true;
        } catch (const BusError&) {
        }
    } else if (m_requests) {
        try {
            m_requests->transact(triggerScanRequest(m_family, m_requests->nextSequence(), ifindex, name),
                                 false);
            requested = true;
        } catch (const NetlinkError& e) {
            // Busy: a scan runs already (ours of a moment ago, or another program's), and its
            // results are announced to every listener: they answer this request too.
            requested = e.code() == EBUSY;
        }
    }
    if (requested)
        return;
    // Nobody took the request, so no answer comes; the scan fails after the short wait.
    std::lock_guard lock(m_mutex);
    // The monitor may have been closed or answered meanwhile, and neither is an error now. Hence a
    // plain lookup in place of requireMonitor, which would throw.
    if (const auto it = m_monitors.find(monitor); it != m_monitors.end() && it->second.pendingScans > 0)
        bringDeadlineForward(it->second, Clock::now() + kRefusedScanWait);
}

// Moves a deadline only to an earlier time. A scan at second 0 is due at 10; another at second 4
// would be due at 14 but leaves it at 10, while a refusal at second 4 pulls it to 5. The worker is
// woken to compute its poll timeout again.
void LinuxBackend::bringDeadlineForward(MonitorHandle& m, Clock::time_point deadline)
{
    if (!m.deadline || *m.deadline > deadline)
        m.deadline = deadline;
    wake();
}

void LinuxBackend::connectionState(uint32_t adapter, uint8_t* record)
{
    start();
    std::lock_guard io(m_io);
    Interface interface;
    {
        std::lock_guard lock(m_mutex);
        interface = requireAdapter(adapter);
    }
    const std::vector<ScanBss> results = scanResults();
    // The kernel marks the network in use within its scan results, so a connection is recognised
    // only while that network is listed there.
    const auto joined = std::find_if(results.begin(), results.end(), [](const ScanBss& b) {
        return b.status &&
               (*b.status == NL80211_BSS_STATUS_ASSOCIATED || *b.status == NL80211_BSS_STATUS_IBSS_JOINED);
    });
    if (joined == results.end())
        throw ApiError(eQALAPI_STATUS_NOT_CONNECTED);
    // The station's data and the profile are extras: if either cannot be read, the record is made
    // without it.
    std::optional<Station> station;
    try {
        for (const Bytes& reply : m_requests->transact(
                 stationRequest(m_family, m_requests->nextSequence(), interface.ifindex, joined->bssid),
                 false))
            station = decodeStation(reply);
    } catch (const NetlinkError&) {
    }
    std::vector<qalsim::StoredProfile> profiles;
    try {
        profiles = currentProfiles();
    } catch (const ApiError&) {
    }
    const Bytes record32 = bssRecord(*joined).value_or(Bytes{});
    // An SSID has at most 32 bytes; the last place is for the terminating zero.
    char ssid[33] = {};
    if (!record32.empty()) {
        uint8_t f6, f7, f8;
        uint32_t ca, cb, cc, ct;
        char country[4];
        qalsim::parseInfoElements(record32.data(), ssid, sizeof ssid, nullptr, 0, &f6, &f7, &f8, nullptr, 0,
                                  &ca, nullptr, 0, &cb, country, &cc, nullptr, 0, &ct);
    }
    // The connection is tied to the first profile with the same SSID, or to none.
    const auto profile = std::find_if(profiles.begin(), profiles.end(),
                                      [&](const qalsim::StoredProfile& p) { return p.ssid() == ssid; });
    const auto c = connectionRecord(*joined, station, profile == profiles.end() ? nullptr : &*profile);
    std::memcpy(record, c.data(), c.size());
}

void LinuxBackend::stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer,
                         uint32_t* size)
{
    if (!codes || !size || count == 0)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    for (uint32_t i = 0; i < count; ++i)
        if (codes[i] != QAL_STAT_BYTES_SENT && codes[i] != QAL_STAT_BYTES_RECEIVED)
            throw ApiError(eQALAPI_STATUS_INVALID_TYPE);
    start();
    std::lock_guard io(m_io);
    Interface interface;
    {
        std::lock_guard lock(m_mutex);
        interface = requireAdapter(adapter);
    }
    // Computed in 64 bits, as a large count would wrap in 32 and make a small buffer seem
    // sufficient.
    const uint64_t needed = uint64_t{QAL_STAT_RECORD_SIZE} * count;
    if (!buffer || *size < needed) {
        *size = static_cast<uint32_t>(std::min<uint64_t>(needed, UINT32_MAX));
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    // The counters of the station we are associated with; 0 while there is none.
    Station station;
    for (const ScanBss& bss : scanResults()) {
        if (!bss.status || *bss.status != NL80211_BSS_STATUS_ASSOCIATED)
            continue;
        try {
            for (const Bytes& reply : m_requests->transact(
                     stationRequest(m_family, m_requests->nextSequence(), interface.ifindex, bss.bssid),
                     false))
                if (auto s = decodeStation(reply))
                    station = *s;
        } catch (const NetlinkError&) {
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* r = buffer + QAL_STAT_RECORD_SIZE * i;
        // Each record holds the code, the number 8 and, from offset 8, the 64-bit counter. The
        // records follow the order of the codes asked for.
        qalsim::bytes::putU32(r, codes[i]);
        qalsim::bytes::putU32(r + 4, 8);
        qalsim::bytes::putU64(r + 8, codes[i] == QAL_STAT_BYTES_SENT ? station.txBytes : station.rxBytes);
    }
    *size = static_cast<uint32_t>(needed);
}

void LinuxBackend::setWzcManaging(bool managing)
{
    start();
    std::lock_guard io(m_io);
    if (!networkManagerRunning())
        throw ApiError(eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT);
    {
        std::lock_guard lock(m_mutex);
        // Nothing is written and no event goes out when the state is already the wanted one.
        if (m_managing == managing)
            return;
    }
    // Handing over turns Kiv's connections' autoconnect off, so that NetworkManager chooses
    // among the user's other connections; taking back turns them on again at the top of the
    // priorities. The device itself stays managed throughout.
    try {
        std::string interfaceName;
        {
            std::lock_guard lock(m_mutex);
            if (m_interface)
                interfaceName = m_interface->name;
        }
        const auto kiv = kivProfiles(m_networkManager->connections());
        for (size_t i = 0; i < kiv.size(); ++i) {
            ConnectionOptions options;
            // The index keeps the profiles' order among themselves, and the uuid below keeps each
            // connection's identity across the update.
            options.index = i;
            options.autoconnect = !managing;
            options.interfaceName = interfaceName;
            options.user = loginName();
            options.uuid = kiv[i].first.uuid;
            m_networkManager->updateConnection(kiv[i].first.path, connectionSettings(kiv[i].second, options));
        }
    } catch (const BusError& e) {
        throw ApiError(eQALAPI_STATUS_FAILURE, e.what());
    }
    std::lock_guard lock(m_mutex);
    // Set only after all updates went through. If one fails, the old value stands, so repeating
    // the call tries again instead of returning early.
    m_managing = managing;
    queueDevice(managing ? QAL_DEVICE_WZC_MANAGING : QAL_DEVICE_WZC_RELEASED);
}

void LinuxBackend::nicInfo(uint32_t adapter, uint8_t* record)
{
    start();
    Interface interface;
    {
        std::lock_guard lock(m_mutex);
        interface = requireAdapter(adapter);
    }
    const DriverInfo info = readDriverInfo(interface.name);
    // Clears the record first, so that bytes not written below are zero.
    std::memset(record, 0, QAL_NIC_INFO_SIZE);
    std::memcpy(record + QAL_NIC_OFF_MAC, interface.mac.data(), 6);
    const uint32_t firmware = packVersion(info.firmware);
    // Unpacks the most significant byte first: "1.2.3" gives the bytes 1, 2, 3, 0.
    for (int i = 0; i < 4; ++i)
        record[QAL_NIC_OFF_FIRMWARE_VERSION + i] = static_cast<uint8_t>(firmware >> (24 - 8 * i));
    // The name tells the backend (the About box shows it): Linux, and the driver where known.
    const std::string name = info.driver.empty() ? "Linux nl80211" : "Linux " + info.driver;
    qalsim::bytes::putText(record + QAL_NIC_OFF_FIRMWARE_NAME, QAL_NIC_FIRMWARE_NAME_SIZE, name);
    for (size_t i = 0; i < 4; ++i)
        qalsim::bytes::putU16(record + QAL_NIC_OFF_IDS + 2 * i, info.pciIds[i]);
    record[QAL_NIC_OFF_REVISION] = info.revision;
}

void LinuxBackend::profiles(uint32_t adapter, uint8_t* records, uint32_t* count)
{
    start();
    std::lock_guard io(m_io);
    {
        std::lock_guard lock(m_mutex);
        requireAdapter(adapter);
    }
    const std::vector<qalsim::StoredProfile> list = currentProfiles();
    const auto n = static_cast<uint32_t>(list.size());
    // Without a buffer the call tells the number needed: with 3 profiles it sets *count to 3 and
    // reports the buffer size as invalid. With no profiles this already is the full answer, and
    // the call succeeds.
    if (!records) {
        *count = n;
        if (n > 0)
            throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
        return;
    }
    if (*count < n) {
        *count = n;
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    for (uint32_t i = 0; i < n; ++i)
        std::memcpy(records + QAL_PROFILE_SIZE * i, list[i].record.data(), QAL_PROFILE_SIZE);
    *count = n;
}

void LinuxBackend::setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count)
{
    start();
    std::lock_guard io(m_io);
    bool managing = false;
    {
        std::lock_guard lock(m_mutex);
        requireAdapter(adapter);
        managing = m_managing;
    }
    // Read before the branch, since the records are handed over with the adapter's channels in
    // both cases.
    const std::vector<uint32_t> channels = channelList();
    if (!networkManagerRunning()) {
        m_memory.replace(records, count, channels);
        return;
    }
    // A temporary memory, filled from NetworkManager's current list; m_memory serves only while
    // NetworkManager does not run.
    qalsim::ProfileMemory memory;
    memory.deserialize(seedText(currentProfiles()));
    memory.replace(records, count, channels); // checks the whole list; nothing changes on a refusal
    writeConnections(memory, records, !managing);
}

// Brings NetworkManager's connections in line with the list. Entry i of the memory is paired with
// record i in "written", so both must have the same order and length. The caller holds m_io.
void LinuxBackend::writeConnections(const qalsim::ProfileMemory& memory, const uint8_t* written,
                                    bool autoconnect)
{
    std::string interfaceName;
    {
        std::lock_guard lock(m_mutex);
        if (m_interface)
            interfaceName = m_interface->name;
    }
    try {
        auto existing = kivProfiles(m_networkManager->connections());
        const auto& list = memory.profiles();
        for (size_t i = 0; i < list.size(); ++i) {
            qalsim::StoredProfile profile = list[i];
            const uint8_t* block = written + QAL_PROFILE_SIZE * i + QAL_PROF_OFF_KEYS;
            // True as soon as one of the four key slots has an action other than "keep". This
            // decides between updating the connection in place and replacing it.
            bool keysChange = false;
            for (size_t k = 0; k < 4; ++k)
                keysChange = keysChange || qalsim::bytes::getU32(block + QAL_KEYS_OFF_ACTION + 4 * k) !=
                                               QAL_KEY_ACTION_KEEP;
            // Profiles are matched by name, so a renamed profile counts as a new one, and the
            // connection of its old name is deleted at the end.
            const auto old = std::find_if(existing.begin(), existing.end(), [&](const auto& e) {
                return e.second.profileName() == profile.profileName();
            });
            ConnectionOptions options;
            options.index = i;
            options.autoconnect = autoconnect;
            options.interfaceName = interfaceName;
            options.user = loginName();
            if (old != existing.end() && !keysChange) {
                // No key changes: the update carries no secrets, and NetworkManager keeps the
                // ones it holds.
                options.uuid = old->first.uuid;
                m_networkManager->updateConnection(old->first.path, connectionSettings(profile, options));
                continue;
            }
            // New keys replace the connection: an update with secrets would drop the kept keys
            // anyway, and Kiv never reads a key back to carry it over. Kept keys of such a
            // profile are therefore gone, and the record says so.
            for (size_t k = 0; k < 4; ++k)
                if (qalsim::bytes::getU32(block + QAL_KEYS_OFF_ACTION + 4 * k) == QAL_KEY_ACTION_KEEP)
                    profile.keys[k].clear();
            // For example, a stored profile with a new key in slot 0 and "keep" in the other three
            // has those three cleared, its connection deleted, and a new one added with the key of
            // slot 0.
            if (old != existing.end()) {
                m_networkManager->deleteConnection(old->first.path);
                // The deleted connection's path is no longer valid, so no later step may find it.
                existing.erase(old);
            }
            options.uuid = newUuid();
            options.withKeys = true;
            m_networkManager->addConnection(connectionSettings(profile, options));
        }
        // What remains here was updated in place or has no counterpart in the new list; only the
        // latter is deleted.
        for (const auto& entry : existing) {
            const bool kept = std::any_of(list.begin(), list.end(), [&](const qalsim::StoredProfile& p) {
                return p.profileName() == entry.second.profileName();
            });
            if (!kept)
                m_networkManager->deleteConnection(entry.first.path);
        }
    } catch (const BusError& e) {
        throw ApiError(eQALAPI_STATUS_FAILURE, e.what());
    }
}

void LinuxBackend::channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count)
{
    if (selector != QAL_CHANNELS_ALL)
        throw ApiError(eQALAPI_STATUS_INVALID_TYPE);
    start();
    std::lock_guard io(m_io);
    {
        std::lock_guard lock(m_mutex);
        requireAdapter(adapter);
    }
    const std::vector<uint32_t> list = channelList();
    const auto n = static_cast<uint32_t>(list.size());
    // The number needed is told in *count. Unlike in profiles(), a null buffer is refused even
    // when the list is empty.
    if (!channels || *count < n) {
        *count = n;
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    std::copy(list.begin(), list.end(), channels);
    *count = n;
}

} // namespace qallinux
