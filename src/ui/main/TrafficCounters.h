#pragma once
// The adapter's two traffic counters as the main window shows them.
//
// qalGetStats answers the codes 22 and 55, asked in this order, with one record per code, each
// a 32-bit code, a 32-bit length L and L bytes whose first 8 are the counter (unsigned 64-bit,
// little-endian). The lengths come from the library and are checked against the buffer.

#include "adapter/StatsNfy.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The counter codes, in the order they are asked for.
constexpr std::uint32_t kCounterCode22 = 22;
constexpr std::uint32_t kCounterCode55 = 55;

// A byte count for display: below 1024 "<n> Bytes"; below 2^20 the count in units of 1024 with
// two decimals and string 3059 ("1.00 KB"); below 2^30 in units of 2^20 with string 3060; from
// 2^30 on in units of 2^30 with string 3061. The decimals are rounded, so 1048575 bytes give
// "1024.00" with string 3059. A missing unit string raises CResourceException.
std::string FormatByteCount(std::uint64_t count);

// The notification for a statistics buffer of `size` bytes: both counters formatted as above.
// A buffer that is shorter than its records claim, or whose records are too short to hold a
// counter, raises vekutils::qalapi_error with eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE; nothing
// past the buffer is read.
std::unique_ptr<CStatsNfy> statsNfyFromBuffer(const std::uint8_t* buffer, std::size_t size);

// The whole statistics query: asks the library for the size it needs (ignoring that call's
// status), then for the counters, and builds the notification. A failing status of the second
// call raises vekutils::qalapi_error.
std::unique_ptr<CStatsNfy> queryStatisticsNfy(std::uint32_t adapter);
