/*
 * Turns the adapter's raw statistics reply into two display strings carried by one notification.
 * queryStatisticsNfy fetches the bytes in two library calls, statsNfyFromBuffer decodes the first
 * two records, and FormatByteCount picks a unit for each counter. Records are matched to codes by
 * position alone, so the request order and the parsing order have to change together.
 */
#include "ui/main/TrafficCounters.h"

#include "adapter/EventRecordReader.h"
#include "app/QalapiError.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "ui/main/NumberText.h"

#include "qalapi.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr UINT kKilobyteText = 3059;
constexpr UINT kMegabyteText = 3060;
constexpr UINT kGigabyteText = 3061;

constexpr std::size_t kCounterSize = 8;

std::string unitText(UINT id)
{
    auto text = LoadStringText(AfxGetResourceHandle(), id);
    if (!text) {
        AfxThrowResourceException();
    }
    return std::move(*text);
}

// The count in units of 2^shift, exact integer part plus exact fraction, with two decimals.
std::string scaled(std::uint64_t count, unsigned shift, UINT unit)
{
    const std::uint64_t whole = count >> shift;
    // The mask keeps the bits that the shift drops. For 1536 bytes and shift 10, whole is 1 and
    // rest is 512, so the value is 1 + 512/1024 and the text starts with "1.50".
    const std::uint64_t rest = count & ((std::uint64_t{1} << shift) - 1);
    const double value = static_cast<double>(whole) +
                         static_cast<double>(rest) / static_cast<double>(std::uint64_t{1} << shift);
    return formatFixed(value, 2) + " " + unitText(unit);
}

std::uint64_t counterOf(const CEventRecordReader::Record& record)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kCounterSize; ++i) {
        // Each byte is widened before the shift, because shifts of 32 and more would be undefined
        // on a promoted int. Building by shifts also makes the result independent of the host's
        // byte order.
        value |= static_cast<std::uint64_t>(record.payload[i]) << (8 * i);
    }
    return value;
}

} // namespace

std::string FormatByteCount(std::uint64_t count)
{
    if (count < (std::uint64_t{1} << 10)) {
        return std::to_string(count) + " Bytes";
    }
    if (count < (std::uint64_t{1} << 20)) {
        return scaled(count, 10, kKilobyteText);
    }
    if (count < (std::uint64_t{1} << 30)) {
        return scaled(count, 20, kMegabyteText);
    }
    return scaled(count, 30, kGigabyteText);
}

std::unique_ptr<CStatsNfy> statsNfyFromBuffer(const std::uint8_t* buffer, std::size_t size)
{
    // The records are read by position, in the order the codes were asked for; their own code
    // fields are not looked at.
    CEventRecordReader reader(buffer, size);
    CEventRecordReader::Record first;
    CEventRecordReader::Record second;
    // counterOf reads eight payload bytes without a check of its own, so both lengths are tested
    // before it is called.
    if (!reader.Next(first) || !reader.Next(second) || first.length < kCounterSize ||
        second.length < kCounterSize) {
        throw vekutils::qalapi_error(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    }
    const std::uint64_t counter22 = counterOf(first);
    const std::uint64_t counter55 = counterOf(second);
    // The constructor takes the counters in the reverse of the record order: 55 first, then 22.
    return std::make_unique<CStatsNfy>(FormatByteCount(counter55), FormatByteCount(counter22));
}

std::unique_ptr<CStatsNfy> queryStatisticsNfy(std::uint32_t adapter)
{
    const std::uint32_t codes[] = {kCounterCode22, kCounterCode55};
    std::uint32_t size = 0;
    qalGetStats(adapter, codes, 2, nullptr, &size);
    std::vector<std::uint8_t> buffer(size);
    vekutils::qalapi_error check(qalGetStats(adapter, codes, 2, buffer.data(), &size));
    // The library receives size by pointer again and may change it; the smaller value keeps the
    // parser inside the allocation.
    return statsNfyFromBuffer(buffer.data(), std::min<std::size_t>(size, buffer.size()));
}
