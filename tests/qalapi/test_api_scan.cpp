// Scans, the records they deliver, the connection the adapter joins and its counters, through
// qalapi.h, on the built-in small office (src/qalapi/scenarios/office.json).

#include "ApiTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using qaltest::Profile;
using qaltest::Recorder;
using qaltest::u32;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Has to equal the WEP key of the built-in office scenario; with another key the adapter accepts
// the profile but does not join.
const std::vector<uint8_t> kOfficeKey{0x01, 0x23, 0x45, 0x67, 0x89};

// The profile the adapter joins the office by: its name and its WEP key.
Profile officeProfile()
{
    // Key 0 also becomes the default key, which WEP needs for the profile to be accepted.
    Profile office("Office");
    office.wep(1).key(0, kOfficeKey);
    return office;
}

// A scan record in comparable form. decode() fills it partly from fixed offsets and partly from
// the output of the library's parser.
struct Entry
{
    // Lower-case text as macText() writes it; scanAll() uses it as the map key, so lookups must be
    // spelled the same way.
    std::string bssid;
    std::string name;
    uint16_t capability = 0;
    uint32_t type = 0;
    // Signed, because a signal can drop below zero.
    int8_t signal = 0;
    uint8_t channel = 0;
    // Rates count in steps of 500 kbit/s, so 2 is 1 Mbit/s and 108 is 54 Mbit/s. The parser
    // delivers them in two lists, which are kept apart and in order.
    std::vector<uint32_t> ratesA, ratesB;
    std::string country;
    uint8_t wmm = 0, wpa = 0, rsn = 0;
    // Holds the parser's status once decode() has run; -1 marks an entry that was not parsed.
    int32_t status = -1;
};

std::string macText(const uint8_t* p)
{
    // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", p[0], p[1], p[2], p[3], p[4], p[5]);
    return text;
}

// One 3001 payload read the way the system reads it: fixed fields, then the library's parser.
Entry decode(const std::vector<uint8_t>& record)
{
    Entry e;
    EXPECT_GE(record.size(), QAL_BSS_OFF_IES);
    // The elements' length must account for each byte behind the fixed part, with neither a gap
    // nor a surplus.
    EXPECT_EQ(record.size(), QAL_BSS_OFF_IES + u32(record.data() + QAL_BSS_OFF_IE_LENGTH))
        << "the elements' length does not fill the record";
    // A 16-bit length, low byte first. The shift binds tighter than the or, so bytes 0x2C and 0x01
    // give 0x012C, which is 300.
    EXPECT_EQ(record[QAL_BSS_OFF_LENGTH] | record[QAL_BSS_OFF_LENGTH + 1] << 8, record.size());
    e.bssid = macText(record.data() + QAL_BSS_OFF_BSSID);
    e.capability =
        static_cast<uint16_t>(record[QAL_BSS_OFF_CAPABILITY] | record[QAL_BSS_OFF_CAPABILITY + 1] << 8);
    e.type = u32(record.data() + QAL_BSS_OFF_TYPE);
    // The cast brings back the sign: a stored 0xEC reads as -20, not as 236.
    e.signal = static_cast<int8_t>(record[QAL_BSS_OFF_SIGNAL]);
    e.channel = record[QAL_BSS_OFF_CHANNEL];
    // The name takes up to 32 bytes and a terminator. Each size here must match the capacity
    // passed to the parser below.
    char name[33], text[256], country[4];
    uint32_t a[32], b[32], countA = 0, countB = 0, countryChar = 0, countTriplets = 0;
    uint8_t triplets[96];
    // The status is kept instead of checked, because a record without a country element reports
    // that not all elements were found and still delivers the others.
    e.status = qalParseInfoElts(record.data(), name, 33, text, 256, &e.wmm, &e.wpa, &e.rsn, a, 32, &countA, b,
                                32, &countB, country, &countryChar, triplets, 32, &countTriplets);
    e.name = name;
    // Only the first countA entries were filled by the parser; the rest of the array is
    // uninitialised.
    e.ratesA.assign(a, a + countA);
    e.ratesB.assign(b, b + countB);
    e.country = country;
    return e;
}

