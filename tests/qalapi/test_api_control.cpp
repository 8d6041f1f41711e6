// The test-control interface of qalapi_sim.h: scripted statuses, the call log, injected events,
// qalsim commands run in-process, scenario loading and timed events.

#include "ApiTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using qaltest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every test starts from a reset simulator with one open adapter and one monitor that listens for
// scans and status changes. The monitor writes into m_events, whose address it was given.
class QalControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first, because it drops all handles and would invalidate any opened
        // before it.
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenMonitorCallback(m_adapter, &Recorder::monitor, &m_events, &m_monitor),
                  eQALAPI_STATUS_SUCCESS);
        const uint32_t codes[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
        ASSERT_EQ(qalRegisterMonitorNotification(m_monitor, codes, 2), eQALAPI_STATUS_SUCCESS);
    }

    // Fetches the newest entry of the log by its index, the count less one. At least one call must
    // have been recorded, or the index would wrap around.
    QalSimCall lastCall()
    {
        QalSimCall call{};
        EXPECT_EQ(qalSimGetCall(qalSimCallCount(nullptr) - 1, &call), eQALAPI_STATUS_SUCCESS);
        return call;
    }

    uint32_t m_adapter = 0;
    uint32_t m_monitor = 0;
    Recorder m_events;
};

TEST_F(QalControl, ScriptedStatusesAnswerTheNextCallsInTurn)
{
    // The three answers are used up in order, and the fourth call below is a real one again.
    const int32_t statuses[] = {eQALAPI_STATUS_NO_ADAPTER, eQALAPI_STATUS_NO_ADAPTER,
                                eQALAPI_STATUS_RESOURCES};
    ASSERT_EQ(qalSimScriptStatuses("qalOpenAdapter", statuses, 3), eQALAPI_STATUS_SUCCESS);
    uint32_t adapter = 0;
    EXPECT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_NO_ADAPTER);
    EXPECT_EQ(adapter, 0u) << "a scripted call does its work";
    EXPECT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_NO_ADAPTER);
    EXPECT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_RESOURCES);
    EXPECT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);
    EXPECT_NE(adapter, 0u);

    // With the largest count the script does not run out in practice: five scans in a row fail,
    // and only clearing the scripts ends it.
    ASSERT_EQ(qalSimFailNext("qalScan", eQALAPI_STATUS_FAILURE, 0xFFFFFFFFu), eQALAPI_STATUS_SUCCESS);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_FAILURE);
    ASSERT_EQ(qalSimClearScripts(), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
    // Scan results are due at a simulated time, so the clock has to be moved before there is
    // anything to deliver.
    qalSimAdvanceTime(1000);
    EXPECT_EQ(qalSimDeliverPending(), 1u) << "only the one real scan answers";

    // A name the library does not have is refused at once, so a misspelt script cannot go
    // unnoticed.
    EXPECT_EQ(qalSimFailNext("qalNoSuchFunction", 1, 1), eQALAPI_STATUS_INVALID_PARM);
    // The driver-version query answers a boolean; a scripted 0 is its failure.
    ASSERT_EQ(qalSimFailNext("qalIssueQueryOid", 0, 1), eQALAPI_STATUS_SUCCESS);
    uint32_t version = 0, size = 0;
    EXPECT_EQ(qalIssueQueryOid(m_adapter, QAL_OID_DRIVER_VERSION, &version, 4, &size), 0);
    EXPECT_NE(qalIssueQueryOid(m_adapter, QAL_OID_DRIVER_VERSION, &version, 4, &size), 0);
}

