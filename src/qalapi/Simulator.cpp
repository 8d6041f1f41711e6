/*
 * Runs a simulated wireless adapter on a clock handed in from outside: it decides which access
 * point the adapter is joined to, answers scans and counts traffic. advanceTo steps from one due
 * moment to the next and runs the timed events, the tick and the finished scans of that moment.
 * Timed events go through the same setters that callers use, so both lead to the same reports. The
 * setters change the state first, report through m_events where there is something to tell, and
 * end in refreshConnection, which picks the profile and BSSID that connection() looks up later.
 * load comes before the rest, since it supplies the adapter, its channels and the events.
 */
#include "Simulator.h"

#include "ApiError.h"
#include "ByteText.h"
#include "Random.h"

#include <algorithm>
#include <limits>

namespace qalsim {

namespace {

const char* securityName(Security s)
{
    // Without a default case a compiler can warn when a new Security value has no name here; a
    // value outside the enumeration falls through to "?".
    switch (s) {
    case Security::Open:
        return "open";
    case Security::Wep:
        return "wep";
    case Security::Wpa:
        return "wpa";
    case Security::Wpa2:
        return "wpa2";
    case Security::WpaWpa2:
        return "wpa/wpa2";
    }
    return "?";
}

// The rate the link runs at: the stronger the signal, the higher up the access point's rates.
uint16_t linkRate(const AccessPointInfo& ap, int signal)
{
    std::vector<uint16_t> rates;
    // The top bit is dropped, so a rate sorts and reports the same with or without it: 0x82 and
    // 0x02 both become 2.
    for (uint8_t r : ap.rates)
        rates.push_back(r & 0x7F);
    if (rates.empty())
        return 0;
    std::sort(rates.begin(), rates.end());
    const int n = static_cast<int>(rates.size());
    // A signal of 70 or more gives the highest rate, and zero or less the lowest. With 12 rates,
    // signal 35 gives 35 * 12 / 70 = 6, index 5, the sixth lowest. The clamp needs n to be at
    // least 1, which the empty check above ensures.
    const int index = std::clamp(signal * n / 70, 1, n) - 1;
    return rates[static_cast<size_t>(index)];
}

} // namespace

void Simulator::load(const Scenario& scenario, uint64_t nowMs)
{
    // Taken before m_scenario and the two radio flags change, so that reportRadio below can tell
    // whether the radio as a whole went on or off.
    const bool wasOn = radioOn();
    m_scenario = scenario;
    m_environment.reset(scenario.accessPoints, scenario.seed);
    // The access points live on in the environment, where events change them; a second copy here
    // would only double what a big scenario takes.
    std::vector<AccessPointInfo>().swap(m_scenario.accessPoints);
    // Event times are relative to the load: an event with atMs 500 in a scenario loaded at 2000
    // runs at 2500. The index restarts with it, so the new list runs from its beginning.
    m_eventBase = nowMs;
    m_nextEvent = 0;
    // The traffic numbers start again from the seed, so the same scenario draws the same sequence.
    m_trafficState = scenario.seed;
    if (scenario.profiles)
        m_profiles.replace(*scenario.profiles, scenario.adapter.channels);
    // Managing cannot outlast the service. The flag is cleared directly, because setWzcManaging
    // throws once the service is not installed.
    if (!scenario.adapter.wzcPresent)
        m_wzcManaging = false;
    m_radioSwitch = scenario.adapter.radioSwitch;
    m_radioSetting = scenario.adapter.radioOn;
    // The first load sets the clock and presence without events. Later loads leave m_now and the
    // tick rhythm alone and pass through the reporting setters. The hold is not part of a load and
    // stays as it was.
    if (!m_loaded) {
        m_loaded = true;
        m_now = nowMs;
        m_nextTick = nowMs + kTickMs;
        m_present = scenario.adapter.present;
    } else {
        setPresent(scenario.adapter.present);
        reportRadio(wasOn);
    }
    // The first load has not chosen a network yet, and a later one may have changed neither
    // presence nor radio while its access points or profiles differ.
    refreshConnection();
}

uint64_t Simulator::nextDue() const
{
    return std::min(m_nextTick, nextReportDue());
}

uint64_t Simulator::nextReportDue() const
{
    uint64_t due = std::numeric_limits<uint64_t>::max();
    // Looking at the next event alone is enough only while the list is sorted by atMs; advanceTo
    // relies on the same order.
    if (m_nextEvent < m_scenario.events.size())
        due = std::min(due, m_eventBase + m_scenario.events[m_nextEvent].atMs);
    for (const PendingScan& s : m_scans)
        due = std::min(due, s.due);
    return due;
}

void Simulator::advanceTo(uint64_t nowMs)
{
    // One pass handles one due moment. With the next tick at 1000 and a scan due at 1500,
    // advanceTo(2000) passes through 1000, 1500 and 2000, so the scan sees the signals of the
    // first tick but not of the second.
    for (;;) {
        const uint64_t due = nextDue();
        if (due > nowMs)
            break;
        // The clock stands at the due moment while its work runs, so scan entries get that time
        // and not the later nowMs. The maximum keeps it from running backwards when something was
        // due before m_now.
        m_now = std::max(m_now, due);
        // Events run before the tick and the scans of the same moment: a scan due just as an
        // access point is added can find it, and one due just as the adapter is unplugged has
        // already been failed and taken out of m_scans.
        while (m_nextEvent < m_scenario.events.size() &&
               m_eventBase + m_scenario.events[m_nextEvent].atMs <= due)
            runEvent(m_scenario.events[m_nextEvent++]);
        if (m_nextTick <= due) {
            tick();
            // Stepping by the fixed interval, not from nowMs, makes up for missed ticks: a jump of
            // five seconds runs five of them, so drift and counters do not depend on how often
            // advanceTo is called.
            m_nextTick += kTickMs;
        }
        // Scans finish in the order they were asked for when they are due together.
        std::vector<PendingScan> finished;
        // Due scans leave m_scans before they are answered, so the next pass cannot find them due
        // again.
        for (auto it = m_scans.begin(); it != m_scans.end();) {
            if (it->due <= due) {
                finished.push_back(std::move(*it));
                it = m_scans.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(finished.begin(), finished.end(),
                  [](const PendingScan& a, const PendingScan& b) { return a.order < b.order; });
        for (const PendingScan& s : finished)
            finishScan(s);
    }
    // Nothing else is due by nowMs, so the clock can cover the rest of the way; an earlier nowMs
    // leaves it unchanged.
    m_now = std::max(m_now, nowMs);
}

void Simulator::runEvent(const TimedEvent& e)
{
    try {
        switch (e.kind) {
        case TimedEvent::Kind::AddAccessPoint:
            addAccessPoint(e.accessPoint);
            break;
        case TimedEvent::Kind::RemoveAccessPoint:
            removeAccessPoint(e.bssid);
            break;
        case TimedEvent::Kind::MoveAccessPoint:
            moveAccessPoint(e.bssid, e.signal, e.channel);
            break;
        case TimedEvent::Kind::Unplug:
            setPresent(false);
            break;
        case TimedEvent::Kind::Plug:
            setPresent(true);
            break;
        case TimedEvent::Kind::RadioSwitch:
            setRadioSwitch(e.on);
            break;
        case TimedEvent::Kind::Hold:
            setHeld(true);
            break;
        case TimedEvent::Kind::Unhold:
            setHeld(false);
            break;
        case TimedEvent::Kind::WzcTake:
            setWzcManaging(true);
            break;
        case TimedEvent::Kind::WzcRelease:
            setWzcManaging(false);
            break;
        }
    } catch (const std::exception&) {
        // A timed event that no longer fits (its access point exists already, or the service is
        // not installed) simply does not happen.
    }
}

void Simulator::tick()
{
    m_environment.drift();
    // Drift may have pushed the joined access point below kStaySignal or made another clearly
    // stronger, so the choice is made again before traffic is counted for this second.
    refreshConnection();
    if (connection()) {
        const uint64_t traffic = m_scenario.adapter.trafficBytesPerSecond;
        // The amount lies between half and one and a half times the configured rate: 1000 gives
        // 500 to 1500 received, and a third of that sent. A rate of zero adds nothing and draws no
        // random number.
        const uint64_t received = traffic / 2 + (traffic ? nextRandom(m_trafficState) % (traffic + 1) : 0);
        m_bytesReceived += received;
        m_bytesSent += received / 3;
    }
}

void Simulator::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    if (present) {
        // Counters start from zero when the adapter is plugged in; releasing a hold leaves them as
        // they are.
        m_bytesSent = 0;
        m_bytesReceived = 0;
        // While the adapter is held its arrival is not reported; setHeld(false) reports it then,
        // if the adapter is still present.
        if (!m_held)
            m_events.deviceEvent(QAL_DEVICE_ARRIVAL, adapter().nic.mac);
    } else {
        // The generation rises on leaving, not on arrival, so handles are stale as soon as the
        // adapter is gone. It rises before the events go out, so they are sent in the new
        // generation.
        ++m_generation;
        m_events.deviceEvent(QAL_DEVICE_REMOVAL, adapter().nic.mac);
        failPendingScans();
    }
    refreshConnection();
}

void Simulator::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        ++m_generation;
        m_events.deviceEvent(QAL_DEVICE_HOLD, adapter().nic.mac);
        // A held adapter cannot complete its scans, so they are answered now with a failure and
        // not left until they are due.
        failPendingScans();
    } else {
        m_events.deviceEvent(QAL_DEVICE_UNHOLD, adapter().nic.mac);
        if (m_present)
            m_events.deviceEvent(QAL_DEVICE_ARRIVAL, adapter().nic.mac);
    }
    refreshConnection();
}

