// The connection record and the CConnNfy built from it: the field decoding and its code tables,
// the rates, texts and numbers, missing strings, and the query against the simulated adapter.

#include "main_window_test_support.h"

#include "app/QalapiError.h"
#include "platform/Exceptions.h"
#include "ui/main/ConnectionInfo.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

// A connected record: an 802.11g network "Lab" at 54 and 11 Mbit/s, open, without security.
class RecordBuilder
{
public:
    // The default values are valid ones, so a test changes only the field it is about. The codes
    // 2, 0 and 0 at 500, 508 and 512 come out as "g", "open" and "none".
    RecordBuilder()
    {
        m_record.fill(0);
        set32(500, 2);
        set32(508, 0);
        set32(512, 0);
        // Rates are held in halves of a megabit: 108 gives 54.0 and 22 gives 11.0.
        set16(520, 108);
        set16(522, 22);
        set32(528, 46);
        text(540, "Lab");
        text(573, "Lab profile");
        // The bytes include 0x02, which needs a leading zero in the text, and values above 0x7f,
        // which would go wrong if they were widened as signed characters.
        const std::uint8_t address[6] = {0x02, 0x1a, 0x2b, 0xc3, 0xd4, 0xff};
        std::memcpy(m_record.data() + 606, address, 6);
        // The offset is odd, so the number is not aligned. The setters write byte by byte and do
        // not mind.
        set32(613, 6);
    }

