#pragma once
// The adapter's connection as the main window reads and shows it: the 618-byte connection record
// of qalGetConnectionState and the CConnNfy built from it, every text ready to show.
//
// Record fields (offsets in bytes, little-endian, unaligned):
//   500 u32 network type      1 → string 3050, 2 → 3051, 3 → 3052, others → 3055
//   508 u32 authentication    0 → string 3034, 1 → 3035, others → 3055
//   512 u32 security          0 → string 3036, 1..4 → 3037, 5 → 3056, 6 → 3057, others → 3055
//   520 u16 rate 1, 522 u16 rate 2, in units of 0.5: "54.0 " + string 3058
//   528 signal: the low byte read as signed 8-bit; the whole field as signed 32-bit
//   540 network name, 573 second text: at most 33 bytes each, up to the first zero
//   606 six bytes access-point address (MacToText), 613 u32 row-3 number ("%u")
// The strings come from the current resource module; a missing one raises CResourceException.

#include "adapter/ConnNfy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

constexpr std::size_t kConnectionRecordSize = 618;
using ConnectionRecord = std::array<std::uint8_t, kConnectionRecordSize>;

// Zeroes `record` and asks the library for the connection of `adapter`. True when the adapter
// is connected (the record is filled), false when the library answers "not connected" (16);
// any other status raises vekutils::qalapi_error.
bool readConnectionRecord(std::uint32_t adapter, ConnectionRecord& record);

// The signal field at 528 as the signed 32-bit value it is stored as.
std::int32_t signalOfRecord(const ConnectionRecord& record);

// The notification for a connected record, its texts decoded as described above.
std::unique_ptr<CConnNfy> connNfyFromRecord(const ConnectionRecord& record);

// The whole connection query: the decoded record while connected, a notification with every
// text empty while not. Raises as readConnectionRecord and connNfyFromRecord do.
std::unique_ptr<CConnNfy> queryConnectionNfy(std::uint32_t adapter);
