#pragma once
// The byte records that the library hands out, built from the simulator's state. Layouts:
// include/qalapi.h.

#include "RadioEnvironment.h"
#include "Scenario.h"
#include "StoredProfile.h"
#include "qalapi.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qalsim::records {

using RadioRecord = std::array<uint8_t, QAL_RADIO_STATE_SIZE>;

// Appends one event record (type, payload length, payload) to buffer.
void appendEvent(std::vector<uint8_t>& buffer, uint32_t type, const uint8_t* payload, uint32_t length);

// Appends a type-3001 record for one access point, as the scan at nowMs saw it. directed: the
// scan asked for the access point's name, so a hidden one answers with its name.
void appendScanEntry(std::vector<uint8_t>& buffer, const LiveAccessPoint& ap, bool directed, uint64_t nowMs);
// How many bytes appendScanEntry appends for the access point.
size_t scanEntrySize(const LiveAccessPoint& ap, bool directed);

RadioRecord radio(bool switchOn, bool settingOn);

// What the connection record describes.
struct Connection
{
    const LiveAccessPoint* accessPoint = nullptr;
    const StoredProfile* profile = nullptr;
    uint16_t rate = 0; // 500 kbit/s units
};
std::array<uint8_t, QAL_CONNECTION_STATE_SIZE> connection(const Connection& c);

std::array<uint8_t, QAL_NIC_INFO_SIZE> nicInfo(const NicInfo& nic);

// The highest rate of a rate list, basic bit removed.
uint16_t highestRate(const std::vector<uint8_t>& rates);

} // namespace qalsim::records
