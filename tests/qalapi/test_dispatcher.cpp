// The delivery of callbacks, and the handle numbers.

#include "ApiError.h"
#include "Dispatcher.h"
#include "HandleTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using qalsim::Delivery;
using qalsim::Dispatcher;
using ::testing::ElementsAre;

// Checks the dispatcher with lambdas as its callback, and the numbering of handles. Posted
// deliveries run in order: on the caller's thread within deliverPending in synchronous mode,
// otherwise on a thread other than the poster's. A callback that returns false marks its delivery
// as skipped, which leaves it out of the count, so four posts with one for handle 0 give 3.
// Adapters, monitors and device monitors draw their numbers from one sequence.
TEST(QalDispatcher, SynchronousDeliveryRunsOnTheCallerInOrderAndSkipsClosedHandles)
{
    std::vector<uint32_t> seen;
    std::thread::id thread;
    Dispatcher dispatcher([&](const Delivery& d) {
        thread = std::this_thread::get_id();
        if (d.handle == 0)
            return false; // closed meanwhile
        seen.push_back(d.handle);
        return true;
    });
    dispatcher.setSynchronous(true);
    for (uint32_t h : {3u, 0u, 1u, 2u})
        dispatcher.post({h, {}});
    EXPECT_TRUE(seen.empty()) << "delivered while posting";
    EXPECT_EQ(dispatcher.deliverPending(), 3u);
    EXPECT_THAT(seen, ElementsAre(3, 1, 2));
    EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(QalDispatcher, ACallbackThatPostsGetsItsFollowerDeliveredInTheSameRun)
{
    Dispatcher* self = nullptr;
    int calls = 0;
    Dispatcher dispatcher([&](const Delivery& d) {
        // Calls 1 and 2 post a follower and call 3 does not, so one post gives three deliveries.
        if (++calls < 3)
            self->post({d.handle, {}});
        // Returns 0 even with a follower queued; the outer run picks it up.
        EXPECT_EQ(self->deliverPending(), 0u) << "a nested delivery run";
        return true;
    });
    self = &dispatcher;
    dispatcher.setSynchronous(true);
    dispatcher.post({5, {}});
    EXPECT_EQ(dispatcher.deliverPending(), 3u);
}

TEST(QalDispatcher, WaitingForAHandleWaitsOnlyForItsOwnCallback)
{
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    Dispatcher dispatcher([&](const Delivery& d) {
        if (d.handle == 1) {
            entered.set_value();
            released.wait();
        }
        return true;
    });
    dispatcher.post({1, {}});
    entered.get_future().wait();
    // Would hang here if it waited for handle 1, which is released only further down.
    dispatcher.waitUntilIdle(2); // another handle: returns at once
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        dispatcher.waitUntilIdle(1);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(returned);
    release.set_value();
    waiter.join();
    EXPECT_TRUE(returned);
}

TEST(QalDispatcher, AThrowingCallbackDoesNotStopDelivery)
{
    std::atomic<int> calls{0};
    Dispatcher dispatcher([&](const Delivery&) -> bool {
        // Only the first delivery throws; a count of 2 shows that the second still ran.
        if (calls++ == 0)
            throw std::runtime_error("from a callback");
        return true;
    });
    dispatcher.post({1, {}});
    dispatcher.post({1, {}});
    dispatcher.deliverPending();
    EXPECT_EQ(calls, 2);
}

TEST(QalHandleTable, NumbersWrapAroundPastTheNoHandleValuesAndTheOpenOnes)
{
    // The start value is the first number issued, unless it is one of the two skipped, as with
    // wrapped below.
    qalsim::HandleTable table(0xFFFFFFFEu);
    EXPECT_EQ(table.addAdapter({}), 0xFFFFFFFEu);
    EXPECT_EQ(table.addMonitor({}), 1u) << "0xFFFFFFFF and 0 are never issued";
    EXPECT_EQ(table.addDeviceMonitor({}), 2u);

    qalsim::HandleTable wrapped(0xFFFFFFFFu);
    const uint32_t first = wrapped.addAdapter({});
    EXPECT_EQ(first, 1u);
    EXPECT_THROW(wrapped.monitor(first), qalsim::ApiError) << "an adapter handle is no monitor";
    EXPECT_THROW(wrapped.deviceMonitor(first), qalsim::ApiError);
    // EXPECT_THROW checks only the type, so the call is repeated to read the status.
    try {
        wrapped.monitor(first);
    } catch (const qalsim::ApiError& e) {
        EXPECT_EQ(e.status(), 7);
    }
}

} // namespace