    // Returns the builder so that calls can be chained. A later call overwrites what the
    // constructor or an earlier call put at the same offset.
    RecordBuilder& set32(std::size_t offset, std::uint32_t value)
    {
        // Low byte first: 0x01000001 is stored as 01 00 00 01.
        for (int i = 0; i < 4; ++i) {
            m_record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return *this;
    }
    RecordBuilder& set16(std::size_t offset, std::uint16_t value)
    {
        m_record[offset] = static_cast<std::uint8_t>(value);
        m_record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    RecordBuilder& text(std::size_t offset, const std::string& value)
    {
        // The whole 33-byte field is cleared first, so a shorter text leaves no tail of the
        // previous one. The value must fit the field, and with up to 32 characters a terminating
        // zero remains.
        std::memset(m_record.data() + offset, 0, 33);
        std::memcpy(m_record.data() + offset, value.data(), value.size());
        return *this;
    }
    // `count` bytes of `value`, with no terminating zero.
    RecordBuilder& repeat(std::size_t offset, char value, std::size_t count)
    {
        // With a count of 33 the field is full to its last byte, so the reader has to stop at the
        // field's length.
        std::memset(m_record.data() + offset, value, count);
        return *this;
    }
    // A reference into the builder. With a temporary builder it lasts until the end of the full
    // expression, so the record has to be used within that same expression.
    const ConnectionRecord& record() const { return m_record; }

private:
    ConnectionRecord m_record;
};

class ConnectionInfoTest : public ::testing::Test
{
protected:
    // In place for the whole test, since the code texts come from this module's strings.
    ResourceModuleScope m_resources{kResources};
};

TEST_F(ConnectionInfoTest, AConnectedRecordGivesEveryText)
{
    // One default record passes through every decoding at once. The tests below then vary single
    // fields.
    const auto connection = connNfyFromRecord(RecordBuilder().record());
    EXPECT_EQ(connection->m_networkName, "Lab");
    EXPECT_EQ(connection->m_secondText, "Lab profile");
    EXPECT_EQ(connection->m_rate1Text, "54.0 Mbps");
    EXPECT_EQ(connection->m_rate2Text, "11.0 Mbps");
    EXPECT_EQ(connection->m_networkTypeText, "g");
    EXPECT_EQ(connection->m_authenticationText, "open");
    EXPECT_EQ(connection->m_securityText, "none");
    EXPECT_EQ(connection->m_addressText, "02-1a-2b-c3-d4-ff");
    EXPECT_EQ(connection->m_row3NumberText, "6");
    EXPECT_EQ(connection->m_signal, 46);
}

TEST_F(ConnectionInfoTest, CodesMapToTheirStringsAndOthersToUnknown)
{
    struct Case
    {
        std::size_t offset;
        std::uint32_t code;
        // A pointer to member lets one loop check a different text field for each row.
        std::string CConnNfy::*member;
        const char* text;
    };
    // Known codes run from 1 to 3 at 500, from 0 to 1 at 508 and from 0 to 6 at 512. The rows also
    // take values just outside those ranges, and the zeros missing here for 508 and 512 are in the
    // default record.
    const Case cases[] = {
        {500, 1, &CConnNfy::m_networkTypeText, "b"},
        {500, 3, &CConnNfy::m_networkTypeText, "a"},
        {500, 0, &CConnNfy::m_networkTypeText, "unknown"},
        {500, 4, &CConnNfy::m_networkTypeText, "unknown"},
        {508, 1, &CConnNfy::m_authenticationText, "shared"},
        {508, 2, &CConnNfy::m_authenticationText, "unknown"},
        {508, 0xFFFFFFFF, &CConnNfy::m_authenticationText, "unknown"},
        {512, 1, &CConnNfy::m_securityText, "wep"},
        {512, 2, &CConnNfy::m_securityText, "wep"},
        {512, 3, &CConnNfy::m_securityText, "wep"},
        {512, 4, &CConnNfy::m_securityText, "wep"},
        {512, 5, &CConnNfy::m_securityText, "wpa"},
        {512, 6, &CConnNfy::m_securityText, "wpa2"},
        {512, 7, &CConnNfy::m_securityText, "unknown"},
        // All four bytes count: a code with a high byte set is not the code of its low byte.
        {512, 0x01000001, &CConnNfy::m_securityText, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + ": " + std::to_string(c.code));
        // A new builder for each row, so a code from one row cannot carry over into the next.
        const auto connection = connNfyFromRecord(RecordBuilder().set32(c.offset, c.code).record());
        EXPECT_EQ((*connection).*c.member, c.text);
    }
}

TEST_F(ConnectionInfoTest, RatesSignalAndNumbersReadTheirOwnBytesOnly)
{
    // Neighbouring bytes are filled with ones to expose a read of the wrong width. Read as 32
    // bits, rate 1 would take in rate 2's 0xFFFF. Read correctly they are 1 / 2 = 0.5 and 65535 /
    // 2 = 32767.5.
    const auto connection = connNfyFromRecord(RecordBuilder()
                                                  .set16(520, 1)
                                                  .set16(522, 0xFFFF)
                                                  .set32(528, 0xFFFFFF00 | 200)
                                                  .set32(613, 0xFFFFFFFF)
                                                  .record());
    EXPECT_EQ(connection->m_rate1Text, "0.5 Mbps");
    EXPECT_EQ(connection->m_rate2Text, "32767.5 Mbps") << "rate 2 is not rate 1's high half";
    // The low byte is 200, which as a signed byte is 200 - 256 = -56. The ones above it must not
    // matter.
    EXPECT_EQ(connection->m_signal, -56) << "the low byte, signed";
    EXPECT_EQ(connection->m_row3NumberText, "4294967295") << "unsigned";
}

TEST_F(ConnectionInfoTest, NamesEndAtTheirFirstZeroOrAtTheirFieldsEnd)
{
    // The name fills bytes 540 to 572 and the second text starts at 573. A read past the field's
    // end would therefore give the n's followed by "second".
    auto connection = connNfyFromRecord(RecordBuilder().text(573, "second").repeat(540, 'n', 33).record());
    EXPECT_EQ(connection->m_networkName, std::string(33, 'n')) << "not run into the next field";
    EXPECT_EQ(connection->m_secondText, "second");

    // The second text's field runs up to the address; without a zero it ends there too.
    connection = connNfyFromRecord(RecordBuilder().repeat(573, 's', 33).record());
    // This field covers 573 to 605, and the address at 606 begins with 0x02, not zero. Only a
    // length limit can end the text here.
    EXPECT_EQ(connection->m_secondText, std::string(33, 's'));

    // An empty text clears the "Lab" that the constructor wrote, while the other fields keep their
    // connected values.
    connection = connNfyFromRecord(RecordBuilder().text(540, "").record());
    EXPECT_EQ(connection->m_networkName, "") << "shown as no connection";
}

// A plain TEST and not one on the fixture, because the fixture would put kResources in place, and
// that module has the strings.
TEST(ConnectionInfoResources, AMissingStringRaisesTheResourceException)
{
    ResourceModuleScope resources(kOverrideResources);
    EXPECT_TRUE(raisesResourceException([] { connNfyFromRecord(RecordBuilder().record()); }));
}

using ConnectionQueryTest = AdapterTest<ConnectionInfoTest>;

// The fixture has reset the simulator and opened the adapter, and no scenario is loaded. The query
// still returns an object, and its empty texts are what tells the caller there is no connection.
TEST_F(ConnectionQueryTest, NotConnectedGivesEveryTextEmpty)
{
    const auto connection = queryConnectionNfy(m_adapter);
    ASSERT_NE(connection, nullptr);
    for (const std::string* text :
         {&connection->m_secondText, &connection->m_authenticationText, &connection->m_addressText,
          &connection->m_row3NumberText, &connection->m_securityText, &connection->m_networkTypeText,
          &connection->m_rate2Text, &connection->m_networkName, &connection->m_rate1Text}) {
        EXPECT_EQ(*text, "");
    }
}

TEST_F(ConnectionQueryTest, AConnectionIsReadFromTheLibrary)
{
    // A drift of 0 keeps the signal at 60, so it can be compared exactly. The profile's ssid
    // matches the access point's, which gives the adapter a network to join and supplies the
    // second text.
    const char* scenario = R"({"name": "Lab", "accessPoints": [{"bssid": "00:11:22:33:44:55", "ssid": "Lab",
        "channel": 6, "signal": 60, "drift": 0}], "profiles": [{"ssid": "Lab", "name": "Lab profile"}]})";
    char error[256] = {};
    ASSERT_EQ(qalSimLoadScenarioText(scenario, error, sizeof error), eQALAPI_STATUS_SUCCESS) << error;
    // Moves the simulated clock instead of waiting, so that the adapter can reach the connection
    // the scenario describes.
    qalSimAdvanceTime(2000);

    ConnectionRecord record;
    // A filler that the checks would notice: a signal byte left at 0xAA would read as -86 instead
    // of 60.
    record.fill(0xAA);
    ASSERT_TRUE(readConnectionRecord(m_adapter, record));
    EXPECT_EQ(signalOfRecord(record), 60);

    // The same connection again, this time by the whole route from the adapter to the finished
    // texts.
    const auto connection = queryConnectionNfy(m_adapter);
    EXPECT_EQ(connection->m_networkName, "Lab");
    EXPECT_EQ(connection->m_secondText, "Lab profile");
    EXPECT_EQ(connection->m_addressText, "00-11-22-33-44-55");
    EXPECT_EQ(connection->m_row3NumberText, "6");
    EXPECT_EQ(connection->m_signal, 60);
}

TEST_F(ConnectionQueryTest, TheRecordIsZeroedBeforeEveryCallAndFailuresRaise)
{
    // A scripted answer writes nothing: the record must hold zeros, not what it held before.
    const std::int32_t statuses[] = {eQALAPI_STATUS_SUCCESS, eQALAPI_STATUS_FAILURE};
    // The two answers are used up in order: success by readConnectionRecord below, failure by
    // queryConnectionNfy at the end.
    ASSERT_EQ(qalSimScriptStatuses("qalGetConnectionState", statuses, 2), eQALAPI_STATUS_SUCCESS);
    ConnectionRecord record;
    record.fill(0xAA);
    ASSERT_TRUE(readConnectionRecord(m_adapter, record));
    // A value-initialised record is all zeros, so a single 0xAA left over would make the two
    // differ.
    EXPECT_EQ(record, ConnectionRecord{});

    // A failed call surfaces as an exception with the library's status, not as an empty
    // connection, which would look the same as not being connected.
    EXPECT_TRUE(raisesQalapiStatus(eQALAPI_STATUS_FAILURE, [this] { queryConnectionNfy(m_adapter); }));
}

} // namespace
