// The Linux backend over a stand-in kernel: nl80211 answers and events from pyroute2's fixtures,
// one rfkill switch, no NetworkManager (the system bus points nowhere). The events travel the
// way the kernel's would, through the backend's worker thread to the callbacks.

#include "../ApiTestSupport.h"
#include "ApiError.h"
#include "Eventually.h"
#include "FakeKernel.h"
#include "LinuxBackend.h"
#include "LinuxTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/nl80211.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using qaltest::Recorder;
using ::testing::Contains;
using ::testing::ElementsAre;

using qaltest::statusOf;
using test_support::eventually;

class LinuxBackendTest : public ::testing::Test
{
protected:
    qaltest::FakeKernel m_kernel{KIV_NL80211_FIXTURES};
    qallinux::LinuxBackend m_backend{qallinux::Environment{m_kernel.folder()}};
    Recorder m_events;  // monitor callbacks
    Recorder m_devices; // device-monitor callbacks

    // Opens an adapter and a monitor registered as the program registers it.
    std::pair<uint32_t, uint32_t> openSession()
    {
        const uint32_t adapter = m_backend.openAdapter();
        const uint32_t monitor = m_backend.openMonitor(adapter, &Recorder::monitor, &m_events);
        const uint32_t codes[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
        m_backend.registerNotifications(monitor, codes, 2);
        m_backend.setRadioMonitor(monitor, 1);
        // Events reach only clients that are already connected, so a test may call emit as soon as
        // this wait has succeeded.
        EXPECT_TRUE(m_kernel.waitForConnections());
        return {adapter, monitor};
    }

    // Waits for the next record types the recorder gets.
    std::vector<uint32_t> nextTypes(Recorder& r)
    {
        // Returns as soon as one poll finds something, and an empty list if nothing comes in time,
        // which then fails the caller's ElementsAre. Tests that expect a lone new event after an
        // earlier one rely on types() not handing out the same records twice.
        std::vector<uint32_t> types;
        eventually([&] {
            types = r.types();
            return !types.empty();
        });
        return types;
    }
};

TEST_F(LinuxBackendTest, TheInterfaceComesAndGoesWithTheKernelsInterfaceEvents)
{
    ASSERT_TRUE(m_backend.adapterPresent());
    // Opened before the removal and used again after the interface has returned, to show that the
    // new arrival does not revive old handles.
    const uint32_t stale = m_backend.openAdapter();
    m_backend.openDeviceMonitor(&Recorder::device, &m_devices);
    ASSERT_TRUE(m_kernel.waitForConnections());
    // The interface was there before the monitor opened, so this arrival comes without any kernel
    // event.
    EXPECT_THAT(nextTypes(m_devices), ElementsAre(QAL_DEVICE_ARRIVAL));

    m_kernel.emit("event-del-interface");
    EXPECT_THAT(nextTypes(m_devices), ElementsAre(QAL_DEVICE_REMOVAL));
    // Checked only after the removal callback has arrived, since the event is handled on the
    // backend's worker thread.
    EXPECT_FALSE(m_backend.adapterPresent());
    EXPECT_EQ(statusOf([&] { m_backend.openAdapter(); }), eQALAPI_STATUS_NO_ADAPTER);

    m_kernel.emit("event-new-interface");
    EXPECT_THAT(nextTypes(m_devices), ElementsAre(QAL_DEVICE_ARRIVAL));
    uint8_t radio[QAL_RADIO_STATE_SIZE];
    EXPECT_EQ(statusOf([&] { m_backend.radioState(stale, radio); }), eQALAPI_STATUS_NO_ADAPTER)
        << "a handle from before the removal stays stale";
    // A newly opened handle works, so the refusal above concerns the old handle and not the
    // interface.
    EXPECT_NO_THROW(m_backend.radioState(m_backend.openAdapter(), radio));
}

TEST_F(LinuxBackendTest, AScanIsTriggeredAndAnsweredWithOneBufferOfTheCachedResults)
{
    // Must be set before the scan: the kernel picks the announcement while it handles the trigger.
    m_kernel.announceAfterScan("event-new-scan-results");
    const auto [adapter, monitor] = openSession();
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    m_events.waitFor(1);
    const auto deliveries = m_events.take();
    // All results come in one delivery with one entry per BSS, not in one delivery per BSS.
    ASSERT_EQ(deliveries.size(), 1u);
    const auto events = deliveries[0].events();
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events)
        EXPECT_EQ(e.type, QAL_EVENT_SCAN_ENTRY);
    // The last byte of the third entry's BSSID pins both the payload layout and the order of the
    // entries.
    EXPECT_EQ(events[2].payload[QAL_BSS_OFF_BSSID + 5], 0x03);
    EXPECT_THAT(m_kernel.commands(), Contains(NL80211_CMD_TRIGGER_SCAN));
}

