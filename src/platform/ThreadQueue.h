#pragma once
// The posted-message queue of one user-interface thread. Private to src/platform.
//
// Posting takes the lock for a moment; delivery swaps the whole queue out under the lock and then
// delivers from the swapped-out batch without it. The batch belongs to the queue, so a modal loop
// started by one of its handlers goes on with the same batch: messages keep their order however
// deep the loops nest. Messages for windows that died are dropped at delivery (and purged when
// their window is destroyed); dropping an object message deletes its object.

#include "platform/MessageQueue.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

struct SentMessage
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::mutex mutex;
    std::condition_variable cv;
    void finish(LRESULT value);
};

class ThreadQueue
{
public:
    ThreadQueue();
    ~ThreadQueue();

    // The calling thread's queue, created on first use.
    static std::shared_ptr<ThreadQueue> current();
    // The calling thread's queue if it has one.
    static ThreadQueue* currentIfAny();

    void post(const MSG& msg);
    // Queues a message sent from another thread; the sender waits on it.
    void send(const std::shared_ptr<SentMessage>& sent);
    // Delivers sent messages, then posted ones, until both are empty. Owner thread only.
    void drain();
    // Delivers only the messages sent from other threads. Owner thread only.
    void deliverSent();
    // Drops every message for `hwnd` (posted: deleting object messages' objects; sent: answered 0).
    void purgeWindow(HWND hwnd);
    // Drops a queued WM_TIMER of this timer.
    void purgeTimer(HWND hwnd, UINT_PTR id);
    std::size_t pendingCount();
    // Schedules a drain when anything waits (after a modal loop that stopped delivering ended).
    void wakeIfPending();
    std::thread::id owner() const { return m_owner; }

private:
    void wake();
    void deliver(const MSG& msg);

    std::mutex m_mutex;
    std::deque<MSG> m_posted;
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    std::deque<MSG> m_batch; // owner thread only
    bool m_wakePending = false;
    QObject* m_pump = nullptr;
    std::thread::id m_owner;
};

// Deletes the object of an object message that will never be delivered.
void dropQueuedMessage(const MSG& msg);
