// The traffic counters: the byte-count texts with their rounding edges, the statistics buffer
// with lengths that cannot be trusted, and the query against the simulated adapter.

#include "main_window_test_support.h"

#include "app/QalapiError.h"
#include "platform/Exceptions.h"
#include "ui/main/TrafficCounters.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

// Checks the traffic counters in three stages: formatting a byte count, turning a raw statistics
// buffer into two texts, and querying the adapter for such a buffer. StatsBuffer builds the
// records by hand, so that their lengths can disagree with the data, and expectRefused hands a bad
// buffer to the parser and expects the invalid-size status. StatisticsQueryTest puts the same
// fixture on the simulated adapter. The unit names come from resources, so a resource scope stays
// open while texts are made.
TEST(FormatByteCount, EachRangeHasItsUnitAndTwoRoundedDecimals)
{
    ResourceModuleScope resources(kResources);
    struct Case
    {
        std::uint64_t count;
        const char* text;
    };
    // The counts sit on both sides of each limit. The unit is chosen before rounding: 1048575 is
    // below 2^20, so its 1023.999 KiB is shown as 1024.00 KiB and not as 1.00 MiB. GiB is the
    // largest unit, so bigger counts just give longer numbers: 5 * 2^40 + 2^29 is 5 * 1024 + 0.5 =
    // 5120.50 GiB.
    const Case cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.00 KiB"},
        {1536, "1.50 KiB"},
        {1029, "1.00 KiB"}, // 1.0048...
        {1030, "1.01 KiB"}, // 1.0058...
        {1048575, "1024.00 KiB"},
        {1048576, "1.00 MiB"},
        {(std::uint64_t{1} << 30) - 1, "1024.00 MiB"},
        {std::uint64_t{1} << 30, "1.00 GiB"},
        {std::uint64_t{1} << 32, "4.00 GiB"},
        {(std::uint64_t{5} << 40) + (std::uint64_t{1} << 29), "5120.50 GiB"},
        {UINT64_MAX, "17179869184.00 GiB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByteCount(c.count), c.text) << c.count;
    }
}

TEST(FormatByteCount, AMissingUnitRaisesTheResourceExceptionButBytesNeedNone)
{
    ResourceModuleScope resources(kBareResources);
    // Below 1024 no unit text is loaded, so this works even with resources that lack the units.
    EXPECT_EQ(FormatByteCount(1023), "1023 Bytes");
    // These are the smallest counts shown in KiB, MiB and GiB, so each missing unit text is met
    // once.
    for (const std::uint64_t count : {std::uint64_t{1024}, std::uint64_t{1} << 20, std::uint64_t{1} << 30}) {
        EXPECT_TRUE(raisesResourceException([count] { FormatByteCount(count); })) << count;
    }
}