// Covers two ways to QAL_EVENT_SCAN_FAILED: the kernel reports an abort, or it reports new results
// but the dump that follows holds none.
TEST_F(LinuxBackendTest, AnAbortedScanAndOneWithNoResultsAnswerScanFailed)
{
    const auto [adapter, monitor] = openSession();
    // The abort is read before the trigger's reply arrives: the scan must count as pending by then.
    m_kernel.announceAfterScan("event-scan-aborted", qaltest::FakeKernel::Announce::BeforeReply);
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    EXPECT_THAT(nextTypes(m_events), ElementsAre(QAL_EVENT_SCAN_FAILED));

    m_kernel.answer(NL80211_CMD_GET_SCAN, "interfaces"); // a dump of no BSS at all
    m_kernel.announceAfterScan("event-new-scan-results");
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    EXPECT_THAT(nextTypes(m_events), ElementsAre(QAL_EVENT_SCAN_FAILED));
}

TEST_F(LinuxBackendTest, AScanRefusedAsBusyIsAnsweredByTheResultsOfTheScanThatRuns)
{
    const auto [adapter, monitor] = openSession();
    // With an empty name the kernel still acknowledges the trigger but sends no event, so the
    // first request stays pending.
    m_kernel.announceAfterScan(""); // the first scan runs on; its results come below
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    // Set only after the first scan call, so the first trigger is accepted and the second gets
    // EBUSY.
    m_kernel.refuseTriggers(EBUSY);
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    // A request nobody took fails after a second; this one waits for the running scan.
    std::this_thread::sleep_for(1500ms);
    // Neither request may have been answered yet, neither with results nor with a failure.
    EXPECT_TRUE(m_events.types().empty());

    m_kernel.emit("event-new-scan-results");
    std::vector<qaltest::Delivery> deliveries;
    // The two answers may be taken in different polls, so they are collected across calls until
    // both are there.
    eventually([&] {
        for (auto& d : m_events.take())
            deliveries.push_back(std::move(d));
        return deliveries.size() >= 2;
    });
    ASSERT_EQ(deliveries.size(), 2u) << "each request has its own answer";
    for (const auto& d : deliveries) {
        ASSERT_EQ(d.events().size(), 3u);
        EXPECT_EQ(d.events()[0].type, QAL_EVENT_SCAN_ENTRY);
    }
}