// Each test gets a reset simulator with one monitor that delivers into m_events. Results need
// three steps: start a scan, advance the simulated time, deliver what is pending. Until the last
// step the recorder stays empty.
class QalScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
        m_monitor = openMonitor(m_events);
    }

    // Registers the recorder's address with the callback, so the recorder must outlive the
    // deliveries made to it.
    uint32_t openMonitor(Recorder& recorder)
    {
        uint32_t monitor = 0;
        EXPECT_EQ(qalOpenMonitorCallback(m_adapter, &Recorder::monitor, &recorder, &monitor),
                  eQALAPI_STATUS_SUCCESS);
        // Opening the monitor and choosing its notifications are separate calls; the 2 below is
        // the number of codes in this array.
        const uint32_t codes[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
        EXPECT_EQ(qalRegisterMonitorNotification(monitor, codes, 2), eQALAPI_STATUS_SUCCESS);
        return monitor;
    }

    // Runs one scan to its end and returns the entries by BSSID.
    std::map<std::string, Entry> scanAll(const std::string& name = "")
    {
        // An empty name scans for all networks.
        EXPECT_EQ(qaltest::scan(m_monitor, name), eQALAPI_STATUS_SUCCESS);
        // 1000 ms is well past the 400 ms a scan takes, so its result is due by the time it is
        // delivered.
        qalSimAdvanceTime(1000);
        qalSimDeliverPending();
        std::map<std::string, Entry> entries;
        const auto deliveries = m_events.take();
        // Deliveries of an earlier scan must have been taken before, or this count is wrong.
        EXPECT_EQ(deliveries.size(), 1u) << "one scan, one buffer";
        for (const auto& d : deliveries)
            for (const auto& e : d.events())
                if (e.type == QAL_EVENT_SCAN_ENTRY) {
                    Entry entry = decode(e.payload);
                    // A BSSID delivered twice would leave only its last entry here, so the size of
                    // the map counts distinct access points.
                    entries[entry.bssid] = entry;
                }
        return entries;
    }

    // A failing ASSERT_EQ leaves only this helper, not the test that called it.
    void setProfiles(std::initializer_list<const Profile*> profiles)
    {
        const auto records = qaltest::array(profiles);
        ASSERT_EQ(qalSetProfiles(m_adapter, records.data(), static_cast<uint32_t>(profiles.size())),
                  eQALAPI_STATUS_SUCCESS);
    }

    // Returns the record in both cases; when not being connected is expected, callers ignore it
    // and rely on the status check.
    std::vector<uint8_t> connection(int32_t expected = eQALAPI_STATUS_SUCCESS)
    {
        std::vector<uint8_t> record(QAL_CONNECTION_STATE_SIZE, 0);
        EXPECT_EQ(qalGetConnectionState(m_adapter, record.data()), expected);
        return record;
    }

    uint32_t m_adapter = 0;
    uint32_t m_monitor = 0;
    // The monitor opened in SetUp() holds this object's address, which is why it is a member and
    // not a local.
    Recorder m_events;
};

TEST_F(QalScan, ReturnsAtOnceAndAnswersAfterTheScanDelay)
{
    // Starting the scan succeeds at once and says nothing about its result.
    ASSERT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSimDeliverPending(), 0u) << "a result before any time passed";
    // 399 ms is one short of the delay; the single millisecond after it brings the total to 400
    // and makes the result due.
    qalSimAdvanceTime(399);
    EXPECT_EQ(qalSimDeliverPending(), 0u);
    qalSimAdvanceTime(1);
    // The return value counts deliveries, not access points: one buffer that holds seven entries.
    EXPECT_EQ(qalSimDeliverPending(), 1u);
    const auto deliveries = m_events.take();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].handle, m_monitor);
    // Every BSS on the adapter's channels: the office's 5 GHz access point is out of reach.
    const auto events = deliveries[0].events();
    EXPECT_EQ(events.size(), 7u);
    for (const auto& e : events)
        EXPECT_EQ(e.type, QAL_EVENT_SCAN_ENTRY);
}