void Simulator::reportRadio(bool wasOn)
{
    // Only the combined state counts. With the switch off, changing the setting leaves the radio
    // off and sends no state event. Callers must take wasOn before they change either flag.
    if (radioOn() != wasOn)
        m_events.radioEvent(QAL_EVENT_RADIO_STATE, records::radio(m_radioSwitch, m_radioSetting));
    refreshConnection();
}

void Simulator::setRadioSwitch(bool on)
{
    const bool wasOn = radioOn();
    m_radioSwitch = on;
    reportRadio(wasOn);
}

void Simulator::setRadioSetting(bool on)
{
    const bool wasOn = radioOn();
    m_radioSetting = on;
    // The setting is kept even when the switch keeps the radio off. Turning the switch on later
    // then brings the radio on and reports the change.
    if (on && !m_radioSwitch)
        m_events.radioEvent(QAL_EVENT_RADIO_REFUSED, records::radio(m_radioSwitch, m_radioSetting));
    reportRadio(wasOn);
}

void Simulator::setWzcManaging(bool managing)
{
    // This check comes before the one for no change, so even a release throws when the service is
    // not installed.
    if (!m_scenario.adapter.wzcPresent)
        throw ApiError(eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT);
    if (managing == m_wzcManaging)
        return;
    m_wzcManaging = managing;
    m_events.deviceEvent(managing ? QAL_DEVICE_WZC_MANAGING : QAL_DEVICE_WZC_RELEASED, adapter().nic.mac);
    refreshConnection();
}