TEST_F(LinuxBackendTest, ConnectionCountersChannelsAndNicInformation)
{
    const uint32_t adapter = m_backend.openAdapter();
    uint8_t connection[QAL_CONNECTION_STATE_SIZE] = {};
    m_backend.connectionState(adapter, connection);
    EXPECT_STREQ(reinterpret_cast<const char*>(connection + QAL_CONN_OFF_SSID), "Office");

    const uint32_t codes[] = {QAL_STAT_BYTES_SENT, QAL_STAT_BYTES_RECEIVED};
    uint32_t size = 0;
    // A null buffer asks for the size: the call fails with the buffer-size status but still fills
    // in the bytes needed, here two records.
    EXPECT_EQ(statusOf([&] { m_backend.stats(adapter, codes, 2, nullptr, &size); }),
              eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    ASSERT_EQ(size, 2 * QAL_STAT_RECORD_SIZE);
    uint8_t counters[2 * QAL_STAT_RECORD_SIZE];
    m_backend.stats(adapter, codes, 2, counters, &size);
    uint64_t sent = 0, received = 0;
    // The value lies 8 bytes into each record, and records follow in the order of the requested
    // codes. It is copied out because a byte array need not be aligned for a 64-bit read.
    std::memcpy(&sent, counters + 8, 8);
    std::memcpy(&received, counters + QAL_STAT_RECORD_SIZE + 8, 8);
    EXPECT_EQ(sent, 987654321u);
    // This value exceeds 4294967295, so a counter cut to 32 bits anywhere on the way would fail
    // here.
    EXPECT_EQ(received, 1234567890123u);

    uint32_t count = 0;
    // The same size query as for the counters, but the result is a number of channels rather than
    // bytes.
    EXPECT_EQ(statusOf([&] { m_backend.channels(adapter, QAL_CHANNELS_ALL, nullptr, &count); }),
              eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    EXPECT_EQ(count, 17u);

    uint8_t nic[QAL_NIC_INFO_SIZE];
    m_backend.nicInfo(adapter, nic);
    EXPECT_EQ(nic[0], 0x02);
    EXPECT_EQ(nic[4], 0x01);
    EXPECT_STREQ(reinterpret_cast<const char*>(nic + QAL_NIC_OFF_FIRMWARE_NAME), "Linux nl80211");

    // Not associated: the scan results hold no BSS of that status.
    m_kernel.answer(NL80211_CMD_GET_SCAN, "interfaces");
    // The connection comes from the scan dump, so replacing that one answer is enough to lose it,
    // although the station answer is unchanged.
    EXPECT_EQ(statusOf([&] { m_backend.connectionState(adapter, connection); }),
              eQALAPI_STATUS_NOT_CONNECTED);
}

TEST_F(LinuxBackendTest, TheRadioFollowsRfkillAndTheHardSwitchRefusesToSwitchOn)
{
    const auto session = openSession();
    const uint32_t adapter = session.first;
    const uint32_t monitor = session.second;
    uint8_t radio[QAL_RADIO_STATE_SIZE] = {};
    // The switch state arrives as an rfkill event on the worker thread after connecting, so the
    // first reads may come before it.
    ASSERT_TRUE(eventually([&] {
        m_backend.radioState(adapter, radio);
        return radio[QAL_RADIO_OFF_ON] != 0;
    }));

    // An all-zero state has its setting byte at 0, which asks for the radio to be switched off.
    uint8_t off[QAL_RADIO_STATE_SIZE] = {};
    m_backend.setRadioState(adapter, off);
    // The kernel's thread records the written block, so the test has to wait for it rather than
    // read it once.
    EXPECT_TRUE(eventually([&] { return m_kernel.softBlocked(); }));
    EXPECT_THAT(nextTypes(m_events), ElementsAre(QAL_EVENT_RADIO_STATE));
    m_backend.radioState(adapter, radio);
    EXPECT_EQ(radio[QAL_RADIO_OFF_ON], 0);
    // The radio is off by software only, so the hardware switch still reads as on.
    EXPECT_EQ(radio[QAL_RADIO_OFF_SWITCH], 1);

    m_kernel.setHardBlock(true);
    // This event must be taken here, or it would mix with the refusal expected below.
    EXPECT_THAT(nextTypes(m_events), ElementsAre(QAL_EVENT_RADIO_STATE));
    uint8_t on[QAL_RADIO_STATE_SIZE] = {};
    on[QAL_RADIO_OFF_SETTING] = 1;
    m_backend.setRadioState(adapter, on);
    EXPECT_THAT(nextTypes(m_events), ElementsAre(QAL_EVENT_RADIO_REFUSED));
    // The soft block is still the one from the switch-off above; had the refused request been
    // written, it would be cleared.
    EXPECT_TRUE(m_kernel.softBlocked()) << "a refused switch-on changes nothing";

    // A scan while the radio is off fails at once.
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    // No announcement is set up in this test, so the failure cannot stem from a scan event of the
    // kernel.
    EXPECT_THAT(nextTypes(m_events), ElementsAre(QAL_EVENT_SCAN_FAILED));
}

TEST_F(LinuxBackendTest, WithoutNetworkManagerTheProfilesStayInMemoryAndTheHandOverIsRefused)
{
    const uint32_t adapter = m_backend.openAdapter();
    const qaltest::Profile home("Home");
    const auto list = qaltest::array({&home});
    // The list is accepted even though there is no service to store it, and the count query below
    // reads it back.
    m_backend.setProfiles(adapter, list.data(), 1);
    uint32_t count = 0;
    EXPECT_EQ(statusOf([&] { m_backend.profiles(adapter, nullptr, &count); }),
              eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE);
    EXPECT_EQ(count, 1u);
    // Handing over control needs the other manager to be present, so without it the call is
    // refused instead of being ignored.
    EXPECT_EQ(statusOf([&] { m_backend.setWzcManaging(true); }), eQALAPI_STATUS_WZC_CLIENT_NOT_PRESENT);

    qaltest::Profile adhoc("Cell", 2);
    adhoc.field(QAL_PROF_OFF_CHANNEL, 14); // disabled on this wiphy
    const auto bad = qaltest::array({&adhoc});
    // Profiles are checked against the channels the wiphy reports, so this list is refused
    // although its layout is valid.
    EXPECT_EQ(statusOf([&] { m_backend.setProfiles(adapter, bad.data(), 1); }),
              eQALAPI_STATUS_INVALID_PROFILE_IBSS_CHANNEL);
}

// Closing a monitor normally waits for its running callback. Here the close comes from that
// callback, where such a wait would never end.
TEST_F(LinuxBackendTest, AMonitorClosedFromItsOwnCallbackDoesNotWaitForItself)
{
    m_kernel.announceAfterScan("event-new-scan-results");
    const uint32_t adapter = m_backend.openAdapter();
    struct Closer
    {
        qallinux::LinuxBackend* backend;
        std::atomic<int> calls{0};
        static int32_t callback(uint32_t monitor, uint32_t, void* context, const uint8_t*, uint32_t)
        {
            auto* self = static_cast<Closer*>(context);
            self->backend->closeMonitor(monitor);
            // Counted after closeMonitor, so a count of 1 also proves that the close returned on
            // the callback's own thread.
            ++self->calls;
            return 0;
        }
    } closer{&m_backend};
    const uint32_t monitor = m_backend.openMonitor(adapter, &Closer::callback, &closer);
    const uint32_t scanCode = QAL_NOTIFY_SCAN;
    m_backend.registerNotifications(monitor, &scanCode, 1);
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    m_backend.scan(monitor, {}, qalsim::MacAddress());
    EXPECT_TRUE(eventually([&] { return closer.calls == 1; }));
    // Leaves time for a wrongly delivered second answer to raise the count before it is checked
    // again.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(closer.calls, 1) << "the second answer is dropped with its closed monitor";
}

// One thread closes the adapter and waits for a callback, while that callback closes a sibling
// monitor. If the adapter's close held a lock that closeMonitor needs, both would wait for each
// other.
TEST_F(LinuxBackendTest, AnAdapterClosedWhileACallbackClosesAnotherOfItsMonitorsClosesBoth)
{
    m_kernel.announceAfterScan("event-new-scan-results");
    const uint32_t adapter = m_backend.openAdapter();
    // The first monitor's callback runs while the adapter is being closed, and closes the second
    // monitor of the same adapter meanwhile.
    struct Closer
    {
        qallinux::LinuxBackend* backend;
        uint32_t other = 0;
        // The flags order the two threads: entered shows that the callback runs, closing that the
        // adapter's close is about to start, and done that the callback is about to return.
        std::atomic<bool> entered{false}, closing{false}, done{false};
        static int32_t callback(uint32_t, uint32_t, void* context, const uint8_t*, uint32_t)
        {
            auto* self = static_cast<Closer*>(context);
            self->entered = true;
            eventually([&] { return self->closing.load(); });
            std::this_thread::sleep_for(100ms); // the close is waiting for this callback by now
            try {
                // Either side may close the second monitor first, so both a normal return and an
                // ApiError are accepted.
                self->backend->closeMonitor(self->other);
            } catch (const qalsim::ApiError&) {
                // Closed with its adapter already.
            }
            self->done = true;
            return 0;
        }
    } closer{&m_backend};
    const uint32_t first = m_backend.openMonitor(adapter, &Closer::callback, &closer);
    closer.other = m_backend.openMonitor(adapter, &Recorder::monitor, &m_events);
    const uint32_t scanCode = QAL_NOTIFY_SCAN;
    m_backend.registerNotifications(first, &scanCode, 1);
    m_backend.scan(first, {}, qalsim::MacAddress());
    // The adapter is closed only once the callback is known to be running; otherwise the two
    // closes might not overlap.
    ASSERT_TRUE(eventually([&] { return closer.entered.load(); }));
    // Set before closeAdapter because that call blocks until the callback returns, and the
    // callback waits for this flag.
    closer.closing = true;
    m_backend.closeAdapter(adapter);
    EXPECT_TRUE(closer.done) << "the close returns only once the running callback has ended";
    // Whichever side closed the second monitor, its handle must be gone afterwards.
    EXPECT_EQ(statusOf([&] { m_backend.closeMonitor(closer.other); }), eQALAPI_STATUS_MONITOR_NOT_OPEN);
}

} // namespace
