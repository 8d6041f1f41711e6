// The posted-message queue: order, delivery from other threads, dead windows, carried objects,
// messages sent between threads, and modal loops inside handlers.

#include "platform/Dialog.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/Object.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_PROBE = WM_USER + 1;
constexpr UINT WM_CARRY = WM_USER + 2;
constexpr UINT WM_DESTROY_ME = WM_USER + 3;
constexpr UINT WM_RUN_MODAL = WM_USER + 4; // runs a modal dialog until WM_END_MODAL
constexpr UINT WM_END_MODAL = WM_USER + 5;
constexpr UINT WM_ASK = WM_USER + 6; // to a peer window: asks the peer's waiting sender back

struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
    bool inModalLoop;
};
// Has no lock: the window procedure fills it on the owning thread, which is also the thread that
// reads it in the tests. Sender threads must not touch it.
std::vector<Received> g_received;

// The dialog that WM_RUN_MODAL runs, while it runs; what runs just before its loop starts, and
// what its loop returned.
CDialog* g_modal = nullptr;
std::function<void()> g_beforeModalLoop;
INT_PTR g_modalResult = 0;

DialogTemplate emptyDialog()
{
    DialogTemplate t;
    t.caption = "Modal";
    t.cx = 100;
    t.cy = 40;
    t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION;
    return t;
}

// A carried object that counts how many of its kind are alive.
class Parcel : public CObject
{
public:
    Parcel() { ++alive; }
    ~Parcel() override { --alive; }
    // Atomic because a parcel may be deleted on a sender's thread, as in the refused-object test.
    static inline std::atomic<int> alive{0};
};

LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER) {
        g_received.push_back({message, wParam, lParam, std::this_thread::get_id(), g_modal != nullptr});
        if (message == WM_RUN_MODAL) {
            CDialog dialog;
            dialog.InitModalIndirect(emptyDialog());
            g_modal = &dialog;
            if (g_beforeModalLoop)
                g_beforeModalLoop();
            g_modalResult = dialog.DoModal();
            g_modal = nullptr;
            return 0;
        }
        if (message == WM_END_MODAL && g_modal)
            g_modal->EndDialog(IDOK);
        if (message == WM_CARRY)
            delete reinterpret_cast<Parcel*>(wParam); // the receiver owns what it gets
        if (message == WM_DESTROY_ME)
            DestroyWindow(hwnd);
        return static_cast<LRESULT>(wParam * 2);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The window a peer thread owns: it answers WM_PROBE with three times wParam, and WM_ASK by
// sending WM_PROBE to g_askBack (whose thread is waiting for this very answer) and adding one.
std::atomic<HWND> g_askBack{nullptr};

LRESULT peerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PROBE)
        return static_cast<LRESULT>(wParam * 3);
    if (message == WM_ASK)
        return SendMessage(g_askBack, WM_PROBE, wParam, 0) + 1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A second thread with a window of its own. It runs `first` with its window, then delivers its
