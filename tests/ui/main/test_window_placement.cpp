// Keeping a saved window rectangle on the desktop: the 100 × 100 rule, centring on a window with
// its integer rounding, clipping, and reading the rectangle out of a saved placement record.

#include "main_window_test_support.h"

#include "app/Win32Error.h"
#include "platform/Wnd.h"
#include "ui/main/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::GetWindowRect(::GetDesktopWindow(), &m_desktop));
        ASSERT_GE(m_desktop.Width(), 640);
        ASSERT_GE(m_desktop.Height(), 480);
        // A window whose centre sums are odd, so that rounding shows.
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, "window", WS_POPUP, m_desktop.left + 100,
                                      m_desktop.top + 80, 301, 201, nullptr, nullptr));
        m_window.GetWindowRect(&m_windowRect);
        ASSERT_EQ(m_windowRect,
                  CRect(m_desktop.left + 100, m_desktop.top + 80, m_desktop.left + 401, m_desktop.top + 281));
    }
    void TearDown() override { m_window.DestroyWindow(); }

    // A rectangle of the given size centred on the window, cut to the desktop.
    CRect centredOnWindow(int width, int height) const
    {
        const int cx = (m_windowRect.left + m_windowRect.right) / 2;
        const int cy = (m_windowRect.top + m_windowRect.bottom) / 2;
        return CRect(cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height);
    }

    CRect m_desktop;
    CWnd m_window;
    CRect m_windowRect;
};

