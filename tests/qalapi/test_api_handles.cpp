// The interface's handle rules, parameter checks, device events and radio, through qalapi.h.

#include "ApiTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

// Checks which status each misuse of a handle or argument gets, and which device and radio events
// follow a change. This function is defined in a C file, so it needs C linkage here for the linker
// to find it. The other tests use QalHandles, which resets the simulator and opens handles tied to
// Recorders; they act, deliver what is pending and compare what arrived. Reading a Recorder with
// take() or types() also empties it, so each comparison covers only what came since the last.
// Unknown or closed handles answer a status of their kind, while stale ones answer NO_ADAPTER.
extern "C" int qalapiHeadersWorkFromC(void);

namespace {

using qaltest::Recorder;
using ::testing::ElementsAre;

// The opening helpers return handles, so they use EXPECT: ASSERT works only in functions that
// return void. A failed open is therefore reported, but the test goes on.
class QalHandles : public ::testing::Test
{
protected:
    // Handles left open by an earlier test are dropped here, which is why there is no TearDown.
    void SetUp() override { ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS); }

    uint32_t openAdapter()
    {
        uint32_t adapter = 0;
        EXPECT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);
        return adapter;
    }
    // Registers both codes, because scan results are not delivered without the scan code. Radio
    // events are separate and need qalSetRadioStateMonitor.
    uint32_t openMonitor(uint32_t adapter)
    {
        uint32_t monitor = 0;
        EXPECT_EQ(qalOpenMonitorCallback(adapter, &Recorder::monitor, &m_monitorEvents, &monitor),
                  eQALAPI_STATUS_SUCCESS);
        const uint32_t codes[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
        EXPECT_EQ(qalRegisterMonitorNotification(monitor, codes, 2), eQALAPI_STATUS_SUCCESS);
        return monitor;
    }
    // Opening queues a first event with the adapter's present state, so tests that look only at
    // later changes deliver and discard it first. The recorder is used by address and must live as
    // long as deliveries can occur.
    uint32_t openDeviceMonitor(Recorder& recorder)
    {
        uint32_t deviceMonitor = 0;
        EXPECT_EQ(qalOpenDeviceMonitorCallback(0, &Recorder::device, &recorder, &deviceMonitor),
                  eQALAPI_STATUS_SUCCESS);
        return deviceMonitor;
    }

    // Shared by all monitors that openMonitor opens, so it cannot tell which of them a delivery
    // was for.
    Recorder m_monitorEvents;
    Recorder m_deviceEvents;
};

// Uses no fixture and so does its own reset. A result other than 0 is the number of the check in
// the C function that failed.
TEST(QalCHeader, BothHeadersWorkFromC)
{
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalapiHeadersWorkFromC(), 0);
}

// Opens 150 handles, three in each of 50 rounds, and closes none. All go into one set, so an
// adapter and a monitor with the same number would fail as well.
TEST_F(QalHandles, AreNeverZeroOrAllOnesAndNeverShared)
{
    std::set<uint32_t> seen;
    for (int i = 0; i < 50; ++i) {
        const uint32_t adapter = openAdapter();
        const uint32_t monitor = openMonitor(adapter);
        const uint32_t deviceMonitor = openDeviceMonitor(m_deviceEvents);
        for (uint32_t h : {adapter, monitor, deviceMonitor}) {
            EXPECT_NE(h, 0u);
            EXPECT_NE(h, 0xFFFFFFFFu);
            EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " issued twice";
        }
    }
}

// Every function that takes a handle, with the status it answers for a handle it does not know.
struct HandleCase
{
    // Shown in the trace when a check fails.
    const char* function;
    // Also the index into the expected statuses and the opened handles in the test below, so their
    // order must match these numbers.
    int kind; // 0 adapter, 1 monitor, 2 device monitor
    // Makes the call with the given handle and fills in the other arguments itself.
    std::function<int32_t(uint32_t)> call;
};

