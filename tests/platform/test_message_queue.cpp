// The posted-message queue: order, delivery from other threads, dead windows, carried objects.

#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/Object.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_PROBE = WM_USER + 1;
constexpr UINT WM_CARRY = WM_USER + 2;
constexpr UINT WM_DESTROY_ME = WM_USER + 3;

struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
};
std::vector<Received> g_received;

// A carried object that counts how many of its kind are alive.
class Parcel : public CObject
{
public:
    Parcel() { ++alive; }
    ~Parcel() override { --alive; }
    static inline std::atomic<int> alive{0};
};

LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER) {
        g_received.push_back({message, wParam, lParam, std::this_thread::get_id()});
        if (message == WM_CARRY)
            delete reinterpret_cast<Parcel*>(wParam); // the receiver owns what it gets
        if (message == WM_DESTROY_ME)
            DestroyWindow(hwnd);
        return static_cast<LRESULT>(wParam * 2);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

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
    }
    void SetUp() override
    {
        g_received.clear();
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
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                if (!PostMessage(m_hwnd, WM_PROBE, static_cast<WPARAM>(t), i))
                    ++refused;
        });
    }
    // The owner keeps delivering while the senders post.
    while (g_received.size() < kThreads * kPerThread && refused == 0)
        AfxPumpMessages();
    for (auto& s : senders)
        s.join();
    AfxPumpMessages();

    EXPECT_EQ(refused, 0);
    ASSERT_EQ(g_received.size(), static_cast<std::size_t>(kThreads * kPerThread));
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
    SetLastError(0);
    EXPECT_FALSE(PostMessage(dead, WM_PROBE, 1, 2));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(IsWindow(dead));

    // A new window may take the dead one's place in the table; the old handle still names nothing.
    m_hwnd = CreateWindowEx(0, "QueueTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hwnd, dead);
    EXPECT_FALSE(PostMessage(dead, WM_PROBE, 1, 2));
    EXPECT_EQ(SendMessage(dead, WM_PROBE, 1, 2), 0);
    AfxPumpMessages();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(MessageQueueTest, ARefusedObjectStaysWithItsSender)
{
    HWND dead = m_hwnd;
    DestroyWindow(dead);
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
    EXPECT_EQ(Parcel::alive, 3);
    DestroyWindow(m_hwnd);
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
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
}

TEST_F(MessageQueueTest, SendMessageFromAnotherThreadRunsOnTheOwnerAndReturnsTheAnswer)
{
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> done{false};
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
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendMessage(m_hwnd, WM_PROBE, 21, 0); });
    while (GetQueuedMessageCount() == 0)
        std::this_thread::yield();
    DestroyWindow(m_hwnd);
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

TEST(RegisteredMessages, NamesGetStableNumbersInTheRegisteredRange)
{
    UINT a = RegisterWindowMessage("Kiv.Test.Alpha");
    UINT b = RegisterWindowMessage("Kiv.Test.Beta");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("KIV.TEST.ALPHA"), a) << "names compare case-insensitively";
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

} // namespace
