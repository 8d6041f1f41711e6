// Callbacks run on the library's own thread, never inside the call that caused them, and never
// after the close of their handle has returned.

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

namespace {

using qaltest::Recorder;

// Switches to asynchronous delivery after the reset, because a reset brings back the synchronous
// mode that QalSyncDelivery relies on.
class QalThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalSimSetDelivery(QALSIM_DELIVERY_ASYNC), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    }
    void TearDown() override { qalSimReset(); }

    // A monitor that hears scan results, on a scenario of one access point whose scans take 5 ms.
    uint32_t openQuickScans(Recorder& recorder)
    {
        // The recorder is handed over as the callback's context, so it has to live as long as the
        // monitor can still call.
        uint32_t monitor = 0;
        EXPECT_EQ(qalOpenMonitorCallback(m_adapter, &Recorder::monitor, &recorder, &monitor),
                  eQALAPI_STATUS_SUCCESS);
        const uint32_t codes[] = {QAL_NOTIFY_SCAN};
        EXPECT_EQ(qalRegisterMonitorNotification(monitor, codes, 1), eQALAPI_STATUS_SUCCESS);
        EXPECT_EQ(qalSimLoadScenarioText(R"({"adapter": {"scanDelayMs": 5}, "accessPoints": [
                     {"bssid": "02:00:00:00:00:01", "ssid": "Quick", "channel": 1}]})",
                                         nullptr, 0),
                  eQALAPI_STATUS_SUCCESS);
        return monitor;
    }

    uint32_t m_adapter = 0;
};

// Notes on which thread a callback ran.
struct Witness
{
    std::atomic<int> calls{0};
    std::mutex mutex;
    // Guarded by the mutex, unlike the atomic counter, which the tests read without locking.
    std::thread::id thread;

    static int32_t monitor(uint32_t, uint32_t, void* context, const uint8_t*, uint32_t)
    {
        auto* w = static_cast<Witness*>(context);
        std::lock_guard lock(w->mutex);
        w->thread = std::this_thread::get_id();
        ++w->calls;
        return 0;
    }
};

TEST_F(QalThreads, CallbacksRunOnTheLibrarysThread)
{
    Witness witness;
    uint32_t monitor = 0;
    ASSERT_EQ(qalOpenMonitorCallback(m_adapter, &Witness::monitor, &witness, &monitor),
              eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSetRadioStateMonitor(monitor, 1), eQALAPI_STATUS_SUCCESS);
    uint8_t record[QAL_RADIO_STATE_SIZE] = {};
    ASSERT_EQ(qalSetRadioState(m_adapter, record), eQALAPI_STATUS_SUCCESS);
    // The count is checked on the very next line, so in asynchronous mode this call has to wait
    // until the library's thread has delivered the event.
    qalSimDeliverPending();
    EXPECT_EQ(witness.calls, 1);
    std::lock_guard lock(witness.mutex);
    EXPECT_NE(witness.thread, std::this_thread::get_id());
}

// A plain TEST without the fixture, because QalThreads would switch delivery to asynchronous.
TEST(QalSyncDelivery, RunsCallbacksOnlyWhenAskedNeverInsideTheCallThatCausedThem)
{
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    uint32_t adapter = 0, monitor = 0;
    ASSERT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);
    Witness witness;
    ASSERT_EQ(qalOpenMonitorCallback(adapter, &Witness::monitor, &witness, &monitor), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSetRadioStateMonitor(monitor, 1), eQALAPI_STATUS_SUCCESS);
    uint8_t record[QAL_RADIO_STATE_SIZE] = {};
    ASSERT_EQ(qalSetRadioState(adapter, record), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(witness.calls, 0) << "the callback ran inside qalSetRadioState";
    // The return value is the number of events delivered: the one that qalSetRadioState left in
    // the queue.
    EXPECT_EQ(qalSimDeliverPending(), 1u);
    EXPECT_EQ(witness.calls, 1);
}

// A callback that holds on until the test lets it go.
struct Gate
{
    // A promise can be fulfilled only once and throws the second time, so the callback sets it on
    // its first call alone.
    std::promise<void> entered;
    std::shared_future<void> release;
    std::atomic<int> calls{0};
    std::atomic<bool> closeReturned{false};
    std::atomic<bool> calledAfterClose{false};