void Simulator::startScan(uint32_t monitor, std::vector<uint8_t> name, const MacAddress& bssid)
{
    PendingScan scan;
    // The delay counts from the simulated clock. Even with a delay of zero the answer comes from a
    // later advanceTo, not from inside this call.
    scan.due = m_now + m_scenario.adapter.scanDelayMs;
    scan.order = m_scanOrder++;
    scan.monitor = monitor;
    // Ties the scan to the adapter's current stay; finishScan answers with a failure if the
    // generation has moved on.
    scan.generation = m_generation;
    scan.name = std::move(name);
    scan.bssid = bssid;
    m_scans.push_back(std::move(scan));
}

void Simulator::cancelScans(uint32_t monitor)
{
    std::erase_if(m_scans, [monitor](const PendingScan& s) { return s.monitor == monitor; });
}

void Simulator::finishScan(const PendingScan& scan)
{
    std::vector<uint8_t> buffer;
    // The state is judged when the scan is due, not when it was asked for: a radio switched off in
    // between fails the scan, and one switched on in time lets it succeed.
    if (available() && scan.generation == m_generation && radioOn()) {
        const bool directed = !scan.name.empty();
        const auto seen = [&](const LiveAccessPoint& ap) {
            return onAdapterChannel(ap.info.channel) && (!directed || ap.info.ssid == scan.name) &&
                   (scan.bssid.isBroadcast() || ap.info.bssid == scan.bssid);
        };
        // The buffer is made at its size: a big scan's buffer would otherwise double its way there.
        size_t size = 0;
        // Both passes use the same filter, so the space reserved is for the same entries that are
        // then appended.
        for (const LiveAccessPoint& ap : m_environment.accessPoints()) {
            if (seen(ap))
                size += records::scanEntrySize(ap, directed);
        }
        buffer.reserve(size);
        for (const LiveAccessPoint& ap : m_environment.accessPoints()) {
            if (seen(ap))
                records::appendScanEntry(buffer, ap, directed, m_now);
        }
    }
    // A scan that ran but found nothing is answered like one that could not run, so the monitor
    // gets a record in either case.
    if (buffer.empty())
        records::appendEvent(buffer, QAL_EVENT_SCAN_FAILED, nullptr, 0);
    m_events.scanFinished(scan.monitor, std::move(buffer));
}

