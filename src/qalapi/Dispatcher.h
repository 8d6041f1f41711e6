#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qalsim {

// One buffer of event records for the callback of one handle.
struct Delivery
{
    uint32_t handle = 0;
    std::vector<uint8_t> records;
};

// Runs the library's callbacks, one at a time and in the order they were posted: on its own
// thread (asynchronous delivery), or on the thread of a test that asks for them (synchronous
// delivery). It never runs a callback inside the call that posted it.
//
// Close guarantee: the deliver function resolves the handle when the delivery is due, under the
// library's lock; a close removes the handle under that lock and then waits (waitUntilIdle)
// until no callback of that handle runs. Together no callback of a closed handle starts after
// its close has returned.
class Dispatcher
{
public:
    // Calls the callback of the delivery's handle when the handle is still open, with no lock
    // of the library held; returns whether it called one.
    using Deliver = std::function<bool(const Delivery&)>;

    explicit Dispatcher(Deliver deliver);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    void post(Delivery delivery);

    void setSynchronous(bool synchronous);
    bool synchronous() const;

    // Synchronous: runs the queued callbacks on this thread, also those posted meanwhile.
    // Asynchronous: waits until the thread has run everything queued. Returns how many callbacks
    // ran. Called from inside a callback it returns 0 at once.
    uint32_t deliverPending();

    // Returns once no callback of handle is running, or at once when the caller is that
    // callback (a callback may close its own handle).
    void waitUntilIdle(uint32_t handle);
    // Returns once no callback at all is running (or at once from inside one).
    void waitUntilIdle();

    // Forgets every queued delivery.
    void dropAll();

    // Ends the delivery thread after the callback it runs; queued deliveries are dropped.
    void stop();

private:
    void run();
    void deliverFront(std::unique_lock<std::mutex>& lock);
    bool insideCallback() const;

    Deliver m_deliver;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Delivery> m_queue;
    bool m_synchronous = false;
    bool m_stopping = false;
    bool m_busy = false;
    uint32_t m_busyHandle = 0;
    std::thread::id m_busyThread;
    uint64_t m_delivered = 0;
    std::thread m_thread;
};

} // namespace qalsim