    static int32_t monitor(uint32_t, uint32_t, void* context, const uint8_t*, uint32_t)
    {
        auto* g = static_cast<Gate*>(context);
        // Looked at on entry, before any waiting, so that it catches a call that starts after the
        // close and not one that was already running.
        if (g->closeReturned)
            g->calledAfterClose = true;
        // The old value is compared, so only the first call stops at the gate; a later one would
        // be counted and return at once.
        if (g->calls++ == 0) {
            g->entered.set_value();
            g->release.wait();
        }
        return 0;
    }
};

TEST_F(QalThreads, CloseWaitsForTheCallbackThatIsRunning)
{
    Gate gate;
    std::promise<void> release;
    // Set before the monitor is opened, since the callback waits on this future from the library's
    // thread.
    gate.release = release.get_future().share();
    uint32_t monitor = 0;
    ASSERT_EQ(qalOpenMonitorCallback(m_adapter, &Gate::monitor, &gate, &monitor), eQALAPI_STATUS_SUCCESS);
    const uint8_t payload = 1;
    // The first event holds the callback at the gate while the second waits in the queue. The
    // close has to outlast the one and drop the other.
    ASSERT_EQ(qalSimInjectEvent(monitor, QAL_EVENT_RADIO_STATE, &payload, 1), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimInjectEvent(monitor, QAL_EVENT_RADIO_STATE, &payload, 1), eQALAPI_STATUS_SUCCESS);
    // Without this wait the close could come before the callback has started, and there would be
    // nothing for it to wait for.
    gate.entered.get_future().wait();

    std::atomic<bool> closing{false};
    // The close needs a thread of its own: it blocks until the gate opens, and it is this thread
    // that opens it. Called here, it would wait forever.
    std::thread closer([&] {
        closing = true;
        EXPECT_EQ(qalCloseMonitor(monitor), eQALAPI_STATUS_SUCCESS);
        gate.closeReturned = true;
    });
    while (!closing)
        std::this_thread::yield();
    // Gives a close that does not wait the time to return and be noticed. On a slow machine the
    // check may miss such a fault, but it cannot fail a close that waits properly.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(gate.closeReturned) << "the close returned while its callback was still running";
    release.set_value();
    closer.join();
    // Gives the second event its last chance to be delivered, so that a count of 1 means it was
    // dropped and not merely late.
    qalSimDeliverPending();
    EXPECT_EQ(gate.calls, 1) << "the second event was delivered after the close";
    EXPECT_FALSE(gate.calledAfterClose);
}

// Closing while events stream in: once the close has returned, the callback is silent.
struct Stream
{
    std::atomic<bool> closed{false};
    std::atomic<bool> calledAfterClose{false};
    std::atomic<int> calls{0};

    static int32_t device(void* context, const uint8_t*, uint32_t)
    {
        auto* s = static_cast<Stream*>(context);
        // The test sets this flag only after the close has returned, so a callback that sees it
        // set is running too late.
        if (s->closed)
            s->calledAfterClose = true;
        ++s->calls;
        return 0;
    }
};

TEST_F(QalThreads, NoCallbackAfterCloseReturnedWhileEventsStreamIn)
{
    // Whether an event meets the close is a matter of timing, so the race is run twenty times,
    // with a new stream and handle each time.
    for (int round = 0; round < 20; ++round) {
        Stream stream;
        uint32_t deviceMonitor = 0;
        ASSERT_EQ(qalOpenDeviceMonitorCallback(0, &Stream::device, &stream, &deviceMonitor),
                  eQALAPI_STATUS_SUCCESS);
        std::atomic<bool> stop{false};
        // Keeps sending while the monitor closes and after it. The status is ignored, because the
        // handle stops being valid partway through.
        std::thread producer([&] {
            while (!stop)
                qalSimInjectEvent(deviceMonitor, QAL_DEVICE_ARRIVAL, nullptr, 0);
        });
        // Waits for five deliveries so that the close falls into a running stream and not before
        // its start.
        while (stream.calls < 5)
            std::this_thread::yield();
        ASSERT_EQ(qalCloseDeviceMonitorCallback(deviceMonitor), eQALAPI_STATUS_SUCCESS);
        // The flag goes up before the producer is told to stop, so events aimed at the closed
        // handle are still being sent while it is watched for.
        stream.closed = true;
        stop = true;
        producer.join();
        qalSimDeliverPending();
        EXPECT_FALSE(stream.calledAfterClose) << "round " << round;
    }
}

