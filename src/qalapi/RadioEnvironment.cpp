/*
 * Keeps the access points around the simulated adapter in a vector, with a hash index from BSSID
 * to position for lookups. The information elements are encoded once, when an access point comes
 * in through reset or add; after that drift and move change plain fields. Whatever shifts
 * positions must rebuild the index, and pointers got from find do not survive a later reset, add
 * or remove.
 */
#include "RadioEnvironment.h"

#include "Random.h"
#include "ScenarioLoader.h"

#include <algorithm>
#include <stdexcept>

namespace qalsim {

namespace {

// Packs the six bytes with the first one highest, so 00:0a:1b:2c:3d:4e gives 0x000A1B2C3D4E and
// different addresses give different numbers.
uint64_t key(const MacAddress& mac)
{
    uint64_t k = 0;
    for (int i = 0; i < 6; ++i)
        k = (k << 8) | mac.data()[i];
    return k;
}

InfoElementSet elementsOf(const AccessPointInfo& info, bool withName)
{
    InfoElementSet set;
    if (withName)
        set.ssid = info.ssid;
    // The first 8 rates go into one element and the rest into the extended one: 12 rates split
    // into 8 and 4, and 8 or fewer leave the second list empty.
    const size_t supported = std::min<size_t>(info.rates.size(), 8);
    set.supportedRates.assign(info.rates.begin(),
                              info.rates.begin() + static_cast<std::ptrdiff_t>(supported));
    set.extendedRates.assign(info.rates.begin() + static_cast<std::ptrdiff_t>(supported), info.rates.end());
    set.country = info.country;
    set.triplets = info.triplets;
    set.wpa = info.security == Security::Wpa || info.security == Security::WpaWpa2;
    set.rsn = info.security == Security::Wpa2 || info.security == Security::WpaWpa2;
    set.wmm = info.wmm;
    return set;
}

} // namespace

LiveAccessPoint RadioEnvironment::makeLive(const AccessPointInfo& info) const
{
    LiveAccessPoint live;
    live.info = info;
    live.signal = info.signal;
    live.beacon = buildInfoElements(elementsOf(info, !info.hidden));
    live.probe = info.hidden ? buildInfoElements(elementsOf(info, true)) : live.beacon;
    live.driftState = key(info.bssid) ^ (m_seed * 0xD1B54A32D192ED03ull);
    // Drawing from a copy leaves driftState at its seeded value. The offset stays below 30 days.
    uint64_t clock = live.driftState;
    live.clockOffsetMs = nextRandom(clock) % (86400ull * 1000 * 30);
    return live;
}

void RadioEnvironment::reset(const std::vector<AccessPointInfo>& accessPoints, uint64_t seed)
{
    // Set before the loop, because makeLive mixes m_seed into each drift sequence.
    m_seed = seed;
    std::vector<LiveAccessPoint> live;
    live.reserve(accessPoints.size());
    for (const AccessPointInfo& info : accessPoints)
        live.push_back(makeLive(info));
    m_accessPoints = std::move(live);
    reindex();
}

void RadioEnvironment::add(const AccessPointInfo& info)
{
    if (find(info.bssid))
        throw std::invalid_argument("there is an access point with the BSSID " + info.bssid.text() +
                                    " already");
    if (m_accessPoints.size() >= ScenarioLoader::kMaxAccessPoints)
        throw std::invalid_argument("the radio environment is full");
    // makeLive runs before the list grows, so an encoding failure leaves list and index as they
    // were.
    m_accessPoints.push_back(makeLive(info));
    m_index[key(info.bssid)] = m_accessPoints.size() - 1;
}

bool RadioEnvironment::remove(const MacAddress& bssid)
{
    const auto it = m_index.find(key(bssid));
    if (it == m_index.end())
        return false;
    // Erasing moves the later access points down one place, which makes their indexed positions
    // stale until reindex has run.
    m_accessPoints.erase(m_accessPoints.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindex();
    return true;
}

bool RadioEnvironment::move(const MacAddress& bssid, std::optional<int> signal,
                            std::optional<uint8_t> channel)
{
    const auto it = m_index.find(key(bssid));
    if (it == m_index.end())
        return false;
    LiveAccessPoint& ap = m_accessPoints[it->second];
    // Neither signal nor channel goes into elementsOf, so the encoded beacon and probe need no
    // rebuild.
    if (signal) {
        ap.info.signal = *signal;
        ap.signal = *signal;
    }
    if (channel)
        ap.info.channel = *channel;
    return true;
}

void RadioEnvironment::drift()
{
    for (LiveAccessPoint& ap : m_accessPoints) {
        if (ap.info.drift == 0)
            continue;
        // A random walk of up to 2 steps a second, held within the drift band around the centre.
        const int step = static_cast<int>(nextRandom(ap.driftState) % 5) - 2;
        // The bounds also keep the signal within a signed byte, the form a scan record stores.
        // With centre 60, drift 3 and signal 62, a step of 2 is cut to 63.
        const int low = std::max(-128, ap.info.signal - ap.info.drift);
        const int high = std::min(127, ap.info.signal + ap.info.drift);
        ap.signal = std::clamp(ap.signal + step, low, high);
    }
}

const LiveAccessPoint* RadioEnvironment::find(const MacAddress& bssid) const
{
    const auto it = m_index.find(key(bssid));
    return it == m_index.end() ? nullptr : &m_accessPoints[it->second];
}

void RadioEnvironment::reindex()
{
    m_index.clear();
    for (size_t i = 0; i < m_accessPoints.size(); ++i)
        m_index[key(m_accessPoints[i].info.bssid)] = i;
}

} // namespace qalsim