TEST_F(QalScan, EntriesCarryTheScenariosAccessPoints)
{
    const auto entries = scanAll();
    // Checked first because at() throws when the key is missing.
    ASSERT_EQ(entries.count("00:40:96:a1:00:01"), 1u);
    const Entry& office = entries.at("00:40:96:a1:00:01");
    EXPECT_EQ(office.status, eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(office.name, "Office");
    EXPECT_EQ(office.channel, 1);
    // 0x0011 joins the infrastructure bit 0x0001 and the privacy bit 0x0010; other capability bits
    // are ignored.
    EXPECT_EQ(office.capability & 0x0011, 0x0011) << "infrastructure with privacy";
    EXPECT_EQ(office.type, 1u) << "802.11g";
    // Signals drift from scan to scan, so only a band around 78 can be expected.
    EXPECT_NEAR(office.signal, 78, 4);
    // The order matters and is not sorted: the four 802.11b rates come first, then 6 Mbit/s and
    // up. The second list continues with the four that remain.
    EXPECT_THAT(office.ratesA, ElementsAre(2, 4, 11, 22, 12, 18, 24, 36));
    EXPECT_THAT(office.ratesB, ElementsAre(48, 72, 96, 108));
    EXPECT_EQ(office.country, "DE");
    EXPECT_EQ(office.wpa + office.rsn, 0);

    const Entry& hidden = entries.at("00:40:96:a1:00:04");
    EXPECT_EQ(hidden.name, "") << "a hidden network's beacon has no name";
    EXPECT_EQ(hidden.rsn, 1);
    EXPECT_EQ(hidden.wmm, 1);
    // The fields checked above are still filled, so this status does not make the record useless.
    EXPECT_EQ(hidden.status, eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs) << "no country element";

    const Entry& cell = entries.at("02:00:5e:10:00:01");
    // The mask covers the infrastructure bit 0x0001 and the ad hoc bit 0x0002; exactly the second
    // must be set.
    EXPECT_EQ(cell.capability & 0x0003, 0x0002) << "an ad hoc cell";
    EXPECT_EQ(entries.at("00:1c:f0:65:43:21").wpa, 1);
    EXPECT_EQ(entries.at("00:1c:f0:65:43:21").rsn, 1);
    EXPECT_EQ(entries.at("00:1c:f0:12:34:56").type, 0u) << "802.11b";
}

TEST_F(QalScan, ANamedScanFindsThatNetworkAndItsHiddenAccessPoints)
{
    auto entries = scanAll("Backoffice");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->second.name, "Backoffice") << "the probe response carries the name";

    // The two access points of that name are found, but not "Office-Guest": the whole name has to
    // match, not its beginning.
    entries = scanAll("Office");
    EXPECT_EQ(entries.size(), 2u);
}

TEST_F(QalScan, AScanForOneAddressFindsOnlyIt)
{
    // The name stays empty, so the address alone narrows the scan.
    const uint8_t bssid[6] = {0x00, 0x40, 0x96, 0xa1, 0x00, 0x03};
    ASSERT_EQ(qaltest::scan(m_monitor, "", bssid), eQALAPI_STATUS_SUCCESS);
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    const auto deliveries = m_events.take();
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(deliveries[0].events().size(), 1u);
    EXPECT_EQ(decode(deliveries[0].events()[0].payload).name, "Office-Guest");
}

