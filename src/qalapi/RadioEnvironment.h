#pragma once

#include "Scenario.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qalsim {

// One access point as the simulated radio sees it now: its description, its signal of the
// moment and the information elements it sends, made once.
struct LiveAccessPoint
{
    AccessPointInfo info;
    int signal = 0;              // the drifting signal, within info.signal +- info.drift
    std::vector<uint8_t> beacon; // the elements of its beacons (no name when hidden)
    std::vector<uint8_t> probe;  // the elements of its answer to a scan for its name
    uint64_t driftState = 0;     // its own pseudo-random sequence, seeded from the BSSID
    uint64_t clockOffsetMs = 0;  // how long it has been up when the scenario starts
};

// The access points around the adapter.
class RadioEnvironment
{
public:
    // Replaces every access point. seed varies the drift between scenarios.
    void reset(const std::vector<AccessPointInfo>& accessPoints, uint64_t seed);

    // Adds an access point; throws std::invalid_argument when its BSSID is taken, its elements
    // cannot be encoded or the environment is full.
    void add(const AccessPointInfo& info);
    // False when there is no such access point.
    bool remove(const MacAddress& bssid);
    // Sets the signal (also the centre of its drift) and/or the channel. False when absent.
    bool move(const MacAddress& bssid, std::optional<int> signal, std::optional<uint8_t> channel);

    // One second of drift for every access point.
    void drift();

    const std::vector<LiveAccessPoint>& accessPoints() const { return m_accessPoints; }
    const LiveAccessPoint* find(const MacAddress& bssid) const;

private:
    LiveAccessPoint makeLive(const AccessPointInfo& info) const;
    void reindex();

    std::vector<LiveAccessPoint> m_accessPoints;
    std::unordered_map<uint64_t, size_t> m_index; // BSSID as a number -> position
    uint64_t m_seed = 1;
};

} // namespace qalsim
