/*
 * Queues deliveries under one mutex and runs them one at a time, either on the thread in run() or
 * on the caller of deliverPending(). Both go through deliverFront(), which gives up the lock
 * during the callback and marks it with m_busy. Every wait uses the one condition variable, so
 * each change of queue, mode or busy state wakes all waiters, which then test their own condition.
 */
#include "Dispatcher.h"

namespace qalsim {

Dispatcher::Dispatcher(Deliver deliver) : m_deliver(std::move(deliver)), m_thread([this] { run(); }) {}

Dispatcher::~Dispatcher()
{
    stop();
}

void Dispatcher::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    // A thread cannot join itself, so a stop() from a callback on the delivery thread returns
    // without waiting.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void Dispatcher::post(Delivery delivery)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_queue.push_back(std::move(delivery));
    }
    m_changed.notify_all();
}

void Dispatcher::setSynchronous(bool synchronous)
{
    {
        std::lock_guard lock(m_mutex);
        m_synchronous = synchronous;
    }
    m_changed.notify_all();
}

bool Dispatcher::synchronous() const
{
    std::lock_guard lock(m_mutex);
    return m_synchronous;
}

bool Dispatcher::insideCallback() const
{
    // The caller holds m_mutex. m_busyThread keeps its last value after a callback ends, so it
    // counts only while m_busy is set.
    return m_busy && m_busyThread == std::this_thread::get_id();
}

void Dispatcher::deliverFront(std::unique_lock<std::mutex>& lock)
{
    // Taken off the queue before unlocking, because the callback may post or drop deliveries
    // meanwhile.
    Delivery delivery = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = true;
    m_busyHandle = delivery.handle;
    m_busyThread = std::this_thread::get_id();
    lock.unlock();
    bool delivered = false;
    try {
        delivered = m_deliver(delivery);
    } catch (...) {
        // A callback that throws must not take the delivery thread with it.
        delivered = true;
    }
    lock.lock();
    m_busy = false;
    m_busyHandle = 0;
    if (delivered)
        ++m_delivered;
    m_changed.notify_all();
}

void Dispatcher::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock,
                       [this] { return m_stopping || (!m_synchronous && !m_queue.empty() && !m_busy); });
        if (m_stopping)
            return;
        deliverFront(lock);
    }
}

uint32_t Dispatcher::deliverPending()
{
    std::unique_lock lock(m_mutex);
    if (insideCallback())
        return 0;
    // The result is the growth of m_delivered, so deliveries for which m_deliver returned false
    // are not counted.
    const uint64_t before = m_delivered;
    for (;;) {
        // After a switch to synchronous mode the delivery thread may still be inside a callback;
        // starting another here would run two at once.
        m_changed.wait(lock, [this] { return !m_busy || m_stopping; });
        if (m_stopping || m_queue.empty())
            break;
        if (m_synchronous) {
            deliverFront(lock);
        } else {
            m_changed.wait(lock,
                           [this] { return m_stopping || m_synchronous || (m_queue.empty() && !m_busy); });
            // If the mode became synchronous during the wait, the loop goes round and runs the
            // remaining deliveries here.
            if (!m_synchronous)
                break;
        }
    }
    return static_cast<uint32_t>(m_delivered - before);
}

void Dispatcher::waitUntilIdle(uint32_t handle)
{
    std::unique_lock lock(m_mutex);
    if (insideCallback())
        return;
    m_changed.wait(lock, [&] { return !m_busy || m_busyHandle != handle; });
}

void Dispatcher::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    if (insideCallback())
        return;
    m_changed.wait(lock, [&] { return !m_busy; });
}

void Dispatcher::dropAll()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

} // namespace qalsim
