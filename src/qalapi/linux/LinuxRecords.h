#pragma once
// The records of qalapi.h made from what nl80211 reports.

#include "Nl80211.h"
#include "StoredProfile.h"
#include "qalapi.h"

#include <array>
#include <optional>

namespace qallinux {

// The signal of a BSS on the records' 0..113 scale: from dBm where the driver gives it, else
// from its 0..100 unit.
int8_t bssSignal(const ScanBss& bss);

// The BSS record (payload of event 3001) of one scan result; nullopt when its elements do not
// fit the record's 16-bit length.
std::optional<Bytes> bssRecord(const ScanBss& bss);

// The connection record for the BSS we are associated with, what the station query told of
// it, and the profile of that network name (if Kiv has one).
std::array<uint8_t, QAL_CONNECTION_STATE_SIZE> connectionRecord(const ScanBss& bss,
                                                                const std::optional<Station>& station,
                                                                const qalsim::StoredProfile* profile);

} // namespace qallinux
