/*
 * Runs the simulated adapter behind the interface, with handles, clock, threads, stored profiles
 * and control socket guarded by one mutex. A typical operation takes the lock, calls syncClock()
 * so that the simulator has caught up with real time, checks its handle and then reads or changes
 * the simulator. The simulator reports back through deviceEvent(), radioEvent() and
 * scanFinished(), which post to the dispatcher; deliver() later looks up the callback and calls it
 * without the lock. Code that waits for callbacks or destroys the control server first releases
 * the lock.
 */
#include "Library.h"

#include "ApiError.h"
#include "Bytes.h"
#include "ControlCommands.h"
#include "ControlSocket.h"
#include "DefaultScenario.h"
#include "ScenarioLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qalsim {

namespace {

// Counts whole event records by hopping from header to header, with the payload length read at
// offset 4 of each. A record cut short at the end is not counted: two whole records and half a
// third give 2.
uint32_t countRecords(const std::vector<uint8_t>& buffer)
{
    uint32_t count = 0;
    size_t at = 0;
    while (buffer.size() - at >= QAL_EVENT_HEADER_SIZE) {
        const uint32_t length = bytes::getU32(buffer.data() + at + 4);
        // Comparing with what is left after the header keeps at within the buffer, so the unsigned
        // subtraction in the loop condition cannot wrap, however large the stored length is.
        if (length > buffer.size() - at - QAL_EVENT_HEADER_SIZE)
            break;
        at += QAL_EVENT_HEADER_SIZE + length;
        ++count;
    }
    return count;
}

// Only the exact texts off and 0 count. An unset variable (null) gives false, as does OFF, so the
// control socket is on by default.
bool switchedOff(const char* value)
{
    return value && (std::strcmp(value, "off") == 0 || std::strcmp(value, "0") == 0);
}

} // namespace

Library& Library::instance()
{
    // Never destroyed: a thread of the program may still call in while the process ends. The
    // threads and the socket are stopped at exit all the same.
    static Library* library = [] {
        Library* made = new Library;
        // Published once the constructor has finished. The release store pairs with the acquire
        // load in observingCalls(), so a thread that sees the pointer also sees a fully built
        // object.
        s_existing.store(made, std::memory_order_release);
        return made;
    }();
    static struct Shutdown
    {
        ~Shutdown() { library->shutdown(); }
    } shutdownAtExit;
    return *library;
}

Library::Library()
{
    m_ticker = std::thread([this] { tickerLoop(); });
}

// Stops the control server, then the ticker, then the dispatcher, which goes last because the
// ticker can still post to it while advancing the simulator. A second call finds m_shutdown set
// and returns.
void Library::shutdown()
{
    std::unique_ptr<ControlServer> control;
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown)
            return;
        // Set under the lock, so the ticker cannot miss it between testing the flag and starting
        // to wait.
        m_shutdown = true;
        control = std::move(m_control);
    }
    m_tickerWake.notify_all();
    // Destroyed after the lock is released, since a command in progress may need m_mutex to
    // finish.
    control.reset();
    if (m_ticker.joinable())
        m_ticker.join();
    m_dispatcher.stop();
}

void Library::ensureStarted()
{
    std::lock_guard lock(m_mutex);
    if (m_mode == Mode::Fresh)
        startLive();
}

// Expects m_mutex to be held, as ensureStarted() does. A refused scenario, refused stored profiles
// or a failing control socket is reported on stderr and does not stop the start.
void Library::startLive()
{
    m_mode = Mode::Live;
    Scenario scenario = DefaultScenario::scenario();
    // scenario is assigned only when loadFile() returns, so a refused file leaves the built-in one
    // in place.
    if (const char* path = std::getenv("QALSIM_SCENARIO"); path && *path) {
        try {
            scenario = ScenarioLoader::loadFile(path);
        } catch (const ScenarioError& e) {
            std::fprintf(
                stderr,
                "qalapi: the scenario is refused: %s\nqalapi: running the built-in small office instead\n",
                e.what());
        }
    }
    m_simulator->load(scenario, m_clock.now());
    m_clock.setReal(true);
    m_dispatcher.setSynchronous(false);
    // Comes after load(), so that the stored profiles are restored into the scenario already
    // running. If their contents are refused, m_stateFile stays set and later profile changes are
    // still written to it.
    if (const std::string path = StateFile::defaultPath(); !path.empty()) {
        try {
            openStateFile(path);
        } catch (const std::exception& e) {
            std::fprintf(stderr,
                         "qalapi: the adapter's stored profiles are not used: %s\n"
                         "qalapi: the file is kept aside, beside it, before the adapter writes a new one\n",
                         e.what());
        }
    }
    if (!switchedOff(std::getenv("QALSIM_CONTROL"))) {
        try {
            const std::string folder = ControlSocket::directory();
            ControlSocket::prepareDirectory(folder);
            m_control =
                std::make_unique<ControlServer>(folder, [this](const std::vector<std::string>& words) {
                    return ControlCommands(*this).execute(words);
                });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "qalapi: qalsim cannot reach this program: %s\n", e.what());
        }
    }
    m_tickerWake.notify_all();
}