// The returned lambdas run after this function has ended. They capture nothing and use these
// static variables; ordinary locals would be gone by then.
std::vector<HandleCase> handleCases()
{
    // One buffer serves every call that takes a record, so it must be at least as large as the
    // largest of them.
    static uint8_t buffer[1024];
    static uint32_t value = 0, size = 0, count = 0;
    static const uint32_t codes[] = {QAL_NOTIFY_SCAN};
    static const uint32_t statCodes[] = {QAL_STAT_BYTES_SENT};
    static const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The driver-version query answers a boolean and not a status. Its row turns 0 into 6, which
    // must equal the status expected for an adapter that is not open, and any other answer into 0.
    return {
        {"qalCloseAdapter", 0, [](uint32_t h) { return qalCloseAdapter(h); }},
        {"qalIssueQueryOid", 0,
         [](uint32_t h) { return qalIssueQueryOid(h, QAL_OID_DRIVER_VERSION, &value, 4, &size) ? 0 : 6; }},
        {"qalOpenMonitorCallback", 0,
         [](uint32_t h) { return qalOpenMonitorCallback(h, &Recorder::monitor, nullptr, &value); }},
        {"qalGetRadioState", 0, [](uint32_t h) { return qalGetRadioState(h, buffer); }},
        {"qalSetRadioState", 0, [](uint32_t h) { return qalSetRadioState(h, buffer); }},
        {"qalGetConnectionState", 0, [](uint32_t h) { return qalGetConnectionState(h, buffer); }},
        {"qalGetStats", 0,
         [](uint32_t h) {
             // The size goes in and out, so it is set again before every call.
             size = sizeof buffer;
             return qalGetStats(h, statCodes, 1, buffer, &size);
         }},
        {"qalGetNICInfo", 0, [](uint32_t h) { return qalGetNICInfo(h, buffer); }},
        {"qalGetProfiles", 0, [](uint32_t h) { return qalGetProfiles(h, nullptr, &count); }},
        {"qalSetProfiles", 0, [](uint32_t h) { return qalSetProfiles(h, nullptr, 0); }},
        {"qalGetChannelListEx", 0,
         [](uint32_t h) { return qalGetChannelListEx(h, QAL_CHANNELS_ALL, nullptr, &count); }},
        {"qalRegisterMonitorNotification", 1,
         [](uint32_t h) { return qalRegisterMonitorNotification(h, codes, 1); }},
        {"qalCancelMonitorNotification", 1,
         [](uint32_t h) { return qalCancelMonitorNotification(h, codes, 1); }},
        {"qalSetRadioStateMonitor", 1, [](uint32_t h) { return qalSetRadioStateMonitor(h, 1); }},
        {"qalScan", 1,
         [](uint32_t h) { return qalScan(h, 1, buffer, 3, broadcast, 0, 0, 100, 200, 0, 1, 0); }},
        {"qalCloseMonitor", 1, [](uint32_t h) { return qalCloseMonitor(h); }},
        {"qalCloseDeviceMonitorCallback", 2, [](uint32_t h) { return qalCloseDeviceMonitorCallback(h); }},
    };
}

// Runs each function with five wrong handles and then with one of the right kind that has been
// closed; all must get the same status.
TEST_F(QalHandles, UnknownAndClosedHandlesAnswerTheirKindsStatus)
{
    // Indexed by HandleCase::kind.
    const int32_t expected[] = {eQALAPI_STATUS_ADAPTER_NOT_OPEN, eQALAPI_STATUS_MONITOR_NOT_OPEN,
                                eQALAPI_STATUS_INVALID_DEVICE_MONITOR_HANDLE};
    for (const HandleCase& c : handleCases()) {
        SCOPED_TRACE(c.function);
        // Never issued, the "no handle" values, and the handle of each other kind.
        const uint32_t adapter = openAdapter();
        // Opened anew for each function, because the handles are closed at the end of each round.
        const uint32_t monitor = openMonitor(adapter);
        const uint32_t deviceMonitor = openDeviceMonitor(m_deviceEvents);
        const uint32_t own[] = {adapter, monitor, deviceMonitor};
        // The remainders pick the two other kinds: for kind 1 they are own[2] and own[0], never
        // own[1], which would be valid.
        for (uint32_t wrong : {0u, 0xFFFFFFFFu, 0x7777777u, own[(c.kind + 1) % 3], own[(c.kind + 2) % 3]})
            EXPECT_EQ(c.call(wrong), expected[c.kind]) << "handle " << wrong;
        // Closed.
        ASSERT_EQ(qalCloseDeviceMonitorCallback(deviceMonitor), eQALAPI_STATUS_SUCCESS);
        // The monitor goes before its adapter. The other way round, closing the adapter would
        // close it too, and this call would answer MONITOR_NOT_OPEN.
        ASSERT_EQ(qalCloseMonitor(monitor), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalCloseAdapter(adapter), eQALAPI_STATUS_SUCCESS);
        EXPECT_EQ(c.call(own[c.kind]), expected[c.kind]);
    }
}