// A statistics buffer as the library lays it out: per record a code, a length and the payload.
class StatsBuffer
{
public:
    // `length` is written into the header and is also the number of payload bytes. The first eight
    // carry the counter, low byte first, and later ones are 0xEE filler that would spoil the
    // number if it were read as part of it. A length of 4 keeps only the counter's lower half.
    StatsBuffer& record(std::uint32_t code, std::uint32_t length, std::uint64_t counter)
    {
        put32(code);
        put32(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            m_bytes.push_back(i < 8 ? static_cast<std::uint8_t>(counter >> (8 * i)) : 0xEE);
        }
        return *this;
    }
    // Writes one value, low byte first. Called directly, it lets a test announce a length that the
    // bytes after it do not match.
    StatsBuffer& put32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    // The buffer without its last `count` bytes, in memory of exactly that size.
    std::vector<std::uint8_t> cut(std::size_t count) const
    {
        // A new vector of the shortened size is made so that reading past the end leaves the
        // allocation instead of finding the old bytes. `count` must not exceed the buffer's size.
        return std::vector<std::uint8_t>(m_bytes.begin(), m_bytes.end() - static_cast<std::ptrdiff_t>(count));
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

class StatisticsTest : public ::testing::Test
{
protected:
    static void expectRefused(const std::vector<std::uint8_t>& buffer)
    {
        EXPECT_TRUE(raisesQalapiStatus(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE,
                                       [&buffer] { statsNfyFromBuffer(buffer.data(), buffer.size()); }))
            << buffer.size() << " bytes";
    }

    ResourceModuleScope m_resources{kResources};
};

TEST_F(StatisticsTest, TheCountersAreReadInRequestOrder)
{
    // Two records of 8 header bytes and 8 counter bytes make the 32. The temporary buffer lives
    // until the end of this statement, which is long enough for the call.
    const auto stats =
        statsNfyFromBuffer(StatsBuffer().record(22, 8, 1023).record(55, 8, 2048).bytes().data(), 32);
    EXPECT_EQ(stats->m_counter22Text, "1023 Bytes");
    EXPECT_EQ(stats->m_counter55Text, "2.00 KiB");

    // A longer first record moves the second one along.
    const StatsBuffer longer = StatsBuffer().record(22, 12, 5).record(55, 8, 7);
    // The second record now starts at 8 + 12 = 20 instead of 16, so the parser has to step by the
    // length it read.
    const auto moved = statsNfyFromBuffer(longer.bytes().data(), longer.bytes().size());
    EXPECT_EQ(moved->m_counter22Text, "5 Bytes");
    EXPECT_EQ(moved->m_counter55Text, "7 Bytes");
}

TEST_F(StatisticsTest, ABufferShorterThanItsLengthsClaimIsNotReadPast)
{
    const StatsBuffer good = StatsBuffer().record(22, 8, 1).record(55, 8, 2);
    // One byte less leaves 31, which cuts into the second counter; 16 less removes the second
    // record whole; the last case is an empty buffer.
    expectRefused(good.cut(1));
    expectRefused(good.cut(16));
    expectRefused(good.cut(good.bytes().size()));

    // A first length that points far beyond the buffer, or wraps around.
    expectRefused(StatsBuffer().put32(22).put32(0x7FFFFFF0).put32(0).put32(0).record(55, 8, 2).bytes());
    // In 32 bits, 0xFFFFFFF8 plus the 8 header bytes wraps to 0, so a check made on that sum would
    // let the length through.
    expectRefused(StatsBuffer().put32(22).put32(0xFFFFFFF8).put32(0).put32(0).record(55, 8, 2).bytes());
    // Records too short to hold their counters.
    expectRefused(StatsBuffer().record(22, 4, 1).record(55, 8, 2).record(0, 8, 0).bytes());
    expectRefused(StatsBuffer().record(22, 8, 1).record(55, 0, 0).bytes());
}

using StatisticsQueryTest = AdapterTest<StatisticsTest>;

TEST_F(StatisticsQueryTest, TheLibrarysCountersAreAskedForInTwoCalls)
{
    // Forgets the calls made while the fixture was set up, so that indexes 0 and 1 below are the
    // sizing and the reading call.
    qalSimClearCalls();
    const auto stats = queryStatisticsNfy(m_adapter);
    ASSERT_NE(stats, nullptr);
    EXPECT_FALSE(stats->m_counter22Text.empty());
    EXPECT_FALSE(stats->m_counter55Text.empty());
    ASSERT_EQ(qalSimCallCount("qalGetStats"), 2u);
    QalSimCall sizing{};
    QalSimCall reading{};
    ASSERT_EQ(qalSimGetCall(0, &sizing), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimGetCall(1, &reading), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(sizing.args[3], 0u) << "no buffer: only the size is asked for";
    EXPECT_EQ(reading.args[3], 1u);
    EXPECT_EQ(reading.args[2], 2u) << "two codes";
    EXPECT_NE(std::string(reading.text).find("22, 55"), std::string::npos) << reading.text;
}

TEST_F(StatisticsQueryTest, OnlyTheSecondCallsStatusCounts)
{
    // The sizing call's failure is ignored; with no size learnt, the reading call fails.
    const std::int32_t sizingFails = eQALAPI_STATUS_FAILURE;
    // A single status is scripted, so it meets the sizing call and the reading call answers for
    // itself.
    ASSERT_EQ(qalSimScriptStatuses("qalGetStats", &sizingFails, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_TRUE(raisesQalapiStatus(eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE,
                                   [this] { queryStatisticsNfy(m_adapter); }));

    const std::int32_t readingFails[] = {eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE,
                                         eQALAPI_STATUS_ADAPTER_NOT_OPEN};
    // The two statuses differ on purpose: the exception must carry the second one, which shows
    // that the first was passed over.
    ASSERT_EQ(qalSimScriptStatuses("qalGetStats", readingFails, 2), eQALAPI_STATUS_SUCCESS);
    EXPECT_TRUE(
        raisesQalapiStatus(eQALAPI_STATUS_ADAPTER_NOT_OPEN, [this] { queryStatisticsNfy(m_adapter); }));
}

} // namespace