// The lock is given up before reset(), which takes it again; one thread must not lock a std::mutex
// twice.
void Library::ensureTestMode()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_mode == Mode::Test)
            return;
    }
    reset();
}

void Library::reset()
{
    std::unique_ptr<ControlServer> control;
    {
        std::lock_guard lock(m_mutex);
        // The mode changes first, so that an interface call made while the lock is free finds Test
        // and does not start live mode.
        m_mode = Mode::Test;
        control = std::move(m_control);
    }
    control.reset();
    std::unique_lock lock(m_mutex);
    // Goes first because it releases the lock for a while; everything below is then replaced in
    // one stretch under the lock.
    closeAllHandles(lock);
    m_script.clear();
    m_log.clear();
    m_log.setEnabled(true);
    m_stateFile.reset();
    m_clock.reset();
    m_dispatcher.setSynchronous(true);
    // The ticker reads m_simulator afresh under the lock in each round, so it does not hold on to
    // the object replaced here.
    m_simulator = std::make_unique<Simulator>(static_cast<SimulatorEvents&>(*this));
    m_simulator->load(DefaultScenario::scenario(), 0);
    m_tickerWake.notify_all();
}

// Needs the lock held and returns with it held, but frees it in between, so callers must not rely
// on state read earlier. With the handles cleared first, deliver() finds no callback for what is
// still queued.
void Library::closeAllHandles(std::unique_lock<std::mutex>& lock)
{
    m_handles.clear();
    m_dispatcher.dropAll();
    // A callback in progress may call into the library and need this lock, so waiting with it held
    // could block for ever.
    lock.unlock();
    m_dispatcher.waitUntilIdle();
    lock.lock();
    // Removes what was posted while the lock was free.
    m_dispatcher.dropAll();
}

uint64_t Library::now()
{
    std::lock_guard lock(m_mutex);
    syncClock();
    return m_clock.now();
}

// Needs m_mutex held. Timed events already due are thus seen by the operation even if the ticker
// has not woken yet. With a manual clock it does nothing; advance() moves the simulator then.
void Library::syncClock()
{
    if (m_clock.real())
        m_simulator->advanceTo(m_clock.now());
}

void Library::tickerLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_shutdown) {
        if (!m_clock.real()) {
            m_tickerWake.wait(lock);
            continue;
        }
        m_simulator->advanceTo(m_clock.now());
        // Sleep until a scan result or a timed event is due, or for good while none is: whatever
        // makes one due (a scan asked for, a scenario loaded, the clock changed) wakes this
        // thread at once.
        const uint64_t due = m_simulator->nextReportDue();
        if (due == std::numeric_limits<uint64_t>::max()) {
            m_tickerWake.wait(lock);
            continue;
        }
        const uint64_t now = m_clock.now();
        // With due at 1500 and now at 1480 the wait is 20 ms. When due has been reached or passed
        // it is 1 ms, which also avoids a wrapped unsigned difference.
        m_tickerWake.wait_for(lock, std::chrono::milliseconds(due > now ? due - now : 1));
    }
}

void Library::setRealClock(bool real)
{
    {
        std::lock_guard lock(m_mutex);
        // Catches up before a real clock is stopped, so that what fell due until now still
        // happens.
        syncClock();
        m_clock.setReal(real);
    }
    m_tickerWake.notify_all();
}

void Library::advance(uint64_t ms)
{
    std::lock_guard lock(m_mutex);
    m_clock.advance(ms);
    m_simulator->advanceTo(m_clock.now());
}

// ---- Handles -------------------------------------------------------------------------------