TEST_F(QalHandles, ClosingAnAdapterClosesItsMonitors)
{
    const uint32_t adapter = openAdapter();
    const uint32_t monitor = openMonitor(adapter);
    // Leaves a scan running when the adapter is closed, to show that its results are dropped with
    // the monitor.
    ASSERT_EQ(qaltest::scan(monitor), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalCloseAdapter(adapter), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalCloseMonitor(monitor), eQALAPI_STATUS_MONITOR_NOT_OPEN);
    // Far longer than a scan takes, so an empty recorder means that no answer is coming, not that
    // it is late.
    qalSimAdvanceTime(5000);
    qalSimDeliverPending();
    EXPECT_TRUE(m_monitorEvents.take().empty()) << "the scan of a closed monitor still answered";
}

TEST_F(QalHandles, NullOutputsAndNonzeroReservedArgumentsAreInvalid)
{
    const uint32_t adapter = openAdapter();
    const uint32_t monitor = openMonitor(adapter);
    // Serves as the handle output and also as the size or count in other rows.
    uint32_t out = 0;
    // The row with length 34 passes this one-byte buffer too, so the length has to be refused
    // before the name is read.
    uint8_t name[1] = {0};
    const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint32_t codes[] = {QAL_STAT_BYTES_SENT};
    // Each row names the argument under test. The handles are open ones, so INVALID_PARM cannot be
    // confused with the status of a bad handle.
    const struct
    {
        const char* what;
        std::function<int32_t()> call;
    } cases[] = {
        {"open adapter, no output", [] { return qalOpenAdapter(0, nullptr); }},
        {"open adapter, reserved", [&] { return qalOpenAdapter(1, &out); }},
        {"adapter present, reserved", [] { return qalIsAdapterPresent(7); }},
        {"open monitor, no output",
         [&] { return qalOpenMonitorCallback(adapter, &Recorder::monitor, nullptr, nullptr); }},
        {"open monitor, no callback",
         [&] { return qalOpenMonitorCallback(adapter, nullptr, nullptr, &out); }},
        {"device monitor, no output",
         [] { return qalOpenDeviceMonitorCallback(0, &Recorder::device, nullptr, nullptr); }},
        {"device monitor, no callback",
         [&] { return qalOpenDeviceMonitorCallback(0, nullptr, nullptr, &out); }},
        {"device monitor, reserved",
         [&] { return qalOpenDeviceMonitorCallback(3, &Recorder::device, nullptr, &out); }},
        {"register, no codes", [&] { return qalRegisterMonitorNotification(monitor, nullptr, 2); }},
        {"register, count 0", [&] { return qalRegisterMonitorNotification(monitor, codes, 0); }},
        {"cancel, no codes", [&] { return qalCancelMonitorNotification(monitor, nullptr, 1); }},
        {"radio monitor, value 2", [&] { return qalSetRadioStateMonitor(monitor, 2); }},
        {"radio state, no record", [&] { return qalGetRadioState(adapter, nullptr); }},
        {"set radio, no record", [&] { return qalSetRadioState(adapter, nullptr); }},
        {"scan, no address", [&] { return qalScan(monitor, 1, name, 3, nullptr, 0, 0, 100, 200, 0, 1, 0); }},
        {"scan, no name",
         [&] { return qalScan(monitor, 1, nullptr, 3, broadcast, 0, 0, 100, 200, 0, 1, 0); }},
        {"scan, name too long",
         [&] { return qalScan(monitor, 34, name, 3, broadcast, 0, 0, 100, 200, 0, 1, 0); }},
        {"connection, no record", [&] { return qalGetConnectionState(adapter, nullptr); }},
        {"stats, no size", [&] { return qalGetStats(adapter, codes, 1, nullptr, nullptr); }},
        {"stats, no codes", [&] { return qalGetStats(adapter, nullptr, 1, nullptr, &out); }},
        {"stats, count 0", [&] { return qalGetStats(adapter, codes, 0, nullptr, &out); }},
        {"service, reserved", [] { return qalSetWZCManaging(1, 1); }},
        {"NIC information, no record", [&] { return qalGetNICInfo(adapter, nullptr); }},
        {"profiles, no count", [&] { return qalGetProfiles(adapter, nullptr, nullptr); }},
        {"set profiles, no array", [&] { return qalSetProfiles(adapter, nullptr, 1); }},
        {"channels, no count",
         [&] { return qalGetChannelListEx(adapter, QAL_CHANNELS_ALL, nullptr, nullptr); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), eQALAPI_STATUS_INVALID_PARM) << c.what;
    // Nothing of it left a trace: the monitor has its two codes and no scan runs.
    qalSimAdvanceTime(5000);
    qalSimDeliverPending();
    EXPECT_TRUE(m_monitorEvents.take().empty());
}

// A handle belongs to the adapter that was present when it was opened. Once that adapter goes, the
// handle stays known but answers NO_ADAPTER, even after an adapter is back.
TEST_F(QalHandles, AnAdapterThatWentAwayLeavesItsHandlesStale)
{
    const uint32_t before = openAdapter();
    const uint32_t monitor = openMonitor(before);
    uint8_t radio[QAL_RADIO_STATE_SIZE];

    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalIsAdapterPresent(0), eQALAPI_STATUS_NO_ADAPTER);
    uint32_t none = 0;
    EXPECT_EQ(qalOpenAdapter(0, &none), eQALAPI_STATUS_NO_ADAPTER);
    EXPECT_EQ(qalGetRadioState(before, radio), eQALAPI_STATUS_NO_ADAPTER);
    // The monitor was opened on the old adapter handle and becomes stale with it.
    EXPECT_EQ(qaltest::scan(monitor), eQALAPI_STATUS_NO_ADAPTER);

    ASSERT_EQ(qalSimSetAdapterPresent(1), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalIsAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalGetRadioState(before, radio), eQALAPI_STATUS_NO_ADAPTER)
        << "a handle of the earlier adapter works";
    // The new handle works while the old one is still open and stale, so recovering from a removal
    // means opening again.
    const uint32_t after = openAdapter();
    EXPECT_EQ(qalGetRadioState(after, radio), eQALAPI_STATUS_SUCCESS);
    // Stale handles are still closed normally.
    EXPECT_EQ(qalCloseMonitor(monitor), eQALAPI_STATUS_SUCCESS);
    // Closed after its monitor, since closing the adapter first would take the monitor along.
    EXPECT_EQ(qalCloseAdapter(before), eQALAPI_STATUS_SUCCESS);
}