// messages until it is destroyed.
class PeerThread
{
public:
    explicit PeerThread(std::function<void(HWND)> first = {})
        : m_thread([this, first = std::move(first)] {
              HWND own = CreateWindowEx(0, "QueuePeerWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        nullptr, nullptr);
              m_window = own;
              if (first)
                  first(own);
              while (!m_stop) {
                  AfxPumpMessages();
                  std::this_thread::yield();
              }
              DestroyWindow(own);
          })
    {
        while (!m_window)
            std::this_thread::yield();
    }
    ~PeerThread()
    {
        m_stop = true;
        m_thread.join();
    }
    PeerThread(const PeerThread&) = delete;
    PeerThread& operator=(const PeerThread&) = delete;

    HWND window() const { return m_window; }

private:
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Ends the test program when what it guards has not finished within the bound. A deadlock cannot
// be undone from inside the threads that are stuck in it, and it must fail the test, not hang it.
class DeadlockWatchdog
{
public:
    explicit DeadlockWatchdog(const char* what)
        : m_thread([this, what] {
              std::unique_lock lock(m_mutex);
              if (!m_finished.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; })) {
                  std::fprintf(stderr, "%s has not finished after 10 s: the threads wait for each other\n",
                               what);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {}
    ~DeadlockWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        m_thread.join();
    }
    DeadlockWatchdog(const DeadlockWatchdog&) = delete;
    DeadlockWatchdog& operator=(const DeadlockWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

class MessageQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterObjectMessage(WM_CARRY);
        WNDCLASS wc{};
        wc.lpfnWndProc = &recordingProc;
        wc.lpszClassName = "QueueTestWindow";
        RegisterClass(&wc);
        WNDCLASS peer{};
        peer.lpfnWndProc = &peerProc;
        peer.lpszClassName = "QueuePeerWindow";
        RegisterClass(&peer);
    }
    void SetUp() override
    {
        g_received.clear();
        g_beforeModalLoop = nullptr;
        g_modalResult = 0;
        Parcel::alive = 0;
        m_hwnd =
            CreateWindowEx(0, "QueueTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
        AfxPumpMessages();
        EXPECT_EQ(Parcel::alive, 0);
    }
    HWND m_hwnd = nullptr;
};

TEST_F(MessageQueueTest, MessagesFromSeveralThreadsArriveInEachSendersOrderWithNothingLost)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t) {
        // The sender's number t is copied because the loop changes it; the rest is shared by
        // reference. Each message carries t in wParam and its sequence number in lParam.
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                if (!PostMessage(m_hwnd, WM_PROBE, static_cast<WPARAM>(t), i))
                    ++refused;
        });
    }
    // The owner keeps delivering while the senders post.
    while (g_received.size() < kThreads * kPerThread && refused == 0)
        AfxPumpMessages();
    // The loop above also ends on a refusal, when senders may still be posting, so they are joined
    // and the queue is pumped once more before counting.
    for (auto& s : senders)
        s.join();
    AfxPumpMessages();

    EXPECT_EQ(refused, 0);
    ASSERT_EQ(g_received.size(), static_cast<std::size_t>(kThreads * kPerThread));
    // A missing entry starts at 0, the first number each sender posts. If sender 2 delivered 0, 1,
    // 3, the 3 would fail against an expected 2, and the count would then resume at 4, so one gap
    // is reported once.
    std::map<WPARAM, LPARAM> next;
    for (const Received& r : g_received) {
        EXPECT_EQ(r.thread, std::this_thread::get_id()) << "delivered on the owning thread only";
        EXPECT_EQ(r.lParam, next[r.wParam]) << "sender " << r.wParam << " out of order";
        next[r.wParam] = r.lParam + 1;
    }
}

TEST_F(MessageQueueTest, PostingToADestroyedWindowFailsEvenWhenItsSlotIsReused)
{
    HWND dead = m_hwnd;
    ASSERT_TRUE(DestroyWindow(dead));
    // Cleared so that the error checked below must come from the failing PostMessage.
    SetLastError(0);
    EXPECT_FALSE(PostMessage(dead, WM_PROBE, 1, 2));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(IsWindow(dead));

    // A new window may take the dead one's place in the table; the old handle still names nothing.
    m_hwnd = CreateWindowEx(0, "QueueTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hwnd, dead);
    EXPECT_FALSE(PostMessage(dead, WM_PROBE, 1, 2));
    // A delivered message would have returned 2, twice its wParam, so 0 shows that the procedure
    // did not run.
    EXPECT_EQ(SendMessage(dead, WM_PROBE, 1, 2), 0);
    AfxPumpMessages();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(MessageQueueTest, ARefusedObjectStaysWithItsSender)
{
    HWND dead = m_hwnd;
    DestroyWindow(dead);
    // Ownership passes to the queue only when PostMessage succeeds; until then the raw pointer
    // belongs to the sender.
    auto* parcel = new Parcel;
    std::thread sender([&] {
        if (!PostMessage(dead, WM_CARRY, reinterpret_cast<WPARAM>(parcel), 0))
            delete parcel; // what the sender must do with a refused object
    });
    sender.join();
    EXPECT_EQ(Parcel::alive, 0);
}

TEST_F(MessageQueueTest, ObjectsQueuedForAWindowThatDiesAreDeleted)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PostMessage(m_hwnd, WM_CARRY, reinterpret_cast<WPARAM>(new Parcel), i));
    PostMessage(m_hwnd, WM_CARRY, 0, 99); // an object message may also carry nothing
    // Four messages are queued but only three carry a parcel; dropping the fourth has to cope with
    // a zero wParam.
    EXPECT_EQ(Parcel::alive, 3);
    DestroyWindow(m_hwnd);
    // Checked before the pump, so a clean-up put off until then would fail here.
    EXPECT_EQ(Parcel::alive, 0) << "dropped with the window, not at some later pump";
    AfxPumpMessages();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(MessageQueueTest, AWindowDestroyedByItsOwnHandlerDropsTheRestOfTheBatch)
{
    // The first message destroys the window while the others already sit in the batch being
    // delivered: they must be dropped (and their objects deleted), not delivered to a dead window.
    PostMessage(m_hwnd, WM_PROBE, 0, 0);
    PostMessage(m_hwnd, WM_DESTROY_ME, 0, 0);
    PostMessage(m_hwnd, WM_CARRY, reinterpret_cast<WPARAM>(new Parcel), 0);
    PostMessage(m_hwnd, WM_PROBE, 1, 0);
    AfxPumpMessages();
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_PROBE));
    EXPECT_EQ(g_received[1].message, static_cast<UINT>(WM_DESTROY_ME));
    EXPECT_EQ(Parcel::alive, 0);
    // The dropped rest of the batch must leave the count as well, not just go undelivered.
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
}