TEST_F(QalControl, EveryCallIsRecordedWithItsArguments)
{
    // Set-up has already made calls of its own; clearing the log makes the counts below start at
    // zero.
    ASSERT_EQ(qalSimClearCalls(), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
    QalSimCall call = lastCall();
    EXPECT_STREQ(call.function, "qalScan");
    EXPECT_EQ(call.result, 0);
    // The log keeps the arguments as numbers by position and also as one readable line. The checks
    // pick a few positions, and the text below covers all twelve.
    ASSERT_EQ(call.argCount, 12u);
    EXPECT_EQ(call.args[0], m_monitor);
    EXPECT_EQ(call.args[1], 1u);
    EXPECT_EQ(call.args[7], 100u);
    EXPECT_EQ(call.args[11], 0u);
    EXPECT_EQ(std::string(call.text), "qalScan(" + std::to_string(m_monitor) +
                                          ", 1, \"\", 3, ff:ff:ff:ff:ff:ff, 0, 0, 100, 200, 0, 1, 0)");

    uint32_t count = 5;
    // Called for the log entry only. The count is passed as 5 so that the text can show that it
    // was noted before the call could change it.
    qalGetProfiles(m_adapter, nullptr, &count);
    call = lastCall();
    EXPECT_EQ(std::string(call.text), "qalGetProfiles(" + std::to_string(m_adapter) + ", NULL, &5)")
        << "an in/out count shows the value it came in with";
    EXPECT_EQ(qalSimCallCount("qalScan"), 1u);
    // Two calls since the log was cleared, the scan and the profile query. The control functions
    // used in between do not count themselves.
    EXPECT_EQ(qalSimCallCount(nullptr), 2u);

    // No monitor has this handle. The call fails but is still recorded, which makes it the third
    // entry.
    qalCloseMonitor(0x4242);
    EXPECT_EQ(lastCall().result, eQALAPI_STATUS_MONITOR_NOT_OPEN);

    ASSERT_EQ(qalSimSetRecording(0), eQALAPI_STATUS_SUCCESS);
    qalIsAdapterPresent(0);
    // The call made with recording off left the count at 3. Valid indices therefore run from 0 to
    // 2, and asking for 3 is refused.
    EXPECT_EQ(qalSimCallCount(nullptr), 3u);
    QalSimCall none;
    EXPECT_EQ(qalSimGetCall(3, &none), eQALAPI_STATUS_INVALID_PARM);
}

// The element parser skips the library's bookkeeping while nothing records or scripts calls, yet
// as soon as something does, it is recorded and scripted like every other call.
TEST_F(QalControl, TheElementParserIsRecordedAndScriptedLikeEveryCall)
{
    uint8_t record[QAL_BSS_OFF_IES] = {}; // no elements
    // A first byte that is not zero makes the address recognisable in the logged text below.
    record[QAL_BSS_OFF_BSSID] = 0x02;
    char name[33], text[256], country[4];
    uint8_t f6, f7, f8, triplets[3];
    uint32_t rates[1], n1, n2, cc, nt;
    // Keeps the long argument list in one place. Arrays that the test does not look at have room
    // for a single entry, and both rate lists share one.
    const auto parse = [&](const uint8_t* bss) {
        return qalParseInfoElts(bss, name, 33, text, 256, &f6, &f7, &f8, rates, 1, &n1, rates, 1, &n2,
                                country, &cc, triplets, 1, &nt);
    };

    ASSERT_EQ(qalSimClearCalls(), eQALAPI_STATUS_SUCCESS);
    // A null record is refused, yet the call is logged; that is why the count below is 2.
    EXPECT_EQ(parse(nullptr), eQALAPI_STATUS_INVALID_PARM);
    EXPECT_EQ(parse(record), eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs);
    EXPECT_EQ(qalSimCallCount("qalParseInfoElts"), 2u);
    const QalSimCall call = lastCall();
    EXPECT_THAT(std::string(call.text), StartsWith("qalParseInfoElts({bssid 02:00:00:00:00:00}, "));
    EXPECT_EQ(call.result, eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs);

    // With the log off, a scripted status still answers the next call; the one after parses.
    ASSERT_EQ(qalSimSetRecording(0), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimFailNext("qalParseInfoElts", eQALAPI_STATUS_FAILURE, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(parse(record), eQALAPI_STATUS_FAILURE);
    EXPECT_EQ(parse(record), eQALAPI_STATUS_PARSER_DID_NOT_FIND_ALL_IEs);
    EXPECT_STREQ(text, "no SSID, no rates, no country");
    // Still the two calls from before: neither the scripted call nor the parsed one was logged
    // while recording was off.
    EXPECT_EQ(qalSimCallCount("qalParseInfoElts"), 2u);
}

TEST_F(QalControl, InjectedEventsReachTheCallbacksAsGiven)
{
    Recorder device;
    uint32_t deviceMonitor = 0;
    ASSERT_EQ(qalOpenDeviceMonitorCallback(0, &Recorder::device, &device, &deviceMonitor),
              eQALAPI_STATUS_SUCCESS);
    // Opening the device monitor puts a first report in the queue. It is delivered and thrown
    // away, so that the counts below cover only injected events.
    qalSimDeliverPending();
    device.take();

    const uint8_t on = 1;
    ASSERT_EQ(qalSimInjectEvent(m_monitor, QAL_EVENT_RADIO_STATE, &on, 1), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimInjectEvent(0, 6004, nullptr, 0), eQALAPI_STATUS_SUCCESS); // to every device monitor
    ASSERT_EQ(qalSimInjectEvent(0, 3001, nullptr, 0), eQALAPI_STATUS_SUCCESS); // to every monitor
    // A record whose payload runs past the buffer, exactly as given.
    const uint8_t broken[] = {0xB9, 0x0B, 0, 0, 0xFF, 0, 0, 0, 1, 2};
    ASSERT_EQ(qalSimInjectRecords(m_monitor, broken, sizeof broken), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimInjectRecords(deviceMonitor, nullptr, 0), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSimInjectRecords(0x4242, broken, sizeof broken), eQALAPI_STATUS_MONITOR_NOT_OPEN);
    // Three deliveries go to the monitor and two to the device monitor. The injection for the
    // unknown handle was refused and adds none.
    EXPECT_EQ(qalSimDeliverPending(), 5u);

    const auto monitorDeliveries = m_events.take();
    ASSERT_EQ(monitorDeliveries.size(), 3u);
    EXPECT_EQ(monitorDeliveries[0].events()[0].type, QAL_EVENT_RADIO_STATE);
    EXPECT_EQ(monitorDeliveries[1].events()[0].type, 3001u);
    EXPECT_TRUE(monitorDeliveries[1].events()[0].payload.empty());
    // Compared as raw bytes, because the record's length field does not match its data and it
    // cannot be split into events.
    EXPECT_EQ(monitorDeliveries[2].records, std::vector<uint8_t>(broken, broken + sizeof broken));
    const auto deviceDeliveries = device.take();
    ASSERT_EQ(deviceDeliveries.size(), 2u);
    EXPECT_EQ(deviceDeliveries[0].events()[0].type, 6004u);
    // An injection without any records still calls the callback, with an empty buffer.
    EXPECT_TRUE(deviceDeliveries[1].records.empty());
}

TEST_F(QalControl, QalsimCommandsRunInProcess)
{
    EXPECT_THAT(qaltest::execute("show"), HasSubstr("scenario: Small office"));
    // A caller that needs only the status may pass no reply buffer.
    EXPECT_EQ(
        qalSimExecute("ap add bssid=02:00:00:00:00:01 ssid=\"Cafe Blue\" channel=6 signal=70 security=wpa2",
                      nullptr, 0),
        eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSimExecute("ap move 00:40:96:a1:00:01 channel=4 signal=10", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSimExecute("ap remove 00:40:96:a1:00:03", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    const std::string shown = qaltest::execute("show");
    // The listing is read after all three commands: one access point is added, one has a new
    // channel and signal, and one is gone.
    EXPECT_THAT(shown, HasSubstr("02:00:00:00:00:01 \"Cafe Blue\" channel 6, signal 70, wpa2"));
    EXPECT_THAT(shown, HasSubstr("00:40:96:a1:00:01 \"Office\" channel 4, signal 10"));
    EXPECT_THAT(shown, ::testing::Not(HasSubstr("00:40:96:a1:00:03")));

    ASSERT_EQ(qalSimExecute("fail qalGetNICInfo NO_ADAPTER 2", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    // The listing shows the status as its number and then how often it is still to be given, here
    // status 2 twice. The third call below is therefore answered normally.
    EXPECT_THAT(qaltest::execute("show"), HasSubstr("qalGetNICInfo: 2 x2"));
    uint8_t nic[QAL_NIC_INFO_SIZE];
    EXPECT_EQ(qalGetNICInfo(m_adapter, nic), eQALAPI_STATUS_NO_ADAPTER);
    EXPECT_EQ(qalGetNICInfo(m_adapter, nic), eQALAPI_STATUS_NO_ADAPTER);
    EXPECT_EQ(qalGetNICInfo(m_adapter, nic), eQALAPI_STATUS_SUCCESS);

    // Each command must fail with a reply that says why. The row with the name Twice depends on
    // the access point added above, whose address it repeats.
    const struct
    {
        const char* command;
        const char* reply;
    } refused[] = {
        {"", "no command given"},
        {"dance", "unknown command \"dance\""},
        {"radio-switch maybe", "usage: qalsim radio-switch on|off"},
        {"ap add bssid=02:00:00:00:00:01 ssid=Twice channel=1", "already"},
        {"ap add bssid=02:00:00:00:00:09 channel=1", "needs \"ssid\" or \"ssidHex\""},
        {"ap add bssid=02:00:00:00:00:09 ssid=x channel=300", "channel must be from 1 to 200"},
        {"ap remove 02:00:00:00:00:77", "there is no access point 02:00:00:00:00:77"},
        {"ap move nonsense signal=1", "not a hardware address"},
        {"fail qalScan 2 0", "the count must be at least 1"},
        {"fail qalScan sometimes", "is not a status"},
        {"fail qalDance 2", "no library function is called \"qalDance\""},
        {"load /nonexistent/scenario.json", "/nonexistent/scenario.json: cannot read the file"},
        {"ap add 'unclosed", "a quote is not closed"},
    };
    for (const auto& r : refused) {
        // Cleared for each command, so that the reply of the one before cannot satisfy the check.
        char reply[512] = {};
        EXPECT_EQ(qalSimExecute(r.command, reply, sizeof reply), eQALAPI_STATUS_INVALID_PARM) << r.command;
        EXPECT_THAT(reply, HasSubstr(r.reply)) << r.command;
    }
}

TEST_F(QalControl, ABadScenarioIsRefusedWithItsPlaceAndNothingChanges)
{
    char error[256] = {};
    EXPECT_EQ(qalSimLoadScenarioText("{\n  \"accessPoints\": [\n    {\"bssid\": \"00:11:22:33:44\"}\n  ]\n}",
                                     error, sizeof error),
              eQALAPI_STATUS_INVALID_PARM);
    EXPECT_THAT(error, StartsWith("the scenario text: line 3, column 15: bssid: not a hardware address"));
    // The eight access points of the scenario loaded before are still there, so the refused text
    // replaced nothing.
    EXPECT_THAT(qaltest::execute("show"), HasSubstr("access points: 8"));

    EXPECT_EQ(qalSimLoadScenarioFile("/nonexistent.json", error, sizeof error), eQALAPI_STATUS_INVALID_PARM);
    EXPECT_STREQ(error, "/nonexistent.json: cannot read the file");
}

TEST_F(QalControl, TimedEventsHappenAtTheirTimes)
{
    ASSERT_EQ(qalSimLoadScenarioFile(KIV_SOURCE_DIR "/src/qalapi/scenarios/home.json", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    // Scans once, moves the clock by 400 ms so that the results come due, and returns the names in
    // the order delivered. Each call therefore uses up 400 ms of simulated time, which the steps
    // below have to allow for.
    auto names = [&] {
        EXPECT_EQ(qaltest::scan(m_monitor), eQALAPI_STATUS_SUCCESS);
        qalSimAdvanceTime(400);
        qalSimDeliverPending();
        std::vector<std::string> found;
        for (const auto& d : m_events.take())
            for (const auto& e : d.events()) {
                // The name starts out empty, as the parser's status is not checked here.
                char name[33] = {}, text[8], country[4];
                uint8_t f6, f7, f8, triplets[3];
                uint32_t rates[1], n1, n2, cc, nt;
                qalParseInfoElts(e.payload.data(), name, 33, text, 8, &f6, &f7, &f8, rates, 1, &n1, rates, 1,
                                 &n2, country, &cc, triplets, 1, &nt);
                found.push_back(name);
            }
        return found;
    };
    EXPECT_THAT(names(), ElementsAre("HomeNet", "NeighbourNet", "FRITZ!Box 7170"));
    // The first scan already used 400 ms, so this brings the clock to exactly 60 s, where the
    // hotspot has to be visible.
    qalSimAdvanceTime(60000 - 400);
    EXPECT_THAT(names(), ElementsAre("HomeNet", "NeighbourNet", "FRITZ!Box 7170", "Phone Hotspot"));
    // The second scan ended at 60.4 s, so the third starts at 120.4 s, after the hotspot has left
    // again.
    qalSimAdvanceTime(60000);
    EXPECT_THAT(names(), ElementsAre("HomeNet", "NeighbourNet", "FRITZ!Box 7170"));

    // The scenario's profile joins HomeNet; at 90 s its signal fades to 45.
    uint8_t record[QAL_CONNECTION_STATE_SIZE];
    ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalGetConnectionState(m_adapter, record), eQALAPI_STATUS_SUCCESS);
    // The clock is well past 90 s by now, so the faded value must show. The signal may vary, hence
    // the tolerance of 5, and the byte is read as signed.
    EXPECT_NEAR(static_cast<int8_t>(record[QAL_CONN_OFF_SIGNAL]), 45, 5);
}

TEST_F(QalControl, ResetReturnsToTheDocumentedStart)
{
    // Unplugs the adapter, scripts a lasting failure and moves the clock, so that the reset has
    // something to undo in each of these.
    ASSERT_EQ(qalSimExecute("unplug", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimFailNext("qalIsAdapterPresent", 201, 0xFFFFFFFFu), eQALAPI_STATUS_SUCCESS);
    qalSimAdvanceTime(12345);
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSimNow(), 0u);
    // Checked before the next library call, which would itself be recorded.
    EXPECT_EQ(qalSimCallCount(nullptr), 0u);
    // Succeeds only if both the unplugging and the scripted failure are gone.
    EXPECT_EQ(qalIsAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    uint8_t radio[QAL_RADIO_STATE_SIZE];
    EXPECT_EQ(qalGetRadioState(m_adapter, radio), eQALAPI_STATUS_ADAPTER_NOT_OPEN) << "handles are dropped";
    EXPECT_EQ(qalSimDeliverPending(), 0u);
}

} // namespace
