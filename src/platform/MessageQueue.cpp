/*
 * Carries window messages between threads and runs them on the thread that owns the window. Posted
 * and sent messages are added to a ThreadQueue under m_mutex, and one Qt event wakes its
 * QueuePump, whose drain answers the sent messages first and then takes posted ones from m_batch
 * one by one. m_batch belongs to the owner thread: purging and counting look at it only when
 * called there. SendMessage within a thread is a direct call; across threads the sender waits on a
 * SentMessage until finish gives it a result. Registered object messages carry a CObject in
 * wParam, which is deleted when the message is dropped undelivered.
 */
#include "ThreadQueue.h"

#include "Dispatch.h"
#include "WindowRecord.h"
#include "platform/LastError.h"
#include "platform/Object.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <map>
#include <string>

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x4B1);

// Lives in the owner thread and drains the queue when woken.
class QueuePump : public QObject
{
public:
    explicit QueuePump(ThreadQueue* queue) : m_queue(queue) {}
    bool event(QEvent* e) override
    {
        if (e->type() != kWakeEvent)
            return QObject::event(e);
        // Exceptions must not pass through Qt's event loop, so the drain runs inside atQtBoundary,
        // and the event counts as handled in either case.
        QtCallbackScope scope;
        atQtBoundary([this] { m_queue->drain(); });
        return true;
    }

private:
    ThreadQueue* m_queue;
};

// One flag for each 16-bit message number, atomic so that threads can register and ask without a
// lock. The array is never freed and so stays usable during static destruction.
std::array<std::atomic<bool>, 0x10000>& objectMessages()
{
    static auto* flags = new std::array<std::atomic<bool>, 0x10000>{};
    return *flags;
}

thread_local std::shared_ptr<ThreadQueue> t_queue;

} // namespace

// The first result stays and later calls change nothing. The result is written before done is set,
// both under the mutex, so a sender that sees done also sees the result.
void SentMessage::finish(LRESULT value)
{
    std::lock_guard lock(mutex);
    if (done)
        return;
    result = value;
    done = true;
    cv.notify_all();
}

// Must run on the thread that will own the queue, because a QObject handles its events in the
// thread that made it. A thread without a Qt event dispatcher gets no pump, unless it is the
// application's own thread; its queue then moves only when something calls drain or deliverSent.
ThreadQueue::ThreadQueue() : m_owner(std::this_thread::get_id())
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread()->eventDispatcher())
        m_pump = new QueuePump(this);
    else if (app && QThread::currentThread() == app->thread())
        m_pump = new QueuePump(this);
}

ThreadQueue::~ThreadQueue()
{
    // The lists are taken out under the lock but emptied outside it, since deleting a message's
    // object runs foreign code that might use the queue. Senders still waiting get 0, or they
    // would wait on.
    std::deque<MSG> left;
    std::deque<std::shared_ptr<SentMessage>> sent;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_posted);
        sent.swap(m_sent);
    }
    for (const MSG& m : m_batch)
        dropQueuedMessage(m);
    for (const MSG& m : left)
        dropQueuedMessage(m);
    for (auto& s : sent)
        s->finish(0);
    delete m_pump;
}

std::shared_ptr<ThreadQueue> ThreadQueue::current()
{
    if (!t_queue) {
        // The application has to exist before the queue is made, because the constructor decides
        // once whether there will be a pump.
        if (isGuiThread())
            ensureApplication();
        t_queue = std::make_shared<ThreadQueue>();
    }
    return t_queue;
}

// Unlike current(), this makes no queue and returns null for a thread that has none.
ThreadQueue* ThreadQueue::currentIfAny()
{
    return t_queue.get();
}

void ThreadQueue::wake()
{
    // Called with m_mutex held.
    if (m_wakePending || !m_pump)
        return;
    // One event serves many messages: three posts before the pump runs cause a single wake. drain
    // clears the flag before it looks at the lists, so a message added after that posts a new
    // event.
    m_wakePending = true;
    QCoreApplication::postEvent(m_pump, new QEvent(kWakeEvent));
}

// Needed after drain has returned early: its wake event is used up while messages remain, and
// without a new event they would wait for the next post.
void ThreadQueue::wakeIfPending()
{
    std::lock_guard lock(m_mutex);
    if (!m_posted.empty() || !m_sent.empty() || !m_batch.empty())
        wake();
}

void ThreadQueue::post(const MSG& msg)
{
    std::lock_guard lock(m_mutex);
    m_posted.push_back(msg);
    wake();
}

void ThreadQueue::send(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard lock(m_mutex);
    m_sent.push_back(sent);
    wake();
}