void Library::requireAdapter(uint32_t adapter)
{
    const AdapterHandle& handle = m_handles.adapter(adapter);
    // A handle belongs to one generation of the adapter: opened in generation 1, it answers
    // NO_ADAPTER once the simulator is at 2, even if an adapter is available. Needs m_mutex held.
    if (!m_simulator->available() || handle.generation != m_simulator->generation())
        throw ApiError(eQALAPI_STATUS_NO_ADAPTER);
}

MonitorHandle& Library::requireMonitor(uint32_t monitor)
{
    // The reference points into the handle table, so it may be used only while the lock is held.
    MonitorHandle& handle = m_handles.monitor(monitor);
    requireAdapter(handle.adapter);
    return handle;
}

bool Library::adapterPresent()
{
    std::lock_guard lock(m_mutex);
    syncClock();
    return m_simulator->available();
}

uint32_t Library::openAdapter()
{
    std::lock_guard lock(m_mutex);
    syncClock();
    if (!m_simulator->available())
        throw ApiError(eQALAPI_STATUS_NO_ADAPTER);
    return m_handles.addAdapter({m_simulator->generation()});
}

void Library::closeAdapter(uint32_t adapter)
{
    std::vector<uint32_t> monitors;
    {
        std::lock_guard lock(m_mutex);
        // Looked up without requireAdapter(), so that a handle whose adapter has gone can still be
        // closed.
        m_handles.adapter(adapter);
        // The handles are collected before any is removed, because removal would disturb this
        // iteration, and they are needed again after the lock is released.
        for (const auto& [handle, monitor] : m_handles.monitors())
            if (monitor.adapter == adapter)
                monitors.push_back(handle);
        for (uint32_t handle : monitors) {
            m_handles.removeMonitor(handle);
            m_simulator->cancelScans(handle);
        }
        m_handles.removeAdapter(adapter);
    }
    // Waits without the lock, which deliver() needs. Deliveries still queued find no handle there
    // and call nothing.
    for (uint32_t handle : monitors)
        m_dispatcher.waitUntilIdle(handle);
}

uint32_t Library::driverVersion(uint32_t adapter)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    return m_simulator->adapter().driverVersion;
}

uint32_t Library::openMonitor(uint32_t adapter, QalMonitorCallback callback, void* context)
{
    if (!callback)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    MonitorHandle handle;
    handle.adapter = adapter;
    handle.callback = callback;
    handle.context = context;
    return m_handles.addMonitor(std::move(handle));
}

void Library::registerNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    if (!codes || count == 0)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::lock_guard lock(m_mutex);
    syncClock();
    MonitorHandle& handle = requireMonitor(monitor);
    // New codes gather in a separate set, so a bad code late in the list leaves the registration
    // untouched. The set also catches repeats: the same code given twice fails as already
    // registered at the second one.
    std::set<uint32_t> added;
    for (uint32_t i = 0; i < count; ++i) {
        if (codes[i] != QAL_NOTIFY_SCAN && codes[i] != QAL_NOTIFY_STATUS)
            throw ApiError(eQALAPI_STATUS_INVALID_TYPE);
        if (handle.codes.count(codes[i]) || !added.insert(codes[i]).second)
            throw ApiError(eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED);
    }
    handle.codes.insert(added.begin(), added.end());
}

void Library::cancelNotifications(uint32_t monitor, const uint32_t* codes, uint32_t count)
{
    if (!codes || count == 0)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::lock_guard lock(m_mutex);
    syncClock();
    MonitorHandle& handle = requireMonitor(monitor);
    // All or nothing, like registering. A code named twice fails at its second place, and an
    // unknown type is reported as not registered.
    std::set<uint32_t> removed;
    for (uint32_t i = 0; i < count; ++i)
        if (!handle.codes.count(codes[i]) || !removed.insert(codes[i]).second)
            throw ApiError(eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED);
    for (uint32_t code : removed)
        handle.codes.erase(code);
}

void Library::setRadioMonitor(uint32_t monitor, uint32_t enable)
{
    if (enable > 1)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::lock_guard lock(m_mutex);
    syncClock();
    MonitorHandle& handle = requireMonitor(monitor);
    // Asking for the state the monitor is already in is an error. This switch is separate from the
    // registered codes; radioEvent() tests it for radio state events.
    if (handle.radioEvents == (enable == 1))
        throw ApiError(enable ? eQALAPI_STATUS_MONITOR_ALREADY_STARTED
                              : eQALAPI_STATUS_MONITOR_ALREADY_STOPPED);
    handle.radioEvents = enable == 1;
}

