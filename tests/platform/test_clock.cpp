// Timers and sleeps through the swappable clock.

#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Drives window timers with a clock that moves only when a test advances it or sleeps, and
// compares the ticks that arrive with exact times. timerProc appends each WM_TIMER to g_ticks and
// then calls g_onTimer, through which a test acts inside the handler. The fixture installs its
// clock before it creates the window, and takes it out only after the window is destroyed and the
// queue pumped. The last test uses the real clock with the same procedure, so both kinds share the
// two globals.
struct Tick
{
    UINT_PTR id;
    DWORD at;
    bool operator==(const Tick&) const = default;
};
std::vector<Tick> g_ticks;
std::function<void(HWND, UINT_PTR)> g_onTimer;

LRESULT timerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        // The tick is recorded before the hook runs, so a hook that sleeps does not change the
        // time noted, and it already finds its own tick in the list.
        g_ticks.push_back({wParam, GetTickCount()});
        if (g_onTimer)
            g_onTimer(hwnd, wParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class VirtualClockTest : public ::testing::Test
{
protected:
    // A window class stays registered after a test ends, so it is registered once for the suite.
    static void SetUpTestSuite()
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = &timerProc;
        wc.lpszClassName = "ClockTestWindow";
        RegisterClass(&wc);
    }
    void SetUp() override
    {
        SetClock(&m_clock);
        g_ticks.clear();
        g_onTimer = nullptr;
        m_hwnd =
            CreateWindowEx(0, "ClockTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
    }
    void TearDown() override
    {
        // The hook goes first, so that nothing delivered during the cleanup can call a lambda
        // belonging to a finished test.
        g_onTimer = nullptr;
        // One test destroys the window itself.
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
        AfxPumpMessages();
        SetClock(nullptr);
    }
    // Time starts at 1000, so a timer of 100 first fires at 1100.
    VirtualClock m_clock{1000};
    HWND m_hwnd = nullptr;
};

TEST_F(VirtualClockTest, TimersFireAtTheirDueTimesInOrderAndTiesInTheOrderTheyWereSet)
{
    ASSERT_EQ(SetTimer(m_hwnd, 256, 300), 256u);
    ASSERT_EQ(SetTimer(m_hwnd, 257, 100), 257u);
    ASSERT_EQ(SetTimer(m_hwnd, 259, 450), 259u);
    m_clock.advance(900);
    // Period 100 gives nine ticks, 300 gives 1300, 1600 and 1900, and 450 gives 1450 and 1900:
    // fourteen in all. At 1900 all three are due and come as 256, 257, 259, the order they were
    // set in.
    std::vector<Tick> expected{{257, 1100}, {257, 1200}, {256, 1300}, {257, 1300}, {257, 1400},
                               {259, 1450}, {257, 1500}, {256, 1600}, {257, 1600}, {257, 1700},
                               {257, 1800}, {256, 1900}, {257, 1900}, {259, 1900}};
    EXPECT_EQ(g_ticks, expected);
    EXPECT_EQ(GetTickCount(), 1900u);
}

TEST_F(VirtualClockTest, NothingFiresUntilTheTestAdvancesTime)
{
    SetTimer(m_hwnd, 1, 100);
    AfxPumpMessages();
    EXPECT_TRUE(g_ticks.empty());
    // This stops at 1099, one short of the due time; the next step reaches 1100 exactly.
    m_clock.advance(99);
    EXPECT_TRUE(g_ticks.empty());
    m_clock.advance(1);
    EXPECT_EQ(g_ticks.size(), 1u);
}

TEST_F(VirtualClockTest, SleepsAreRecordedAndMoveTimeOnWithoutDelivering)
{
    SetTimer(m_hwnd, 7, 100);
    Sleep(150);
    Sleep(150);
    Sleep(750);
    EXPECT_EQ(m_clock.sleeps(), (std::vector<DWORD>{150, 150, 750}));
    // 1000 + 150 + 150 + 750 is 2050, so the periods ending at 1100 to 2000 have passed.
    EXPECT_EQ(GetTickCount(), 2050u);
    EXPECT_TRUE(g_ticks.empty()) << "a sleeping thread handles nothing";
    // Ten periods went by while the thread slept: one WM_TIMER waits, not ten.
    EXPECT_EQ(GetQueuedMessageCount(), 1u);
    AfxPumpMessages();
    EXPECT_EQ(g_ticks.size(), 1u);
}

TEST_F(VirtualClockTest, AHandlerThatSleepsSeesTimeMoveAndGetsOneMessageForTheMissedPeriods)
{
    SetTimer(m_hwnd, 1, 100);
    g_onTimer = [&](HWND, UINT_PTR) {
        if (g_ticks.size() == 1)
            Sleep(350); // as a handler that retries with sleeps does
    };
    // The end of the advance is fixed at 1600 and is not pushed back by the sleep. The handler
    // sleeps from 1100 to 1450, across the times 1200, 1300 and 1400.
    m_clock.advance(600);
    ASSERT_GE(g_ticks.size(), 2u);
    EXPECT_EQ(g_ticks[0].at, 1100u);
    EXPECT_EQ(g_ticks[1].at, 1450u) << "the periods missed while sleeping collapse into one message";
    EXPECT_EQ(m_clock.sleeps(), (std::vector<DWORD>{350}));
    EXPECT_EQ(GetTickCount(), 1600u);
}

TEST_F(VirtualClockTest, KillTimerAlsoTakesBackAWaitingMessage)
{
    SetTimer(m_hwnd, 1, 100);
    SetTimer(m_hwnd, 2, 100);
    Sleep(100);
    EXPECT_EQ(GetQueuedMessageCount(), 2u);
    EXPECT_TRUE(KillTimer(m_hwnd, 1));
    EXPECT_EQ(GetQueuedMessageCount(), 1u);
    AfxPumpMessages();
    EXPECT_EQ(g_ticks, (std::vector<Tick>{{2, 1100}}));
    EXPECT_FALSE(KillTimer(m_hwnd, 1)) << "already gone";
}

TEST_F(VirtualClockTest, ATimerCanKillItselfFromItsHandler)
{
    SetTimer(m_hwnd, 1, 100);
    g_onTimer = [](HWND hwnd, UINT_PTR id) { KillTimer(hwnd, id); };
    // Ten periods fit into this advance, so a single tick shows that the kill took effect at once.
    m_clock.advance(1000);
    EXPECT_EQ(g_ticks.size(), 1u);
    EXPECT_EQ(m_clock.timerCount(), 0u);
}

TEST_F(VirtualClockTest, SettingATimerAgainRestartsItsPeriod)
{
    SetTimer(m_hwnd, 1, 100);
    m_clock.advance(50);
    // Set again at 1050, the timer is next due at 1350. The old due time 1100 must bring nothing,
    // and the following one, 1650, lies beyond the end at 1450.
    SetTimer(m_hwnd, 1, 300);
    m_clock.advance(400);
    EXPECT_EQ(g_ticks, (std::vector<Tick>{{1, 1350}}));
}

TEST_F(VirtualClockTest, TimersDieWithTheirWindow)
{
    SetTimer(m_hwnd, 1, 100);
    SetTimer(m_hwnd, 2, 200);
    Sleep(200); // leaves messages waiting
    EXPECT_EQ(m_clock.timerCount(), 2u);
    DestroyWindow(m_hwnd);
    EXPECT_EQ(m_clock.timerCount(), 0u);
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
    m_clock.advance(1000);
    EXPECT_TRUE(g_ticks.empty());
    EXPECT_EQ(SetTimer(m_hwnd, 3, 100), 0u) << "no timers for a dead window";
}

TEST_F(VirtualClockTest, ATimerProcedureReceivesTheTimerInsteadOfTheWindow)
{
    // A lambda can become a plain timer procedure only if it captures nothing, so the list is
    // static, and it is cleared because it outlives the test.
    static std::vector<std::pair<UINT_PTR, DWORD>> calls;
    calls.clear();
    SetTimer(m_hwnd, 9, 100, [](HWND, UINT, UINT_PTR id, DWORD time) { calls.emplace_back(id, time); });
    m_clock.advance(200);
    EXPECT_EQ(calls, (std::vector<std::pair<UINT_PTR, DWORD>>{{9, 1100}, {9, 1200}}));
    EXPECT_TRUE(g_ticks.empty());
}

TEST(RealClock, ATimerArrivesThroughTheEventLoop)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = &timerProc;
    wc.lpszClassName = "RealClockTestWindow";
    RegisterClass(&wc);
    g_ticks.clear();
    HWND hwnd =
        CreateWindowEx(0, "RealClockTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_EQ(SetTimer(hwnd, 5, 10), 5u);
    DWORD start = GetTickCount();
    // The loop gives up after five seconds. The unsigned subtraction stays right even if the tick
    // count wraps around in between.
    while (g_ticks.empty() && GetTickCount() - start < 5000) {
        AfxPumpMessages();
        Sleep(2);
    }
    ASSERT_FALSE(g_ticks.empty());
    EXPECT_EQ(g_ticks.front().id, 5u);
    DestroyWindow(hwnd);
}

} // namespace