void ThreadQueue::deliverSent()
{
    // Takes one message per round and lets go of the lock before the handler runs, so that the
    // handler can post or send. Messages that arrive meanwhile are answered in the same call.
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lock(m_mutex);
            if (m_sent.empty())
                return;
            s = m_sent.front();
            m_sent.pop_front();
        }
        // The destructor answers the sender even when the handler throws; the value is then still
        // 0. Without it the sending thread would go on waiting.
        struct Finish
        {
            SentMessage& s;
            LRESULT value = 0;
            ~Finish() { s.finish(value); }
        } finish{*s};
        finish.value = dispatchToWindow(s->hwnd, s->message, s->wParam, s->lParam);
    }
}

void ThreadQueue::drain()
{
    {
        std::lock_guard lock(m_mutex);
        m_wakePending = false;
    }
    // Nothing more runs inside a loop that is on its way out; popping it wakes the queue again.
    if (innermostLoopQuitting())
        return;
    for (;;) {
        // Repeated before every posted message, so a waiting sender is held up by one posted
        // message at most and not by the whole batch.
        deliverSent();
        if (m_batch.empty()) {
            std::lock_guard lock(m_mutex);
            // m_batch is empty here, so the swap also empties m_posted. With A, B and C posted,
            // all three move over. If A's handler opens a modal loop, the nested drain continues
            // with B and C, and order is kept.
            m_batch.swap(m_posted);
            if (m_batch.empty())
                return;
        }
        // Copied and removed before delivery, because the handler may run a nested drain or purge
        // a window, and both change m_batch.
        MSG msg = m_batch.front();
        m_batch.pop_front();
        if (!m_batch.empty()) {
            // A handler may start a modal loop; its pump must find the rest of this batch.
            std::lock_guard lock(m_mutex);
            wake();
        }
        deliver(msg);
        if (hasPendingException() || innermostLoopQuitting())
            return; // the innermost loop ends now; the rest waits for the loop outside it
    }
}

// Runs a posted message on the owner thread. If the window is gone or being destroyed, the message
// is dropped together with the object it may carry.
void ThreadQueue::deliver(const MSG& msg)
{
    std::shared_ptr<WindowRecord> record = findWindow(msg.hwnd, false);
    if (!record || record->destroying) {
        dropQueuedMessage(msg);
        return;
    }
    if (msg.message == WM_TIMER) {
        // A timer's message: the timer may fire again from now on. (KillTimer takes back the message
        // of a killed timer, so one that is still queued belongs to a live timer or was posted by
        // hand, and is delivered as it is.)
        auto it = record->timers.find(msg.wParam);
        if (it != record->timers.end()) {
            it->second.pending = false;
            // lParam is filled from the timer's record, so the check in DispatchMessage finds the
            // registered procedure; a null one sends WM_TIMER to the window instead. The iterator
            // is not used after the dispatch, since the handler may kill the timer.
            MSG timerMsg = msg;
            timerMsg.lParam = reinterpret_cast<LPARAM>(it->second.proc);
            DispatchMessage(&timerMsg);
            return;
        }
    }
    DispatchMessage(&msg);
}

void ThreadQueue::purgeWindow(HWND hwnd)
{
    std::deque<MSG> dropped;
    std::deque<std::shared_ptr<SentMessage>> sent;
    {
        std::lock_guard lock(m_mutex);
        auto split = [&](std::deque<MSG>& q) {
            // Keeps the order of the remaining messages: purging window A from A1, B1, A2 leaves
            // B1 and moves A1 and A2 to the dropped list. Objects are deleted and senders answered
            // only after the lock is released.
            auto it = std::stable_partition(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd != hwnd; });
            dropped.insert(dropped.end(), it, q.end());
            q.erase(it, q.end());
        };
        split(m_posted);
        if (std::this_thread::get_id() == m_owner)
            split(m_batch);
        auto it =
            std::stable_partition(m_sent.begin(), m_sent.end(),
                                  [&](const std::shared_ptr<SentMessage>& s) { return s->hwnd != hwnd; });
        sent.insert(sent.end(), it, m_sent.end());
        m_sent.erase(it, m_sent.end());
    }
    for (const MSG& m : dropped)
        dropQueuedMessage(m);
    for (auto& s : sent)
        s->finish(0);
}

// wParam is a timer ID here and not an object, so the messages are simply erased, without
// dropQueuedMessage.
void ThreadQueue::purgeTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard lock(m_mutex);
    auto matches = [&](const MSG& m) { return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id; };
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(), matches), m_posted.end());
    if (std::this_thread::get_id() == m_owner)
        m_batch.erase(std::remove_if(m_batch.begin(), m_batch.end(), matches), m_batch.end());
}

std::size_t ThreadQueue::pendingCount()
{
    std::lock_guard lock(m_mutex);
    return m_posted.size() + m_sent.size() + (std::this_thread::get_id() == m_owner ? m_batch.size() : 0);
}