void Library::closeMonitor(uint32_t monitor)
{
    {
        std::lock_guard lock(m_mutex);
        m_handles.monitor(monitor);
        // Once removed under the lock, the monitor cannot be found by a new delivery; the wait
        // below covers a callback already begun. The adapter is not checked, so closing still
        // works after it has gone.
        m_handles.removeMonitor(monitor);
        m_simulator->cancelScans(monitor);
    }
    m_dispatcher.waitUntilIdle(monitor);
}

uint32_t Library::openDeviceMonitor(QalDeviceMonitorCallback callback, void* context)
{
    if (!callback)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::lock_guard lock(m_mutex);
    syncClock();
    // Added and given its first event under one lock, so no other device event can be queued for
    // it earlier. A missing adapter is no error here; it is reported as a removal.
    const uint32_t handle = m_handles.addDeviceMonitor({callback, context});
    // The first event tells the state the adapter is in, so that a new device monitor need not
    // ask separately.
    std::vector<uint8_t> buffer;
    records::appendEvent(buffer, m_simulator->available() ? QAL_DEVICE_ARRIVAL : QAL_DEVICE_REMOVAL,
                         m_simulator->adapter().nic.mac.data(), 6);
    m_dispatcher.post({handle, std::move(buffer)});
    return handle;
}

void Library::closeDeviceMonitor(uint32_t deviceMonitor)
{
    {
        std::lock_guard lock(m_mutex);
        m_handles.deviceMonitor(deviceMonitor);
        m_handles.removeDeviceMonitor(deviceMonitor);
    }
    m_dispatcher.waitUntilIdle(deviceMonitor);
}

// ---- Adapter -------------------------------------------------------------------------------

void Library::radioState(uint32_t adapter, uint8_t* record)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    const records::RadioRecord r = records::radio(m_simulator->radioSwitch(), m_simulator->radioSetting());
    std::memcpy(record, r.data(), r.size());
}

void Library::setRadioState(uint32_t adapter, const uint8_t* record)
{
    // Only the setting field is read; the rest of the record is ignored.
    const uint32_t setting = bytes::getU32(record + QAL_RADIO_OFF_SETTING);
    if (setting > 1)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    m_simulator->setRadioSetting(setting == 1);
}

void Library::scan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireMonitor(monitor);
    // The answer comes later through scanFinished(). The ticker is woken because the result may be
    // due before the time it sleeps to.
    m_simulator->startScan(monitor, std::move(name), bssid);
    m_tickerWake.notify_all();
}

void Library::connectionState(uint32_t adapter, uint8_t* record)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    const auto connection = m_simulator->connection();
    if (!connection)
        throw ApiError(eQALAPI_STATUS_NOT_CONNECTED);
    const auto r = records::connection(*connection);
    std::memcpy(record, r.data(), r.size());
}

void Library::stats(uint32_t adapter, const uint32_t* codes, uint32_t count, uint8_t* buffer, uint32_t* size)
{
    // The limit of 1024 also bounds the 32-bit product count * QAL_STAT_RECORD_SIZE below.
    if (!codes || !size || count == 0 || count > 1024)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    for (uint32_t i = 0; i < count; ++i)
        if (codes[i] != QAL_STAT_BYTES_SENT && codes[i] != QAL_STAT_BYTES_RECEIVED)
            throw ApiError(eQALAPI_STATUS_INVALID_TYPE);
    const uint32_t needed = count * QAL_STAT_RECORD_SIZE;
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    // A null or too small buffer gets the needed size in *size along with the error, so a caller
    // can ask first and then allocate.
    if (!buffer || *size < needed) {
        *size = needed;
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Each record has the code at 0, the value's length of 8 bytes at 4 and the 64-bit counter
        // at 8.
        uint8_t* r = buffer + i * QAL_STAT_RECORD_SIZE;
        bytes::putU32(r, codes[i]);
        bytes::putU32(r + 4, 8);
        bytes::putU64(r + 8, codes[i] == QAL_STAT_BYTES_SENT ? m_simulator->bytesSent()
                                                             : m_simulator->bytesReceived());
    }
    *size = needed;
}

void Library::setWzcManaging(bool managing)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    if (!m_simulator->available())
        throw ApiError(eQALAPI_STATUS_NO_ADAPTER);
    m_simulator->setWzcManaging(managing);
}