TEST_F(WindowPlacementTest, ARectangleThatShowsAtLeast100By100IsCutToTheDesktop)
{
    const CRect& d = m_desktop;
    struct Case
    {
        const char* what;
        CRect saved;
        CRect result;
    };
    const Case cases[] = {
        {"inside", CRect(d.left + 10, d.top + 20, d.left + 310, d.top + 220),
         CRect(d.left + 10, d.top + 20, d.left + 310, d.top + 220)},
        {"over the bottom-right corner", CRect(d.right - 150, d.bottom - 120, d.right + 50, d.bottom + 80),
         CRect(d.right - 150, d.bottom - 120, d.right, d.bottom)},
        {"exactly 100 x 100 on the desktop", CRect(d.left - 200, d.top - 200, d.left + 100, d.top + 100),
         CRect(d.left, d.top, d.left + 100, d.top + 100)},
        {"larger than the desktop", CRect(d.left - 10, d.top - 10, d.right + 10, d.bottom + 10), d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRect rect = c.saved;
        FitRectToDesktop(rect, &m_window);
        EXPECT_EQ(rect, c.result);
    }
}

TEST_F(WindowPlacementTest, ARectangleThatShowsLessIsCentredOnTheWindow)
{
    const CRect& d = m_desktop;
    const CRect cases[] = {
        CRect(d.right + 500, d.bottom + 500, d.right + 800, d.bottom + 700), // off the screen
        CRect(d.right - 99, d.top + 50, d.right + 201, d.top + 250),         // 99 wide on it
        CRect(d.left + 50, d.bottom - 99, d.left + 350, d.bottom + 101),     // 99 high on it
        CRect(d.left - 20000, d.top - 20000, d.left - 19700, d.top - 19800), // far above and left
    };
    for (const CRect& saved : cases) {
        SCOPED_TRACE(testing::Message() << saved.left << "," << saved.top);
        CRect rect = saved;
        FitRectToDesktop(rect, &m_window);
        EXPECT_EQ(rect, centredOnWindow(300, 200));
    }
}

TEST_F(WindowPlacementTest, CentringRoundsTowardZeroAndCutsToTheDesktop)
{
    // (-7 + 0) / 2 is -3, not -4: the rectangle moves by the window's centre minus -3.
    CRect rect(-7, -5, 0, 0);
    CentreRectOnWindow(rect, &m_window);
    const int cx = (m_windowRect.left + m_windowRect.right) / 2;
    const int cy = (m_windowRect.top + m_windowRect.bottom) / 2;
    EXPECT_EQ(rect, CRect(cx - 4, cy - 3, cx + 3, cy + 2));

    // A rectangle larger than the desktop, centred on a window in its corner, is cut to it.
    rect = CRect(0, 0, m_desktop.Width() * 2, m_desktop.Height() * 2);
    CentreRectOnWindow(rect, &m_window);
    CRect expected = centredOnWindow(m_desktop.Width() * 2, m_desktop.Height() * 2);
    expected.IntersectRect(expected, m_desktop);
    EXPECT_EQ(rect, expected);
}

TEST_F(WindowPlacementTest, RectanglesAtTheEndsOfTheIntegerRangeAreCentredWithoutOverflow)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case
    {
        const char* what;
        CRect saved;
        CRect centred; // by CentreRectOnWindow
        CRect fitted;  // by FitRectToDesktop
    };
    const Case cases[] = {
        {"the whole range", CRect(kMin, kMin, kMax, kMax), m_desktop, m_desktop},
        {"at the low end", CRect(kMin, kMin, kMin + 300, kMin + 200), centredOnWindow(300, 200),
         centredOnWindow(300, 200)},
        {"at the high end", CRect(kMax - 300, kMax - 200, kMax, kMax), centredOnWindow(300, 200),
         centredOnWindow(300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRect rect = c.saved;
        CentreRectOnWindow(rect, &m_window);
        EXPECT_EQ(rect, c.centred);
        rect = c.saved;
        FitRectToDesktop(rect, &m_window);
        EXPECT_EQ(rect, c.fitted);
    }
}

TEST_F(WindowPlacementTest, WithoutAWindowTheDesktopIsTheCentre)
{
    CRect rect(0, 0, 200, 100);
    CentreRectOnWindow(rect, nullptr);
    const int cx = (m_desktop.left + m_desktop.right) / 2;
    const int cy = (m_desktop.top + m_desktop.bottom) / 2;
    EXPECT_EQ(rect, CRect(cx - 100, cy - 50, cx + 100, cy + 50));

    CRect offScreen(m_desktop.right + 10, 0, m_desktop.right + 210, 100);
    FitRectToDesktop(offScreen, nullptr);
    EXPECT_EQ(offScreen, rect);
}

TEST_F(WindowPlacementTest, ADeadWindowRaisesTheWin32Error)
{
    CWnd gone;
    ASSERT_TRUE(gone.CreateEx(0, nullptr, "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND handle = gone.m_hWnd;
    gone.DestroyWindow();
    gone.m_hWnd = handle; // the handle as a stale pointer would still hold it
    CRect rect(m_desktop.right + 10, 0, m_desktop.right + 210, 100);
    EXPECT_THROW(FitRectToDesktop(rect, &gone), vekutils::win32_error);
    gone.m_hWnd = nullptr;
}

TEST(PlacementRecord, TheNormalRectangleIsBytes28To43AndShortRecordsHoldNone)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.ptMaxPosition = {-8, -8};
    placement.rcNormalPosition = {-300, 20, -10, 420};
    std::vector<BYTE> bytes(sizeof placement);
    std::memcpy(bytes.data(), &placement, sizeof placement);

    const auto rect = normalRectOfPlacement(bytes.data(), bytes.size());
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, CRect(-300, 20, -10, 420));

    bytes.push_back(0xFF); // longer is fine
    EXPECT_TRUE(normalRectOfPlacement(bytes.data(), bytes.size()));
    EXPECT_FALSE(normalRectOfPlacement(bytes.data(), 43));
    EXPECT_FALSE(normalRectOfPlacement(bytes.data(), 0));
    EXPECT_FALSE(normalRectOfPlacement(nullptr, 44));
}

TEST(PlacementRecord, ARectangleNoWindowCouldHaveHadIsNone)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const RECT cases[] = {
        {100, 100, 100, 100},             // empty
        {100, 100, 400, 100},             // no height
        {400, 100, 100, 300},             // inverted
        {kMin, kMin, kMax, kMax},         // the whole integer range
        {kMax - 300, 0, kMax, 200},       // beyond the window system's coordinates
        {-40000, -40000, -39700, -39800}, // likewise, below
    };
    for (const RECT& normal : cases) {
        SCOPED_TRACE(testing::Message()
                     << normal.left << "," << normal.top << "," << normal.right << "," << normal.bottom);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        placement.rcNormalPosition = normal;
        EXPECT_FALSE(normalRectOfPlacement(reinterpret_cast<const BYTE*>(&placement), sizeof placement));
    }
}

} // namespace