TEST_F(QalScan, EndsWithoutResultsWhenNothingIsThereOrTheRadioIsOff)
{
    // Two scans are under way at the same time, and each must end in its own failure event
    // although nothing was found for either.
    ASSERT_EQ(qaltest::scan(m_monitor, "Nobody"), eQALAPI_STATUS_SUCCESS);
    // An all-zero record switches the radio off; further down the setting is put to 1 to switch it
    // on again.
    uint8_t radio[QAL_RADIO_STATE_SIZE] = {};
    ASSERT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSetRadioState(m_adapter, radio), eQALAPI_STATUS_SUCCESS); // off before the scan ends
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    const auto deliveries = m_events.take();
    ASSERT_EQ(deliveries.size(), 2u) << "every scan gets its own answer";
    for (const auto& d : deliveries) {
        ASSERT_EQ(d.events().size(), 1u);
        EXPECT_EQ(d.events()[0].type, QAL_EVENT_SCAN_FAILED);
        EXPECT_TRUE(d.events()[0].payload.empty());
    }

    ASSERT_EQ(qalSimLoadScenarioFile(KIV_SOURCE_DIR "/src/qalapi/scenarios/empty.json", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    // With the radio on, the missing access points are the only reason left for the failure.
    radio[QAL_RADIO_OFF_SETTING] = 1;
    ASSERT_EQ(qalSetRadioState(m_adapter, radio), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    EXPECT_THAT(m_events.types(), ElementsAre(QAL_EVENT_SCAN_FAILED));
}

TEST_F(QalScan, ResultsGoToTheMonitorThatAsked)
{
    Recorder other;
    // Both monitors listen for the same notifications, so only the request decides who receives
    // the result.
    const uint32_t second = openMonitor(other);
    ASSERT_EQ(qaltest::scan(second), eQALAPI_STATUS_SUCCESS);
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    EXPECT_TRUE(m_events.take().empty());
    EXPECT_EQ(other.take().size(), 1u);
}

TEST_F(QalScan, ThousandsOfAccessPointsArriveInOneBuffer)
{
    ASSERT_EQ(qalSimLoadScenarioText(R"({"generate": {"count": 5000, "networks": 1200}})", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    const auto deliveries = m_events.take();
    ASSERT_EQ(deliveries.size(), 1u);
    const auto events = deliveries[0].events();
    EXPECT_EQ(events.size(), 5000u);
    std::set<std::string> bssids;
    for (const auto& e : events)
        bssids.insert(macText(e.payload.data() + QAL_BSS_OFF_BSSID));
    EXPECT_EQ(bssids.size(), 5000u);
}

// ---- Connection ----------------------------------------------------------------------------

TEST_F(QalScan, WithoutAMatchingProfileTheAdapterIsNotConnected)
{
    // No profile has been stored yet.
    connection(eQALAPI_STATUS_NOT_CONNECTED);
    Profile wrongKey("Office");
    // Five bytes are a valid length, so the profile is stored without complaint and the wrong key
    // shows only when joining.
    wrongKey.wep(1).key(0, {1, 2, 3, 4, 5});
    Profile openOffice("Office"); // the office uses WEP
    // The key is right and only the letter case differs: network names are compared exactly.
    Profile otherName("office");
    otherName.wep(1).key(0, kOfficeKey);
    // Each call replaces the whole list, so each profile is tried alone.
    setProfiles({&wrongKey});
    connection(eQALAPI_STATUS_NOT_CONNECTED);
    setProfiles({&openOffice});
    connection(eQALAPI_STATUS_NOT_CONNECTED);
    setProfiles({&otherName});
    connection(eQALAPI_STATUS_NOT_CONNECTED);
}

TEST_F(QalScan, TheConnectionRecordDescribesTheJoinedAccessPoint)
{
    Profile office = officeProfile();
    setProfiles({&office});
    const auto record = connection();
    // The numbering differs from the scan records: the same access point has type 1 there and
    // network type 2 here.
    EXPECT_EQ(u32(&record[QAL_CONN_OFF_NETWORK_TYPE]), 2u) << "802.11g";
    EXPECT_EQ(u32(&record[QAL_CONN_OFF_AUTHENTICATION]), 0u);
    EXPECT_EQ(u32(&record[QAL_CONN_OFF_SECURITY]), 1u) << "WEP mode 1";
    // Two bytes, low byte first, in steps of 500 kbit/s: 108 is 54 Mbit/s.
    EXPECT_EQ(record[520] | record[521] << 8, 108) << "54 Mbit/s at this signal";
    EXPECT_EQ(record[522] | record[523] << 8, 108) << "the access point's best rate";
    EXPECT_NEAR(static_cast<int8_t>(record[QAL_CONN_OFF_SIGNAL]), 78, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[QAL_CONN_OFF_SSID])), "Office");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[QAL_CONN_OFF_PROFILE_NAME])), "Office");
    EXPECT_EQ(macText(&record[QAL_CONN_OFF_BSSID]), "00:40:96:a1:00:01") << "the stronger of the two";
    EXPECT_EQ(u32(&record[QAL_CONN_OFF_CHANNEL]), 1u);
}