void Library::nicInfo(uint32_t adapter, uint8_t* record)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    const auto r = records::nicInfo(m_simulator->adapter().nic);
    std::memcpy(record, r.data(), r.size());
}

void Library::profiles(uint32_t adapter, uint8_t* records, uint32_t* count)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    const auto n = static_cast<uint32_t>(m_simulator->profiles().profiles().size());
    // Without a buffer this asks for the count. An empty list answers with success, as there is
    // nothing to fetch. With 3 profiles stored, a null buffer or room for 2 sets *count to 3 and
    // fails.
    if (!records) {
        *count = n;
        if (n == 0)
            return;
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    if (*count < n) {
        *count = n;
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    m_simulator->profiles().writeRecords(records);
    *count = n;
}

void Library::setProfiles(uint32_t adapter, const uint8_t* records, uint32_t count)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    // The list is kept for the next run before the adapter takes it: a list the file cannot keep
    // is refused, not reported as taken and lost at the end of the run.
    ProfileMemory next = m_simulator->profiles();
    // Works on a copy that holds the old keys, so records can ask to keep them. If a check or the
    // write fails, the simulator still has its former list.
    next.replace(records, count, m_simulator->adapter().channels);
    if (m_stateFile) {
        try {
            m_stateFile->write(next.serialize());
        } catch (const std::exception& e) {
            throw ApiError(eQALAPI_STATUS_FAILURE, std::string("the profiles cannot be kept: ") + e.what());
        }
    }
    m_simulator->setProfiles(std::move(next));
}