// Closes its own monitor from inside the callback. A close that waited for the running callback
// here, as it does for other threads, would be waiting for itself and never return.
struct SelfCloser
{
    uint32_t monitor = 0;
    std::atomic<int32_t> status{-1};
    std::atomic<int> calls{0};
    static int32_t monitorCallback(uint32_t, uint32_t, void* context, const uint8_t*, uint32_t)
    {
        auto* s = static_cast<SelfCloser*>(context);
        ++s->calls;
        s->status = qalCloseMonitor(s->monitor);
        return 0;
    }
};

TEST_F(QalThreads, ACallbackMayCloseItsOwnHandle)
{
    SelfCloser self;
    ASSERT_EQ(qalOpenMonitorCallback(m_adapter, &SelfCloser::monitorCallback, &self, &self.monitor),
              eQALAPI_STATUS_SUCCESS);
    // Both events queued before the delivery thread may start on them.
    ASSERT_EQ(qalSimSetDelivery(QALSIM_DELIVERY_SYNC), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimInjectEvent(self.monitor, 4010, nullptr, 0), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimInjectEvent(self.monitor, 4010, nullptr, 0), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimSetDelivery(QALSIM_DELIVERY_ASYNC), eQALAPI_STATUS_SUCCESS);
    // Both events are now with the library's thread. The first closes the monitor, which must
    // discard the second although it was queued before the close.
    qalSimDeliverPending();
    EXPECT_EQ(self.calls, 1) << "the second event after the close was delivered";
    EXPECT_EQ(self.status, eQALAPI_STATUS_SUCCESS);
}

TEST_F(QalThreads, ScansAnswerInRealTimeOnTheirOwn)
{
    Recorder events;
    const uint32_t monitor = openQuickScans(events);
    ASSERT_EQ(qalSimSetClock(QALSIM_CLOCK_REAL), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qaltest::scan(monitor), eQALAPI_STATUS_SUCCESS);
    events.waitFor(1); // no advance, no delivery call: the library's own threads do it
    const auto deliveries = events.take();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].events().at(0).type, QAL_EVENT_SCAN_ENTRY);
    // The test thread started the scan, but the answer must have come from another one.
    EXPECT_NE(deliveries[0].thread, std::this_thread::get_id());
}

// With the real clock and nothing due, the library's threads sleep; what comes in then is
// answered on its own: a scan asked for, and a scenario loaded by a qalsim command whose timed
// event falls due soon after. (Bounded waits: a thread that slept through would fail the test.)
TEST_F(QalThreads, AnIdleLibraryWakesForWhatComesIn)
{
    // Polls every 5 ms and returns as soon as the type has been seen, so the ten seconds are spent
    // only on failure. The steady clock keeps the limit right if the system time is changed.
    const auto arrives = [](Recorder& recorder, uint32_t type) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            for (uint32_t seen : recorder.types()) {
                if (seen == type)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    Recorder scans;
    const uint32_t monitor = openQuickScans(scans);
    Recorder devices;
    uint32_t deviceMonitor = 0;
    ASSERT_EQ(qalOpenDeviceMonitorCallback(0, &Recorder::device, &devices, &deviceMonitor),
              eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimSetClock(QALSIM_CLOCK_REAL), eQALAPI_STATUS_SUCCESS);
    // Opening a device monitor reports the device as present. Waiting for that report first lets
    // the library run out of work before the scan has to wake it.
    ASSERT_TRUE(arrives(devices, QAL_DEVICE_ARRIVAL)) << "the state at opening";

    ASSERT_EQ(qaltest::scan(monitor), eQALAPI_STATUS_SUCCESS);
    EXPECT_TRUE(arrives(scans, QAL_EVENT_SCAN_ENTRY));

    const std::string path = ::testing::TempDir() + "idle_wakes_scenario.json";
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(R"({"accessPoints": [{"bssid": "02:00:00:00:00:01", "ssid": "Quick", "channel": 1}],
                      "events": [{"at": 20, "action": "unplug"}]})",
                   file);
        // Closing writes out the buffered text, which must be in the file before the load command
        // reads it.
        std::fclose(file);
    }
    char reply[256] = {};
    ASSERT_EQ(qalSimExecute(("load " + path).c_str(), reply, sizeof reply), eQALAPI_STATUS_SUCCESS) << reply;
    EXPECT_TRUE(arrives(devices, QAL_DEVICE_REMOVAL));
    // Closed while the recorder still exists, as the callback writes into it.
    qalCloseDeviceMonitorCallback(deviceMonitor);
    std::remove(path.c_str());
}

} // namespace