TEST_F(QalScan, ASignalBelowZeroReadsTheSameAsEightAndAsThirtyTwoBits)
{
    Profile office = officeProfile();
    // Tying the profile to this address keeps the weaker access point of the same name from being
    // a candidate once this one fades.
    office.bssid({0x00, 0x40, 0x96, 0xa1, 0x00, 0x01});
    setProfiles({&office});
    connection();
    // The joined access point fades below zero; the adapter holds on to it.
    ASSERT_EQ(qalSimExecute("ap move 00:40:96:a1:00:01 signal=-20", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    const auto record = connection();
    EXPECT_EQ(static_cast<int8_t>(record[QAL_CONN_OFF_SIGNAL]), -20);
    // As 32 bits, -20 is 0xFFFFFFEC, whose lowest byte 0xEC is -20 in 8 bits. Both readings agree
    // only if the sign is extended; zeros above that byte would give 236.
    EXPECT_EQ(static_cast<int32_t>(u32(&record[QAL_CONN_OFF_SIGNAL])), -20);
    EXPECT_EQ(record[520] | record[521] << 8, 2) << "the lowest rate";
}

TEST_F(QalScan, TheFirstMatchingProfileInListOrderWins)
{
    Profile guest("Office-Guest");
    Profile office = officeProfile();
    // Both networks are in reach and both profiles fit, so swapping them is the only change
    // between the two checks.
    setProfiles({&guest, &office});
    // The returned record is a temporary that lives until the end of this statement; the string
    // copies the name out in time.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&connection()[QAL_CONN_OFF_SSID])), "Office-Guest");
    setProfiles({&office, &guest});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&connection()[QAL_CONN_OFF_SSID])), "Office");
}

TEST_F(QalScan, AFixedAccessPointIsJoinedEvenWhenWeaker)
{
    Profile office = officeProfile();
    office.bssid({0x00, 0x40, 0x96, 0xa1, 0x00, 0x02}); // the weaker of the two
    setProfiles({&office});
    EXPECT_EQ(macText(&connection()[QAL_CONN_OFF_BSSID]), "00:40:96:a1:00:02");
}

TEST_F(QalScan, AnAdHocProfileJoinsOnlyACell)
{
    // Name and network are the same in both profiles; only the mode passed as the second argument
    // differs, 0 for infrastructure and 1 for ad hoc.
    Profile infrastructure("Demo-Cell", 0);
    setProfiles({&infrastructure});
    connection(eQALAPI_STATUS_NOT_CONNECTED);
    Profile cell("Demo-Cell", 1);
    setProfiles({&cell});
    EXPECT_EQ(macText(&connection()[QAL_CONN_OFF_BSSID]), "02:00:5e:10:00:01");
}

TEST_F(QalScan, RadioOffAndTheWirelessServiceEndTheConnection)
{
    // This network needs no key, so a plain profile is enough to connect.
    Profile guest("Office-Guest");
    setProfiles({&guest});
    connection();
    ASSERT_EQ(qalSetWZCManaging(0, 1), eQALAPI_STATUS_SUCCESS);
    connection(eQALAPI_STATUS_NOT_CONNECTED);
    ASSERT_EQ(qalSetWZCManaging(0, 0), eQALAPI_STATUS_SUCCESS);
    // The connection has to come back before the next step, otherwise the radio switch would be
    // tested on an adapter that is already disconnected.
    connection();
    ASSERT_EQ(qalSimSetRadioSwitch(0), eQALAPI_STATUS_SUCCESS);
    connection(eQALAPI_STATUS_NOT_CONNECTED);
}