TEST_F(MessageQueueTest, SendMessageFromAnotherThreadRunsOnTheOwnerAndReturnsTheAnswer)
{
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
    // SendMessage blocks this thread until the owner delivers, so the test has to keep pumping;
    // joining straight away would wait for ever. The answer is stored before done is set, so it is
    // ready when the loop ends.
    std::thread sender([&] {
        answer = SendMessage(m_hwnd, WM_PROBE, 21, 0);
        done = true;
    });
    while (!done)
        AfxPumpMessages();
    sender.join();
    EXPECT_EQ(answer, 42);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].thread, std::this_thread::get_id());
}

TEST_F(MessageQueueTest, ASenderWaitingOnAWindowThatDiesGetsZero)
{
    // Starts at -1 so that the expected 0 can only come from SendMessage.
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendMessage(m_hwnd, WM_PROBE, 21, 0); });
    // Waits until the message is queued, otherwise the window could die before the send began. It
    // yields and does not pump, because pumping would deliver the message and answer 42.
    while (GetQueuedMessageCount() == 0)
        std::this_thread::yield();
    DestroyWindow(m_hwnd);
    // Returns only because destroying the window releases the waiting sender.
    sender.join();
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(g_received.empty());
}

// A window of another thread (a library thread's message-only window, say): this thread's sends
// run on the owner, and this thread may not change it.
TEST_F(MessageQueueTest, AnotherThreadsWindowIsReachedOnlyThroughItsOwner)
{
    std::atomic<HWND> foreign{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<bool> gone{false};
    std::thread owner([&] {
        HWND own =
            CreateWindowEx(0, "QueueTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        foreign = own;
        while (!stop) {
            AfxPumpMessages();
            std::this_thread::yield();
        }
        DestroyWindow(own);
        gone = true;
    });
    while (!foreign)
        std::this_thread::yield();

    EXPECT_EQ(SendMessage(foreign, WM_PROBE, 4, 0), 8);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].thread, owner.get_id());
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(foreign));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(foreign));

    // Once its owner has destroyed it, the handle is dead here too, whatever this thread makes.
    stop = true;
    owner.join();
    ASSERT_TRUE(gone);
    EXPECT_FALSE(IsWindow(foreign));
    HWND mine =
        CreateWindowEx(0, "QueueTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(mine, foreign.load());
    EXPECT_EQ(SendMessage(foreign, WM_PROBE, 4, 0), 0);
    EXPECT_EQ(SendMessage(mine, WM_PROBE, 4, 0), 8);
    EXPECT_EQ(g_received.size(), 2u);
    DestroyWindow(mine);
}