TEST_F(QalHandles, AScanThatTheRemovalCutsShortEndsWithoutResults)
{
    const uint32_t monitor = openMonitor(openAdapter());
    ASSERT_EQ(qaltest::scan(monitor), eQALAPI_STATUS_SUCCESS);
    // No time has passed since the scan began, so it is still running. The removal itself queues
    // the failure event, and the clock need not move for it to be delivered.
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    qalSimDeliverPending();
    EXPECT_THAT(m_monitorEvents.types(), ElementsAre(QAL_EVENT_SCAN_FAILED));
}

TEST_F(QalHandles, ADeviceMonitorHearsTheStateFirstThenEveryChange)
{
    Recorder second;
    // The handle is not needed; the monitor stays open until the next reset.
    openDeviceMonitor(m_deviceEvents);
    qalSimDeliverPending();
    EXPECT_THAT(m_deviceEvents.types(), ElementsAre(QAL_DEVICE_ARRIVAL));

    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    // Opened while the adapter is away, so its first event is a removal, although it saw no
    // adapter leave.
    openDeviceMonitor(second);
    qalSimSetAdapterPresent(0); // no change, no event
    qalSimSetAdapterPresent(1);
    qalSimDeliverPending();
    // The first arrival was taken by the check above. The second request for absence changes
    // nothing, which leaves one removal and one arrival.
    EXPECT_THAT(m_deviceEvents.types(), ElementsAre(QAL_DEVICE_REMOVAL, QAL_DEVICE_ARRIVAL));
    const auto deliveries = second.take();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].events()[0].type, QAL_DEVICE_REMOVAL) << "the state when it was opened";
    // The address of the adapter in the scenario that a reset puts in place.
    const std::vector<uint8_t> mac{0x00, 0x0a, 0x1b, 0x2c, 0x3d, 0x4e};
    EXPECT_EQ(deliveries[1].events()[0].payload, mac) << "device events carry the adapter's address";
}