TEST_F(QalScan, CountersGrowOnlyWhileConnected)
{
    const uint32_t codes[] = {QAL_STAT_BYTES_SENT, QAL_STAT_BYTES_RECEIVED};
    // Walks through the size protocol on each call, then returns the two counters as a pair.
    auto counters = [&] {
        uint32_t size = 0;
        EXPECT_EQ(qalGetStats(m_adapter, codes, 2, nullptr, &size),
                  eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
        EXPECT_EQ(size, 2 * QAL_STAT_RECORD_SIZE);
        std::vector<uint8_t> buffer(size);
        // One byte too few must be refused, and the needed size comes back in the same variable.
        uint32_t small = size - 1;
        EXPECT_EQ(qalGetStats(m_adapter, codes, 2, buffer.data(), &small),
                  eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
        EXPECT_EQ(small, size);
        EXPECT_EQ(qalGetStats(m_adapter, codes, 2, buffer.data(), &size), eQALAPI_STATUS_SUCCESS);
        // Each record is a 4-byte code, a 4-byte length and the value. With 8-byte values the
        // second record starts at byte 16.
        EXPECT_EQ(u32(&buffer[0]), QAL_STAT_BYTES_SENT);
        EXPECT_EQ(u32(&buffer[4]), 8u);
        EXPECT_EQ(u32(&buffer[16]), QAL_STAT_BYTES_RECEIVED);
        EXPECT_EQ(u32(&buffer[20]), 8u);
        uint64_t sent = 0, received = 0;
        std::memcpy(&sent, &buffer[8], 8);
        // The second value lies behind the first value and its own header: 8 + 8 + 8 = 24. memcpy
        // avoids reading 64-bit numbers through a byte pointer.
        std::memcpy(&received, &buffer[8 + u32(&buffer[4]) + 8], 8);
        return std::pair{sent, received};
    };
    // Time passes without a connection first, so the zeros show that time alone does not move the
    // counters.
    qalSimAdvanceTime(10000);
    EXPECT_EQ(counters(), std::pair(uint64_t{0}, uint64_t{0}));
    Profile guest("Office-Guest");
    setProfiles({&guest});
    qalSimAdvanceTime(10000);
    const auto [sent, received] = counters();
    EXPECT_GT(sent, 0u);
    EXPECT_GT(received, sent);
    qalSimSetRadioSwitch(0);
    qalSimAdvanceTime(10000);
    // Losing the connection freezes the counters at their values and does not set them back to
    // zero.
    EXPECT_EQ(counters(), std::pair(sent, received));

    // One unknown code spoils the whole query, even next to a known one.
    const uint32_t unknown[] = {QAL_STAT_BYTES_SENT, 23};
    // 64 bytes would hold four 16-byte records, so the size cannot be the reason for the refusal.
    uint32_t size = 64;
    uint8_t buffer[64];
    EXPECT_EQ(qalGetStats(m_adapter, unknown, 2, buffer, &size), eQALAPI_STATUS_INVALID_TYPE);
}

TEST_F(QalScan, SignalsDriftWithinTheirBand)
{
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
        // scanAll() itself advances 1000 ms, so with the 3000 ms below the samples lie 4 seconds
        // apart, over 2 minutes in total.
        const auto entries = scanAll();
        const int signal = entries.at("00:40:96:a1:00:02").signal; // 52 +- 6
        EXPECT_GE(signal, 46);
        EXPECT_LE(signal, 58);
        seen.insert(signal);
        qalSimAdvanceTime(3000);
    }
    // The band alone would also accept a constant signal, so more than three different values are
    // required.
    EXPECT_GT(seen.size(), 3u) << "the signal does not move";
}

} // namespace