// An object message owns the CObject in wParam until it is delivered. The poster must therefore
// store the pointer as a CObject*, as it is cast back to that type here.
void dropQueuedMessage(const MSG& msg)
{
    if (msg.wParam && IsObjectMessage(msg.message))
        delete reinterpret_cast<CObject*>(msg.wParam);
}

// ---- Public functions ----------------------------------------------------------------------------

void RegisterObjectMessage(UINT message)
{
    if (message < 0x10000)
        objectMessages()[message].store(true);
}

BOOL IsObjectMessage(UINT message)
{
    return message < 0x10000 && objectMessages()[message].load();
}

// Gives the same number for the same name, whatever its case: "Foo" and "FOO" might both be 0xC000
// and "bar" then 0xC001.
UINT RegisterWindowMessage(const char* name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    static std::mutex mutex;
    static std::map<std::string, UINT>* numbers = new std::map<std::string, UINT>;
    static UINT next = 0xC000;
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::lock_guard lock(mutex);
    auto [it, inserted] = numbers->emplace(key, next);
    if (inserted) {
        // 0xFFFE is the last number handed out. The entry just inserted is taken out again, or a
        // second call with this name would find it and return 0xFFFF. Names registered earlier
        // keep working.
        if (next == 0xFFFF) {
            numbers->erase(it);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        ++next;
    }
    return it->second;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A thread's messages to its own windows (nearly all of them) are plain calls.
    if (const WindowRecord* own = ownWindowRecord(hwnd))
        return dispatchToOwnWindow(*own, hwnd, message, wParam, lParam);
    std::shared_ptr<WindowRecord> record = findWindow(hwnd);
    if (!record)
        return 0;
    if (record->thread == std::this_thread::get_id())
        return dispatchToWindow(hwnd, message, wParam, lParam);

    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    std::shared_ptr<ThreadQueue> target = record->queue;
    // The wait below needs only the queue, so the window's record is not kept alive by it.
    record.reset();
    target->send(sent);
    // While waiting, answer what other threads send to us, so that two threads sending to each
    // other do not wait forever.
    ThreadQueue* own = ThreadQueue::currentIfAny();
    std::unique_lock lock(sent->mutex);
    while (!sent->done) {
        if (own) {
            // finish() needs this mutex, so holding it while our own handlers run would block the
            // answering thread.
            lock.unlock();
            own->deliverSent();
            lock.lock();
            // A message sent to this thread does not signal this condition variable, so the wait
            // is cut into 5 ms steps, with a look at our own queue between them.
            sent->cv.wait_for(lock, std::chrono::milliseconds(5));
        } else {
            sent->cv.wait(lock);
        }
        if (!sent->done && !findWindow(hwnd, false))
            return 0;
    }
    return sent->result;
}

// On FALSE nothing was queued, and an object in wParam has not been deleted, so it still belongs
// to the caller. A broadcast goes to top-level windows only and returns TRUE however many there
// were.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (const auto& record : windowTable().snapshot()) {
            if (!record->messageOnly && !record->isDesktop && !(record->style.load() & WS_CHILD))
                record->queue->post(MSG{record->hwnd, message, wParam, lParam, GetTickCount(), {0, 0}});
        }
        return TRUE;
    }
    std::shared_ptr<WindowRecord> record = findWindow(hwnd);
    if (!record || !record->queue || record->isDesktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    record->queue->post(MSG{hwnd, message, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that SetTimer registered for this timer is called: lParam of a WM_TIMER
        // that someone posted by hand is not a code address to jump to.
        std::shared_ptr<WindowRecord> record = findWindow(msg->hwnd);
        if (!record)
            return 0;
        auto it = record->timers.find(msg->wParam);
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (it != record->timers.end() && it->second.proc == proc &&
            record->thread == std::this_thread::get_id()) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
            return 0;
        }
    }
    return dispatchToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void AfxPumpMessages()
{
    std::shared_ptr<ThreadQueue> queue = ThreadQueue::current();
    QCoreApplication* app = QCoreApplication::instance();
    // The limit ends the call even when handlers keep posting new messages, or when drain leaves
    // messages lying because a loop is quitting.
    for (int round = 0; round < 1000; ++round) {
        if (app && isGuiThread()) {
            QtCallbackScope scope; // nothing of ours runs directly here, but deletions stay safe
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // processEvents does not carry out deferred deletions, so they are asked for by type.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        {
            QtCallbackScope scope;
            // Drained directly as well, which serves threads whose queue has no pump.
            atQtBoundary([&] { queue->drain(); });
        }
        if (hasPendingException() || queue->pendingCount() == 0)
            break;
    }
    // Only here, outside the Qt calls, can an exception kept back in the loop travel on to the
    // caller.
    rethrowPendingException();
}

std::size_t GetQueuedMessageCount()
{
    ThreadQueue* queue = ThreadQueue::currentIfAny();
    return queue ? queue->pendingCount() : 0;
}