TEST_F(QalHandles, HoldClosesTheWayAndUnholdReopensIt)
{
    const uint32_t adapter = openAdapter();
    openDeviceMonitor(m_deviceEvents);
    // Takes the first event, the arrival, out of the way of the comparison below.
    qalSimDeliverPending();
    m_deviceEvents.take();

    ASSERT_EQ(qalSimExecute("hold", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalIsAdapterPresent(0), eQALAPI_STATUS_NO_ADAPTER);
    ASSERT_EQ(qalSimExecute("unhold", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    qalSimDeliverPending();
    // The hold gives one event and no removal, while the unhold gives two, because the adapter
    // then arrives anew. That is also why the old handle below is stale.
    EXPECT_THAT(m_deviceEvents.types(), ElementsAre(QAL_DEVICE_HOLD, QAL_DEVICE_UNHOLD, QAL_DEVICE_ARRIVAL));
    uint8_t radio[QAL_RADIO_STATE_SIZE];
    EXPECT_EQ(qalGetRadioState(adapter, radio), eQALAPI_STATUS_NO_ADAPTER) << "a handle from before the hold";
}

TEST_F(QalHandles, TheWirelessServiceReportsEveryChangeOnce)
{
    openDeviceMonitor(m_deviceEvents);
    qalSimDeliverPending();
    m_deviceEvents.take();
    // The service is not managing at the start. The first call changes that and gives an event,
    // the repeated one succeeds without an event, and the third releases.
    EXPECT_EQ(qalSetWZCManaging(0, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSetWZCManaging(0, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSetWZCManaging(0, 0), eQALAPI_STATUS_SUCCESS);
    // The command makes the same change as the library call and is reported by the same event.
    ASSERT_EQ(qalSimExecute("wzc take", nullptr, 0), eQALAPI_STATUS_SUCCESS);
    qalSimDeliverPending();
    EXPECT_THAT(m_deviceEvents.types(),
                ElementsAre(QAL_DEVICE_WZC_MANAGING, QAL_DEVICE_WZC_RELEASED, QAL_DEVICE_WZC_MANAGING));

    // In a scenario without the wireless service, a request to manage gets its own status.
    ASSERT_EQ(qalSimLoadScenarioText(R"({"adapter": {"wzcPresent": false}})", nullptr, 0),
              eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSetWZCManaging(0, 1), eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT);
}

TEST_F(QalHandles, RadioRecordAndItsEvents)
{
    const uint32_t adapter = openAdapter();
    const uint32_t monitor = openMonitor(adapter);
    Recorder silent; // a monitor without radio events hears nothing of the radio
    uint32_t quiet = 0;
    // Opened directly and without qalSetRadioStateMonitor, so that it can be compared with the
    // monitor that has radio events on.
    ASSERT_EQ(qalOpenMonitorCallback(adapter, &Recorder::monitor, &silent, &quiet), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSetRadioStateMonitor(monitor, 1), eQALAPI_STATUS_SUCCESS);
    // Switching on twice is refused with its own status and not ignored; switching off twice, at
    // the end of this test, is treated likewise.
    EXPECT_EQ(qalSetRadioStateMonitor(monitor, 1), eQALAPI_STATUS_MONITOR_ALREADY_STARTED);

    uint8_t record[QAL_RADIO_STATE_SIZE];
    // Filled with a value that is not expected below, so that a byte the call failed to write
    // would show, even where 0 is expected.
    std::memset(record, 0xAA, sizeof record);
    ASSERT_EQ(qalGetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS);
    EXPECT_THAT(std::vector<uint8_t>(record, record + 12), ElementsAre(1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0));

    // The record just read is changed in this one field and written back.
    qaltest::putU32(record + QAL_RADIO_OFF_SETTING, 0);
    ASSERT_EQ(qalSetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS); // unchanged: no event
    // The setting takes 0 or 1. A 2 is refused and gives no event.
    qaltest::putU32(record + QAL_RADIO_OFF_SETTING, 2);
    EXPECT_EQ(qalSetRadioState(adapter, record), eQALAPI_STATUS_INVALID_PARM);
    qalSimDeliverPending();
    auto deliveries = m_monitorEvents.take();
    // One event from three calls: the first turned the radio off, the second changed nothing and
    // the third was refused.
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_EQ(deliveries[0].events().size(), 1u);
    EXPECT_EQ(deliveries[0].events()[0].type, QAL_EVENT_RADIO_STATE);
    EXPECT_EQ(deliveries[0].events()[0].payload.at(0), 0) << "radio off";

    // On again, then the hardware switch: off turns the radio off, and asking for it on while
    // the switch is off is refused with 4010 and keeps it off.
    qaltest::putU32(record + QAL_RADIO_OFF_SETTING, 1);
    ASSERT_EQ(qalSetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimSetRadioSwitch(0), eQALAPI_STATUS_SUCCESS);
    // The call succeeds although the radio stays off; the refusal is reported only through an
    // event.
    ASSERT_EQ(qalSetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalGetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(record[QAL_RADIO_OFF_ON], 0);
    EXPECT_EQ(record[QAL_RADIO_OFF_SWITCH], 0);
    ASSERT_EQ(qalSimSetRadioSwitch(1), eQALAPI_STATUS_SUCCESS);
    qalSimDeliverPending();
    // In order: the radio set on, the switch turned off, the refused request, and the switch
    // turned on again.
    EXPECT_THAT(m_monitorEvents.types(), ElementsAre(QAL_EVENT_RADIO_STATE, QAL_EVENT_RADIO_STATE,
                                                     QAL_EVENT_RADIO_REFUSED, QAL_EVENT_RADIO_STATE));
    EXPECT_TRUE(silent.take().empty());

    ASSERT_EQ(qalSetRadioStateMonitor(monitor, 0), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalSetRadioStateMonitor(monitor, 0), eQALAPI_STATUS_MONITOR_ALREADY_STOPPED);
}

TEST_F(QalHandles, NotificationCodesAreRegisteredAndCancelledAllOrNothing)
{
    // Opened without the openMonitor helper, which would already have registered both codes.
    uint32_t monitor = 0;
    ASSERT_EQ(qalOpenMonitorCallback(openAdapter(), &Recorder::monitor, &m_monitorEvents, &monitor),
              eQALAPI_STATUS_SUCCESS);
    // The valid code comes first, so that registering one by one would leave it behind when the
    // second is refused.
    const uint32_t unknownAmongKnown[] = {QAL_NOTIFY_SCAN, 77};
    // A code repeated within one call counts as already registered.
    const uint32_t twice[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_SCAN};
    const uint32_t both[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
    EXPECT_EQ(qalRegisterMonitorNotification(monitor, unknownAmongKnown, 2), eQALAPI_STATUS_INVALID_TYPE);
    EXPECT_EQ(qalRegisterMonitorNotification(monitor, twice, 2),
              eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED);
    EXPECT_EQ(qalCancelMonitorNotification(monitor, both, 2), eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED)
        << "the failed registrations left codes behind";
    // Succeeds only if the failed calls left neither code registered; otherwise it would answer
    // that one already is.
    ASSERT_EQ(qalRegisterMonitorNotification(monitor, both, 2), eQALAPI_STATUS_SUCCESS);
    // Points at the second element, so this is the status code alone.
    EXPECT_EQ(qalRegisterMonitorNotification(monitor, both + 1, 1),
              eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED);
    EXPECT_EQ(qalCancelMonitorNotification(monitor, both, 2), eQALAPI_STATUS_SUCCESS);
    // With count 1 only the scan code is cancelled, and it went with the call before.
    EXPECT_EQ(qalCancelMonitorNotification(monitor, both, 1), eQALAPI_STATUS_NOTIFICATION_NOT_REGISTERED);

    // Without the scan code, scans still run but their results are not delivered.
    ASSERT_EQ(qaltest::scan(monitor), eQALAPI_STATUS_SUCCESS);
    // Enough time for the scan to finish, so nothing arriving means that the results were held
    // back, not that they are still to come.
    qalSimAdvanceTime(1000);
    qalSimDeliverPending();
    EXPECT_TRUE(m_monitorEvents.take().empty());
}

} // namespace