// Each thread waits in SendMessage for the other, and one of them must answer the other's message
// while it waits: neither delivers its queue otherwise before its own send returns.
TEST_F(MessageQueueTest, TwoThreadsSendingToEachOthersWindowsAtOnceBothGetTheirAnswers)
{
    const DeadlockWatchdog watchdog("two threads sending to each other's windows");
    std::atomic<bool> go{false};
    std::atomic<LRESULT> peerAnswer{-1};
    std::optional<LRESULT> answer;
    {
        PeerThread peer([&](HWND) {
            while (!go)
                std::this_thread::yield();
            peerAnswer = SendMessage(m_hwnd, WM_PROBE, 5, 0);
        });
        go = true;
        answer = SendMessage(peer.window(), WM_PROBE, 7, 0);
        // The peer may have answered first; its own message then waits for our next delivery.
        while (peerAnswer == -1)
            AfxPumpMessages();
    }
    EXPECT_EQ(answer, 21);
    EXPECT_EQ(peerAnswer, 10);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].wParam, 5u);
    EXPECT_EQ(g_received[0].thread, std::this_thread::get_id()) << "answered on the window's own thread";
}

// The peer's handler sends back to the thread that is waiting for it.
TEST_F(MessageQueueTest, AHandlerThatSendsBackToItsWaitingSenderGetsItsAnswer)
{
    const DeadlockWatchdog watchdog("a send answered by a send back");
    g_askBack = m_hwnd;
    LRESULT answer = -1;
    {
        PeerThread peer;
        answer = SendMessage(peer.window(), WM_ASK, 21, 0);
    }
    EXPECT_EQ(answer, 43) << "the peer's answer: ours (42) and one";
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].thread, std::this_thread::get_id());
}

// A handler that runs a modal loop: the messages queued behind it in the same batch are
// delivered inside that loop (here the loop waits for one of them to end it), and what comes
// after the loop's end waits for the loop outside.
TEST_F(MessageQueueTest, TheRestOfABatchReachesAModalLoopThatItsFirstMessageRuns)
{
    const DeadlockWatchdog watchdog("a modal loop waiting for the rest of its batch");
    PostMessage(m_hwnd, WM_RUN_MODAL, 0, 0);
    PostMessage(m_hwnd, WM_END_MODAL, 0, 0);
    PostMessage(m_hwnd, WM_PROBE, 1, 0);
    AfxPumpMessages();
    EXPECT_EQ(g_modalResult, IDOK);
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[1].message, WM_END_MODAL);
    EXPECT_TRUE(g_received[1].inModalLoop);
    EXPECT_EQ(g_received[2].message, WM_PROBE);
    EXPECT_FALSE(g_received[2].inModalLoop) << "delivered after the loop ended";
}

// Another thread sends while a handler runs a modal loop: the loop answers it (and the sender
// then ends the loop by posting).
TEST_F(MessageQueueTest, AMessageSentWhileAHandlerRunsAModalLoopIsAnsweredInsideIt)
{
    const DeadlockWatchdog watchdog("a send to a thread inside a modal loop");
    std::atomic<LRESULT> answer{-1};
    std::thread sender;
    g_beforeModalLoop = [&] {
        sender = std::thread([&] {
            answer = SendMessage(m_hwnd, WM_PROBE, 21, 0);
            PostMessage(m_hwnd, WM_END_MODAL, 0, 0);
        });
    };
    PostMessage(m_hwnd, WM_RUN_MODAL, 0, 0);
    AfxPumpMessages();
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(g_modalResult, IDOK);
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[1].message, WM_PROBE);
    EXPECT_TRUE(g_received[1].inModalLoop);
    EXPECT_EQ(g_received[1].thread, std::this_thread::get_id());
}

TEST(RegisteredMessages, NamesGetStableNumbersInTheRegisteredRange)
{
    UINT a = RegisterWindowMessage("Kiv.Test.Alpha");
    UINT b = RegisterWindowMessage("Kiv.Test.Beta");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("KIV.TEST.ALPHA"), a) << "names compare case-insensitively";
    // 0 lies outside the registered range of 0xC000 to 0xFFFF, so it can stand for failure without
    // clashing with a real message number.
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

} // namespace