void Library::channels(uint32_t adapter, uint32_t selector, uint32_t* channels, uint32_t* count)
{
    if (selector != QAL_CHANNELS_ALL)
        throw ApiError(eQALAPI_STATUS_INVALID_TYPE);
    std::lock_guard lock(m_mutex);
    syncClock();
    requireAdapter(adapter);
    const std::vector<uint32_t>& list = m_simulator->adapter().channels;
    const auto n = static_cast<uint32_t>(list.size());
    // Unlike in profiles(), a null buffer fails here even when the list is empty.
    if (!channels || *count < n) {
        *count = n;
        throw ApiError(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    std::copy(list.begin(), list.end(), channels);
    *count = n;
}

// Serves lists that have already taken effect through a scenario, so a failed write is only
// reported, where setProfiles() refuses the change instead. Needs the lock held.
void Library::keepProfiles()
{
    if (!m_stateFile)
        return;
    try {
        m_stateFile->write(m_simulator->profiles().serialize());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qalapi: the adapter's profiles are not kept for the next run: %s\n", e.what());
    }
}

// ---- Control -------------------------------------------------------------------------------

void Library::loadScenario(const Scenario& scenario)
{
    std::lock_guard lock(m_mutex);
    syncClock();
    m_simulator->load(scenario, m_clock.now());
    if (scenario.profiles)
        keepProfiles();
    m_tickerWake.notify_all();
}

void Library::inject(uint32_t handle, std::vector<uint8_t> records)
{
    std::lock_guard lock(m_mutex);
    // Checks only that the handle is open; the records are queued as given, whatever codes the
    // monitor has registered.
    if (!m_handles.monitors().count(handle) && !m_handles.deviceMonitors().count(handle))
        throw ApiError(eQALAPI_STATUS_MONITOR_NOT_OPEN);
    m_dispatcher.post({handle, std::move(records)});
}

void Library::injectEvent(uint32_t handle, uint32_t type, const uint8_t* payload, uint32_t length)
{
    if (!payload && length)
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    std::vector<uint8_t> buffer;
    records::appendEvent(buffer, type, payload, length);
    if (handle != 0) {
        inject(handle, std::move(buffer));
        return;
    }
    std::lock_guard lock(m_mutex);
    // Types 6000 to 6999 go to the device monitors, the rest to the adapter monitors: 6001 reaches
    // the former, 5999 the latter. Each delivery gets its own copy of the buffer.
    if (type >= 6000 && type <= 6999) {
        for (const auto& entry : m_handles.deviceMonitors())
            m_dispatcher.post({entry.first, buffer});
    } else {
        for (const auto& entry : m_handles.monitors())
            m_dispatcher.post({entry.first, buffer});
    }
}

void Library::setStateFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (path.empty()) {
        m_stateFile.reset();
        return;
    }
    try {
        openStateFile(path);
    } catch (const std::exception&) {
        throw ApiError(eQALAPI_STATUS_INVALID_PARM);
    }
}

void Library::openStateFile(const std::string& path)
{
    // Set before reading, so that m_stateFile remains in place to describe the refusal when the
    // contents are not accepted.
    m_stateFile.emplace(path);
    std::optional<std::string> stored = m_stateFile->read();
    if (!stored)
        return;
    try {
        m_simulator->restoreProfiles(*stored);
    } catch (const std::exception& e) {
        m_stateFile->refuse(path + ": " + e.what());
        throw;
    }
}

std::string Library::describeStateFile()
{
    std::lock_guard lock(m_mutex);
    return m_stateFile ? m_stateFile->describe() : "state file: none\n";
}

void Library::serveControl(const std::optional<std::string>& folder)
{
    std::unique_ptr<ControlServer> old;
    {
        std::lock_guard lock(m_mutex);
        // The old server is taken out under the lock but destroyed without it, and before a new
        // one is set up, perhaps in the same folder.
        old = std::move(m_control);
    }
    old.reset();
    if (!folder)
        return;
    ControlSocket::prepareDirectory(*folder);
    auto server = std::make_unique<ControlServer>(*folder, [this](const std::vector<std::string>& words) {
        return ControlCommands(*this).execute(words);
    });
    std::lock_guard lock(m_mutex);
    m_control = std::move(server);
}

// ---- Deliveries ----------------------------------------------------------------------------

void Library::deviceEvent(uint32_t type, const MacAddress& adapter)
{
    // The simulator calls this with m_mutex already held, so it must not lock again. The same goes
    // for radioEvent() and scanFinished().
    std::vector<uint8_t> buffer;
    records::appendEvent(buffer, type, adapter.data(), 6);
    for (const auto& entry : m_handles.deviceMonitors())
        m_dispatcher.post({entry.first, buffer});
}

void Library::radioEvent(uint32_t type, const records::RadioRecord& record)
{
    std::vector<uint8_t> buffer;
    records::appendEvent(buffer, type, record.data(), static_cast<uint32_t>(record.size()));
    for (const auto& [handle, monitor] : m_handles.monitors()) {
        const auto adapter = m_handles.adapters().find(monitor.adapter);
        if (adapter == m_handles.adapters().end() || adapter->second.generation != m_simulator->generation())
            continue;
        // Radio state events need the switch of setRadioMonitor(); other types need the registered
        // status code.
        const bool wanted =
            type == QAL_EVENT_RADIO_STATE ? monitor.radioEvents : monitor.codes.count(QAL_NOTIFY_STATUS) != 0;
        if (wanted)
            m_dispatcher.post({handle, buffer});
    }
}

void Library::scanFinished(uint32_t monitor, std::vector<uint8_t> records)
{
    // The monitor may have been closed, or its scan code cancelled, since the scan was asked for;
    // the result is then dropped.
    const auto it = m_handles.monitors().find(monitor);
    if (it != m_handles.monitors().end() && it->second.codes.count(QAL_NOTIFY_SCAN))
        m_dispatcher.post({monitor, std::move(records)});
}

// Looks the handle up at delivery time, so a monitor closed after the event was posted gets
// nothing and the result is false.
bool Library::deliver(const Delivery& delivery)
{
    static const uint8_t kNothing = 0;
    // An empty delivery still hands over a non-null pointer, with length 0.
    const uint8_t* data = delivery.records.empty() ? &kNothing : delivery.records.data();
    const auto length = static_cast<uint32_t>(delivery.records.size());
    std::unique_lock lock(m_mutex);
    if (const auto it = m_handles.monitors().find(delivery.handle); it != m_handles.monitors().end()) {
        // Callback and context are copied out because the table entry may vanish once the lock is
        // free. It has to be free so that the callback can call library operations itself.
        const QalMonitorCallback callback = it->second.callback;
        void* const context = it->second.context;
        lock.unlock();
        callback(delivery.handle, countRecords(delivery.records), context, data, length);
        return true;
    }
    if (const auto it = m_handles.deviceMonitors().find(delivery.handle);
        it != m_handles.deviceMonitors().end()) {
        const QalDeviceMonitorCallback callback = it->second.callback;
        void* const context = it->second.context;
        lock.unlock();
        callback(context, data, length);
        return true;
    }
    return false;
}

} // namespace qalsim
