// The walk over the event records that the library hands to its callbacks.

#include "BssRecordBuilder.h"

#include "adapter/EventRecordReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using testing_bss::Concat;
using testing_bss::EventRecord;

namespace {

// What one walk yields: the types and lengths of the records in buffer order, and the reader's
// truncated flag as it stands once Next has returned false.
struct Walked
{
    std::vector<std::uint32_t> types;
    std::vector<std::uint32_t> lengths;
    bool truncated = false;
};

// Walks a copy of `bytes` held in an allocation of exactly their size, so that the sanitizer
// build sees any read past the end.
Walked walk(const std::vector<std::uint8_t>& bytes)
{
    const auto buffer = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    CEventRecordReader reader(buffer.get(), bytes.size());
    Walked walked;
    CEventRecordReader::Record record;
    while (reader.Next(record)) {
        walked.types.push_back(record.type);
        walked.lengths.push_back(record.length);
        // A record may have no payload. Then record.length - 1 would wrap around and the touch
        // below would read far outside the buffer.
        if (record.length != 0) {
            // Touch the payload's last byte: it must lie inside the buffer.
            EXPECT_LE(record.payload + record.length, buffer.get() + bytes.size());
            // The volatile read has to be carried out, so the compiler cannot drop it although the
            // value is not used.
            [[maybe_unused]] volatile std::uint8_t last = record.payload[record.length - 1];
        }
    }
    walked.truncated = reader.truncated();
    return walked;
}

// Builds a record with `actual` payload bytes, then overwrites the length field at offset 4, so
// that the header can lie about what follows it.
std::vector<std::uint8_t> withLength(std::uint32_t type, std::uint32_t claimed, std::size_t actual)
{
    std::vector<std::uint8_t> out = EventRecord(type, std::vector<std::uint8_t>(actual, 0x5A));
    testing_bss::putU32(out, 4, claimed);
    return out;
}

// The walk does not resume after a bad record, so the 4002 behind one is not reported. In the
// 100-byte case only 20 + 8 bytes follow the header. In the case near 2^32, 8 + 0xFFFFFFFF would
// wrap to 7 in 32 bits and seem to fit the 20-byte buffer.
TEST(EventRecordReader, WalksWholeRecordsAndStopsAtTheFirstThatRunsPastTheBuffer)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> types;
        bool truncated;
    };
    const Case cases[] = {
        {"empty buffer", {}, {}, false},
        {"records back to back",
         Concat({EventRecord(3009, {1, 0, 0}), EventRecord(4002),
                 EventRecord(3001, std::vector<std::uint8_t>(40, 7))}),
         {3009, 4002, 3001},
         false},
        {"a header cut short", Concat({EventRecord(3009, {1}), {0xB9, 0x0B, 0, 0, 4}}), {3009}, true},
        {"a payload longer than the rest",
         Concat({EventRecord(4010), withLength(3001, 100, 20), EventRecord(4002)}),
         {4010},
         true},
        {"a payload length near 2^32",
         Concat({withLength(3001, 0xFFFFFFFFu, 4), EventRecord(4002)}),
         {},
         true},
        {"a payload that ends exactly at the end", withLength(3001, 12, 12), {3001}, false},
    };
    for (const Case& c : cases) {
        const Walked walked = walk(c.bytes);
        EXPECT_EQ(walked.types, c.types) << c.what;
        EXPECT_EQ(walked.truncated, c.truncated) << c.what;
    }
}

TEST(EventRecordReader, PayloadsAreTheRecordsOwnBytes)
{
    const std::vector<std::uint8_t> bytes =
        Concat({EventRecord(1, {9, 8, 7}), EventRecord(2), EventRecord(3, {6})});
    CEventRecordReader reader(bytes.data(), bytes.size());
    CEventRecordReader::Record record;
    ASSERT_TRUE(reader.Next(record));
    // The payload points into the caller's buffer, just behind the 8-byte header, and is not a
    // copy.
    EXPECT_EQ(record.payload, bytes.data() + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(record.payload, record.payload + record.length),
              (std::vector<std::uint8_t>{9, 8, 7}));
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.length, 0u);
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.payload[0], 6);
    // Ending exactly behind the last record is the normal end of the walk, so truncated stays
    // false.
    EXPECT_FALSE(reader.Next(record));
    EXPECT_FALSE(reader.truncated());
}

TEST(EventRecordReader, NullBufferHoldsNothing)
{
    // A null pointer counts as an empty buffer whatever size comes with it: no record, and no
    // truncation either.
    CEventRecordReader reader(nullptr, 64);
    CEventRecordReader::Record record;
    EXPECT_FALSE(reader.Next(record));
    EXPECT_FALSE(reader.truncated());
}

} // namespace