void Simulator::failPendingScans()
{
    std::vector<PendingScan> scans;
    // The list is emptied before the first answer goes out, so these scans cannot be answered a
    // second time when their due time comes.
    scans.swap(m_scans);
    for (const PendingScan& s : scans) {
        std::vector<uint8_t> buffer;
        records::appendEvent(buffer, QAL_EVENT_SCAN_FAILED, nullptr, 0);
        m_events.scanFinished(s.monitor, std::move(buffer));
    }
}

bool Simulator::onAdapterChannel(uint8_t channel) const
{
    const auto& channels = m_scenario.adapter.channels;
    return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

bool Simulator::matches(const StoredProfile& profile, const LiveAccessPoint& ap, int minimumSignal) const
{
    const AccessPointInfo& info = ap.info;
    // The caller sets the threshold, which is how a joined access point gets a lower limit than a
    // new one. A channel the adapter lacks rules the access point out at any signal.
    if (ap.signal < minimumSignal || !onAdapterChannel(info.channel))
        return false;
    const std::string_view ssid = profile.ssid();
    if (ssid.size() != info.ssid.size() || !std::equal(ssid.begin(), ssid.end(), info.ssid.begin()))
        return false;
    if (!profile.anyBssid() && !(profile.bssid() == info.bssid))
        return false;
    // Mode 0 takes infrastructure networks and mode 1 ad hoc ones on any channel. The other modes
    // also take ad hoc networks, but a nonzero profile channel must then be the network's own.
    switch (profile.networkMode()) {
    case 0:
        if (info.adhoc)
            return false;
        break;
    case 1:
        if (!info.adhoc)
            return false;
        break;
    default:
        if (!info.adhoc || (profile.channel() != 0 && profile.channel() != info.channel))
            return false;
        break;
    }
    // The profile's security must fit the network's: an open network refuses a profile with WEP, a
    // WEP network needs the same default key, and the WPA kinds only ask for the "other" mode,
    // with no key compared.
    switch (info.security) {
    case Security::Open:
        return profile.wepMode() == 0;
    case Security::Wep:
        return profile.wepOn() && profile.defaultKey() == info.wepKey;
    default:
        return profile.wepMode() == QAL_WEP_MODE_OTHER;
    }
}

void Simulator::refreshConnection()
{
    if (!available() || !radioOn() || m_wzcManaging) {
        m_joinedProfile.reset();
        return;
    }
    // The list order is the preference: the first profile with a usable access point wins, even if
    // a later profile is the one joined now or has a stronger signal.
    for (const StoredProfile& profile : m_profiles.profiles()) {
        const LiveAccessPoint* best = nullptr;
        const LiveAccessPoint* current = nullptr;
        for (const LiveAccessPoint& ap : m_environment.accessPoints()) {
            // Profile name and BSSID must both agree. The same access point reached through
            // another profile counts as new and needs kJoinSignal.
            const bool joined = m_joinedProfile && *m_joinedProfile == profile.profileName() &&
                                ap.info.bssid == m_joinedBssid;
            if (!matches(profile, ap, joined ? kStaySignal : kJoinSignal))
                continue;
            // The strict comparison keeps the earlier access point when two are equally strong.
            if (!best || ap.signal > best->signal)
                best = &ap;
            if (joined)
                current = &ap;
        }
        if (!best)
            continue;
        // Stay with the access point joined already unless another is clearly stronger; the
        // profile's level sets how much stronger (level 5 roams the most readily).
        const int margin = 4 * (6 - std::clamp(profile.advancedLevel(), 1, 5));
        const LiveAccessPoint* chosen = current && current->signal + margin >= best->signal ? current : best;
        m_joinedProfile = std::string(profile.profileName());
        m_joinedBssid = chosen->info.bssid;
        return;
    }
    // No profile fits. m_joinedBssid keeps its old value, which does no harm because it is read
    // only while m_joinedProfile is set.
    m_joinedProfile.reset();
}

std::optional<records::Connection> Simulator::connection() const
{
    if (!m_joinedProfile)
        return std::nullopt;
    // The join is stored as a name and a BSSID, not as pointers, so it survives changes to both
    // lists and is looked up anew here. The pointers in the result should be used before the
    // access points or profiles change again.
    const LiveAccessPoint* ap = m_environment.find(m_joinedBssid);
    const StoredProfile* profile = nullptr;
    for (const StoredProfile& p : m_profiles.profiles())
        if (p.profileName() == *m_joinedProfile)
            profile = &p;
    if (!ap || !profile)
        return std::nullopt;
    return records::Connection{ap, profile, linkRate(ap->info, ap->signal)};
}

void Simulator::setProfiles(ProfileMemory profiles)
{
    // The join is remembered by profile name, so a new list with a fitting profile of the same
    // name can keep the current access point, while a changed key or SSID drops it.
    m_profiles = std::move(profiles);
    refreshConnection();
}

void Simulator::restoreProfiles(std::string_view stored)
{
    m_profiles.deserialize(stored);
    refreshConnection();
}

void Simulator::clearProfiles()
{
    m_profiles.clear();
    refreshConnection();
}

void Simulator::addAccessPoint(const AccessPointInfo& info)
{
    m_environment.add(info);
    refreshConnection();
}

bool Simulator::removeAccessPoint(const MacAddress& bssid)
{
    // The answer is saved before the refresh, which may join another access point at once.
    const bool removed = m_environment.remove(bssid);
    refreshConnection();
    return removed;
}

bool Simulator::moveAccessPoint(const MacAddress& bssid, std::optional<int> signal,
                                std::optional<uint8_t> channel)
{
    // A move can end the connection by signal or by channel, since matches also refuses a channel
    // the adapter does not have.
    const bool moved = m_environment.move(bssid, signal, channel);
    refreshConnection();
    return moved;
}

std::string Simulator::describe() const
{
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    line("scenario: " + (m_scenario.name.empty() ? std::string("(unnamed)") : m_scenario.name));
    line("time: " + std::to_string(m_now) + " ms");
    // Absence comes first: an adapter that is both unplugged and held shows as absent.
    std::string adapterState = !m_present ? "absent" : m_held ? "held by the system" : "present";
    line("adapter: " + adapterState + ", " + adapter().nic.mac.text());
    line(std::string("radio: ") + (radioOn() ? "on" : "off") + " (switch " + (m_radioSwitch ? "on" : "off") +
         ", setting " + (m_radioSetting ? "on" : "off") + ")");
    line(std::string("wireless service: ") + (!adapter().wzcPresent ? "not installed"
                                              : m_wzcManaging       ? "manages the adapter"
                                                                    : "does not manage the adapter"));
    if (const auto c = connection()) {
        line("connection: \"" +
             bytes::printable(c->accessPoint->info.ssid.data(), c->accessPoint->info.ssid.size()) + "\" at " +
             c->accessPoint->info.bssid.text() + ", channel " + std::to_string(c->accessPoint->info.channel) +
             ", signal " + std::to_string(c->accessPoint->signal) + ", profile \"" +
             std::string(c->profile->profileName()) + "\"");
    } else {
        line("connection: none");
    }
    line("counters: " + std::to_string(m_bytesSent) + " bytes sent, " + std::to_string(m_bytesReceived) +
         " bytes received");
    const auto& aps = m_environment.accessPoints();
    line("access points: " + std::to_string(aps.size()));
    constexpr size_t kShown = 40;
    for (size_t i = 0; i < aps.size() && i < kShown; ++i) {
        const LiveAccessPoint& ap = aps[i];
        std::string entry = "  " + ap.info.bssid.text() + " \"" +
                            bytes::printable(ap.info.ssid.data(), ap.info.ssid.size()) + "\" channel " +
                            std::to_string(ap.info.channel) + ", signal " + std::to_string(ap.signal);
        // With drift, the live signal is followed by the configured one and its range, as in
        // "signal 52 (50 +-5)".
        if (ap.info.drift)
            entry += " (" + std::to_string(ap.info.signal) + " +-" + std::to_string(ap.info.drift) + ")";
        entry += std::string(", ") + securityName(ap.info.security);
        if (ap.info.hidden)
            entry += ", hidden";
        if (ap.info.adhoc)
            entry += ", ad hoc";
        line(entry);
    }
    // With 45 access points, 40 are listed and this line says 5 more.
    if (aps.size() > kShown)
        line("  ... and " + std::to_string(aps.size() - kShown) + " more");
    const auto& profiles = m_profiles.profiles();
    line("profiles: " + std::to_string(profiles.size()));
    for (const StoredProfile& p : profiles) {
        std::string keys;
        // Keys are shown by number, counted from 1, and not by content: the first and third set
        // give ", keys 1 3".
        for (size_t k = 0; k < 4; ++k)
            if (!p.keys[k].empty())
                keys += " " + std::to_string(k + 1);
        line("  \"" + std::string(p.profileName()) + "\" mode " + std::to_string(p.networkMode()) +
             ", WEP mode " + std::to_string(p.wepMode()) + (keys.empty() ? std::string() : ", keys" + keys));
    }
    return out;
}

} // namespace qalsim
