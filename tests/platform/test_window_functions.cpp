// The Win32 window functions on handles: relations, state, text, geometry, placement, painting.

#include "platform/Controls.h"
#include "platform/LastError.h"
#include "platform/ListViewApi.h"
#include "platform/RectApi.h"
#include "platform/TestInput.h"
#include "platform/WindowPlacementSeam.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh top-level window and a helper for adding children to it. Tests that
// attach a CWnd to m_top detach it before they return, because the window itself lasts until
// TearDown.
class WindowFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created without WS_VISIBLE, so each test starts with a hidden window and shows it when
        // it needs to. WS_THICKFRAME makes it resizable, which the size grip test depends on.
        m_top = CreateWindowEx(0, "KivWidget", "top", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 40,
                               50, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_top, nullptr);
    }
    void TearDown() override
    {
        // Guarded so that a test may destroy the window itself.
        if (IsWindow(m_top))
            DestroyWindow(m_top);
        // Delivers what is still queued, so that leftover messages do not run in the middle of the
        // next test.
        AfxPumpMessages();
    }
    // The identifier also sets the position: x is 5 * id, y is 20 and the size is 30 by 10. So
    // child(2) covers (10, 20) to (40, 30), and the batch tests check against such numbers.
    HWND child(int id, const char* cls = "Static", DWORD style = WS_VISIBLE)
    {
        // For a child window the menu argument carries the control identifier, hence the cast from
        // integer to HMENU.
        return CreateWindowEx(0, cls, "", WS_CHILD | style, 5 * id, 20, 30, 10, m_top,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }
    HWND m_top = nullptr;
};

TEST_F(WindowFunctionsTest, ChildrenAreFoundByIdentifierAndListedInCreationOrder)
{
    // The identifiers are deliberately not in creation order, so a list sorted by identifier would
    // fail the sibling checks below.
    HWND a = child(3), b = child(1), c = child(2);
    EXPECT_EQ(GetDlgItem(m_top, 1), b);
    EXPECT_EQ(GetDlgItem(m_top, 9), nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), 2);
    EXPECT_EQ(GetParent(a), m_top);
    EXPECT_TRUE(IsChild(m_top, c));
    EXPECT_EQ(GetWindow(m_top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetClassNameText(a), "Static");
    // Removing the middle child must join its neighbours: a is now followed directly by c.
    DestroyWindow(b);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
}

TEST_F(WindowFunctionsTest, DestroyingAParentDestroysItsChildrenInTheWin32Order)
{
    // Static because the window procedure below is a lambda without captures, the only kind that
    // converts to a plain function pointer. It is cleared because it would keep its entries if the
    // test ran again in the same process.
    static std::vector<std::string> order;
    order.clear();
    WNDCLASS wc{};
    wc.lpszClassName = "OrderWindow";
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY || message == WM_NCDESTROY) {
            EXPECT_TRUE(IsWindow(hwnd)) << "valid during its last messages";
            // The control identifier names the window in the log: 0 for the parent, which has
            // none, then 1 for the child and 2 for the grandchild.
            order.push_back(std::string(message == WM_DESTROY ? "destroy " : "ncdestroy ") +
                            std::to_string(GetDlgCtrlID(hwnd)));
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    RegisterClass(&wc);
    HWND parent =
        CreateWindowEx(0, "OrderWindow", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND kid = CreateWindowEx(0, "OrderWindow", "", WS_CHILD, 0, 0, 5, 5, parent, reinterpret_cast<HMENU>(1),
                              nullptr, nullptr);
    HWND grandchild = CreateWindowEx(0, "OrderWindow", "", WS_CHILD, 0, 0, 5, 5, kid,
                                     reinterpret_cast<HMENU>(2), nullptr, nullptr);
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY travels from the parent down while the children still exist; WM_NCDESTROY comes
    // back from the innermost window up, so a parent hears it only once its children are gone.
    EXPECT_EQ(order, (std::vector<std::string>{"destroy 0", "destroy 1", "destroy 2", "ncdestroy 2",
                                               "ncdestroy 1", "ncdestroy 0"}));
    EXPECT_FALSE(IsWindow(kid));
    EXPECT_FALSE(IsWindow(grandchild));
    // Cleared first, so the error read below can only come from the failing DestroyWindow call.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowFunctionsTest, AProcedureThatDestroysItsWindowFindsNothingOfItAfterwards)
{
    // The procedure before the list view's destroys the window in the middle of a message and
    // then calls on: the list must answer as for any window that has gone, not from its freed
    // record.
    static WNDPROC listProc = nullptr;
    HWND list = child(7, WC_LISTVIEW, WS_VISIBLE | LVS_REPORT);
    ASSERT_NE(list, nullptr);
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("row");
    for (int row = 0; row < 3; ++row) {
        item.iItem = row;
        ASSERT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), row);
    }
    // SetWindowLongPtr returns the procedure it replaces, which the new one needs for passing
    // messages on. The unary plus turns the lambda into a function pointer, since reinterpret_cast
    // cannot take the lambda object itself.
    listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        list, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_APP) {
                DestroyWindow(hwnd);
                // hwnd is already dead here, yet the list's own procedure is entered with it. It
                // has to answer 0 instead of the 3 rows it held.
                return CallWindowProc(listProc, hwnd, LVM_GETITEMCOUNT, 0, 0);
            }
            return CallWindowProc(listProc, hwnd, message, wParam, lParam);
        })));
    ASSERT_NE(listProc, nullptr);
    // Proves that the new procedure forwards properly and that the count is 3 while the list
    // lives, so the 0 that follows really comes from the destruction.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, WM_APP, 0, 0), 0);
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(WindowFunctionsTest, VisibilityAndEnabledStateReportWhatTheyWereBefore)
{
    HWND label = child(1, "Static", 0);
    EXPECT_FALSE(IsWindowVisible(m_top));
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // FALSE for the first call, TRUE for the second.
    EXPECT_FALSE(ShowWindow(m_top, SW_SHOWNORMAL));
    EXPECT_TRUE(ShowWindow(m_top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(m_top));
    EXPECT_FALSE(IsWindowVisible(label)) << "created without WS_VISIBLE";
    ShowWindow(label, SW_SHOW);
    // The style bit is the window's own state, while IsWindowVisible also needs every ancestor to
    // be visible. The checks after hiding the parent show the two disagreeing.
    EXPECT_TRUE(GetWindowLongPtr(label, GWL_STYLE) & WS_VISIBLE);
    ShowWindow(m_top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(label)) << "a child of a hidden window is not visible";
    EXPECT_TRUE(GetWindowLongPtr(label, GWL_STYLE) & WS_VISIBLE) << "though its own style still says so";

    // EnableWindow returns whether the window was disabled before. The label starts enabled, so
    // the three calls give FALSE, then TRUE, then TRUE.
    EXPECT_FALSE(EnableWindow(label, FALSE));
    EXPECT_TRUE(EnableWindow(label, FALSE));
    EXPECT_TRUE(EnableWindow(label, TRUE));
    EXPECT_TRUE(IsWindowEnabled(label));
}

// The main window, hidden while its modal box stays open (so disabled), is brought back: the box
// stays above it and takes the activation, whichever way the main window comes back. An enabled
// owner (a modeless box, or a modal one that is ending) keeps the activation.
TEST_F(WindowFunctionsTest, ABroughtBackOwnerLeavesTheActivationToItsOwnedWindow)
{
    struct Case
    {
        const char* how;
        bool boxVisible;
        bool boxEnabled;
        bool nestedBox; // the box has a message box of its own open
        // The default stands for a modal box, whose owner is disabled; just the modeless case sets
        // it to true.
        bool ownerEnabled = false;
    };
    const Case cases[] = {
        {"modal box", true, true, false},          {"modal box under its own message box", true, true, true},
        {"hidden box", false, true, false},        {"disabled box", true, false, false},
        {"modeless box", true, true, false, true},
    };
    for (const Case& c : cases) {
        // Each case runs both ways of bringing the owner back, so the five cases make ten rounds.
        for (bool foreground : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (foreground ? ", SetForegroundWindow" : ", ShowWindow"));
            ShowWindow(m_top, SW_SHOW);
            HWND box = CreateWindowEx(0, "KivWidget", "box", WS_POPUP | WS_CAPTION, 60, 70, 120, 80, m_top,
                                      nullptr, nullptr, nullptr);
            ASSERT_NE(box, nullptr);
            HWND message = nullptr;
            // No modal loop runs here, so the disabling that a modal box does to its owner is done
            // by hand.
            EnableWindow(m_top, c.ownerEnabled ? TRUE : FALSE);
            if (c.boxVisible)
                ShowWindow(box, SW_SHOW);
            if (c.nestedBox) {
                message = CreateWindowEx(0, "KivWidget", "message", WS_POPUP | WS_CAPTION, 70, 80, 60, 40,
                                         box, nullptr, nullptr, nullptr);
                // The inner message box disables the box in turn, which leaves the message window
                // as the one enabled window of the chain.
                EnableWindow(box, FALSE);
                ShowWindow(message, SW_SHOW);
            }
            if (!c.boxEnabled)
                EnableWindow(box, FALSE);
            ShowWindow(m_top, SW_HIDE);
            AfxPumpMessages();

            if (foreground) {
                // SW_SHOWNA shows without activating, so in this branch the activation comes from
                // SetForegroundWindow alone. In the other branch SW_SHOW does both.
                ShowWindow(m_top, SW_SHOWNA);
                SetForegroundWindow(m_top);
            } else {
                ShowWindow(m_top, SW_SHOW);
            }
            AfxPumpMessages();
            // The innermost message window wins if there is one. Otherwise the box gets the
            // activation only if it is visible and enabled and its owner is disabled; a hidden
            // box, a disabled box and a modeless box all leave it with m_top.
            HWND expected =
                c.nestedBox ? message : (c.boxVisible && c.boxEnabled && !c.ownerEnabled ? box : m_top);
            EXPECT_EQ(GetActiveWindow(), expected);
            EXPECT_EQ(IsWindowVisible(box), c.boxVisible ? TRUE : FALSE) << "a hidden box is not shown";

            // The message window is owned by the box and goes with it. The owner is then enabled
            // again, so that the next round starts from the same state.
            DestroyWindow(box);
            EnableWindow(m_top, TRUE);
            AfxPumpMessages();
        }
    }
}

TEST_F(WindowFunctionsTest, TextGoesThroughTheWindowProcedure)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(m_top));
    EXPECT_TRUE(SetWindowText(m_top, "Kiv – Zustand")); // UTF-8 in and out
    EXPECT_EQ(GetWindowTextString(m_top), "Kiv – Zustand");
    char small[7];
    // The dash takes three bytes in UTF-8. After the four bytes of "Kiv " it would fill all 7 and
    // leave no room for the terminating zero, so the copy stops at 4.
    EXPECT_EQ(GetWindowText(m_top, small, sizeof small), 4) << "never cut inside a character";
    EXPECT_STREQ(small, "Kiv ");
    // The length counts bytes, not characters: 15 for these 13 characters.
    EXPECT_EQ(GetWindowTextLength(m_top), static_cast<int>(std::string("Kiv – Zustand").size()));
    // The wrapper is a local object while the window lives on until TearDown, so the two are
    // separated while both still exist.
    wnd.UnsubclassWindow();
    SetDlgItemInt(m_top, 1, 5, TRUE); // no such item
    HWND edit = child(4, "Edit");
    // The identifier 4 belongs to the edit created just above. The last argument asks for signed
    // treatment, without which the cast value would be a large positive number.
    SetDlgItemInt(m_top, 4, static_cast<UINT>(-42), TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(m_top, 4, &ok, TRUE)), -42);
    EXPECT_TRUE(ok);
    SetWindowText(edit, "12x");
    // Digits followed by other text count as a failed conversion. Just the flag tells, so the
    // returned number is not looked at.
    GetDlgItemInt(m_top, 4, &ok, TRUE);
    EXPECT_FALSE(ok);
}

TEST_F(WindowFunctionsTest, GeometryOfChildrenIsInTheParentsClientCoordinates)
{
    HWND label = child(2);
    ASSERT_TRUE(MoveWindow(label, 15, 25, 60, 30, TRUE));
    CRect client;
    GetClientRect(label, &client);
    EXPECT_EQ(client, CRect(0, 0, 60, 30));
    CRect onScreen;
    GetWindowRect(label, &onScreen);
    POINT origin{0, 0};
    // The expected rectangle starts from the client origin, not from the window's corner, as a
    // frame may lie between them. The far edges are 15 + 60 = 75 and 25 + 30 = 55.
    ClientToScreen(m_top, &origin);
    EXPECT_EQ(onScreen, CRect(origin.x + 15, origin.y + 25, origin.x + 75, origin.y + 55));
    POINT p{onScreen.left, onScreen.top};
    ScreenToClient(m_top, &p);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, 25);
    POINT mapped{1, 1};
    // The label's client area starts at (15, 25) in its parent, so (1, 1) becomes (16, 26).
    MapWindowPoints(label, m_top, &mapped, 1);
    EXPECT_EQ(mapped.x, 16);
    EXPECT_EQ(mapped.y, 26);
}

TEST_F(WindowFunctionsTest, TheDesktopWindowSpansTheVirtualScreen)
{
    HWND desktop = GetDesktopWindow();
    EXPECT_TRUE(IsWindow(desktop));
    EXPECT_EQ(GetDesktopWindow(), desktop);
    CRect r;
    ASSERT_TRUE(GetWindowRect(desktop, &r));
    EXPECT_GT(r.Width(), 0);
    EXPECT_GT(r.Height(), 0);
    // The desktop window can be looked at like other windows, but a program must not be able to
    // destroy it.
    EXPECT_FALSE(DestroyWindow(desktop));
}

TEST_F(WindowFunctionsTest, APlacementRoundTripsThroughItsFortyFourBytes)
{
    ShowWindow(m_top, SW_SHOWNORMAL);
    MoveWindow(m_top, 60, 70, 320, 240, TRUE);
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(m_top, &wp));
    EXPECT_EQ(wp.length, 44u);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    CRect normal(wp.rcNormalPosition);
    CRect now;
    GetWindowRect(m_top, &now);
    EXPECT_EQ(normal, now) << "the same coordinates that MoveWindow takes";

    BYTE stored[44];
    // Stops the build if the structure ever differs from 44 bytes, because the two memcpy calls
    // rely on equal sizes.
    static_assert(sizeof stored == sizeof wp);
    std::memcpy(stored, &wp, sizeof wp);
    // Moves the window away first, so a SetWindowPlacement that did nothing would be noticed.
    MoveWindow(m_top, 0, 0, 100, 100, TRUE);
    WINDOWPLACEMENT back{};
    std::memcpy(&back, stored, sizeof back);
    ASSERT_TRUE(SetWindowPlacement(m_top, &back));
    GetWindowRect(m_top, &now);
    EXPECT_EQ(now, normal);

    ShowWindow(m_top, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(m_top));
    GetWindowPlacement(m_top, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(CRect(wp.rcNormalPosition), normal) << "the normal rectangle survives minimising";
    ShowWindow(m_top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(m_top));
    ShowWindow(m_top, SW_HIDE);
    GetWindowPlacement(m_top, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL)) << "hidden windows report SW_SHOWNORMAL";
}

// On Wayland the compositor places top-level windows and Qt's idea of their position is no place
// on the screen: a placement saved and restored there must keep the size and nothing else.
TEST_F(WindowFunctionsTest, WhereTheDesktopPlacesTopLevelWindowsAPlacementIsTheirSizeAlone)
{
    // Overrides the platform's own answer to whether top-level windows can be positioned, so the
    // test does not need such a desktop. The override is not tied to this window and has to be
    // taken back.
    WindowPlacementSeam::setTopLevelsPlaceable(false);
    ShowWindow(m_top, SW_SHOWNORMAL);
    MoveWindow(m_top, 60, 70, 320, 240, TRUE);
    CRect desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(m_top, &wp));
    // The position reported is the desktop's upper left corner, not the 60, 70 asked for; the size
    // of 320 by 240 is real.
    EXPECT_EQ(CRect(wp.rcNormalPosition),
              CRect(desktop.left, desktop.top, desktop.left + 320, desktop.top + 240));

    MoveWindow(m_top, 90, 100, 100, 100, TRUE);
    // Each round restores what the previous round saved, so even a small error in size or position
    // would add up over the three.
    for (int restart = 0; restart < 3; ++restart) {
        ASSERT_TRUE(SetWindowPlacement(m_top, &wp));
        ASSERT_TRUE(GetWindowPlacement(m_top, &wp));
    }
    CRect now;
    GetWindowRect(m_top, &now);
    // An empty optional ends the override, so that later tests see the platform's real behaviour.
    WindowPlacementSeam::setTopLevelsPlaceable(std::nullopt);
    // The position is that of the last MoveWindow and the size that of the placement: 90 + 320 =
    // 410 and 100 + 240 = 340.
    EXPECT_EQ(now, CRect(90, 100, 410, 340)) << "the size comes back, the window stays where it is";
}

TEST_F(WindowFunctionsTest, TheUpdateRegionGrowsWithInvalidationAndEmptiesWithValidation)
{
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(m_top, &r, FALSE));
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(m_top, &a, TRUE);
    InvalidateRect(m_top, &b, TRUE);
    ASSERT_TRUE(GetUpdateRect(m_top, &r, FALSE));
    // The answer is the rectangle round both invalid areas: the smallest left and top, 10 and 5,
    // and the largest right and bottom, 40 and 20.
    EXPECT_EQ(CRect(r), CRect(10, 5, 40, 20));
    // The same area as a, so b is what remains invalid.
    RECT part{10, 10, 20, 20};
    ValidateRect(m_top, &part);
    EXPECT_TRUE(GetUpdateRect(m_top, nullptr, FALSE)) << "validating part of it leaves the rest";
    // A null rectangle means the whole client area, which empties the region.
    ValidateRect(m_top, nullptr);
    EXPECT_FALSE(GetUpdateRect(m_top, nullptr, FALSE));
}

// The window manager's minimise: the procedure decides what it means.
class CHidesOnMinimise : public CWnd
{
public:
    bool hide = true;
    int minimiseRequests = 0;
    void OnSysCommand(UINT id, LPARAM lParam)
    {
        // The low four bits of the command are reserved for the system's own use, so they are
        // masked off before comparing. The request is counted whether or not it is then passed on.
        if ((id & 0xFFF0) == SC_MINIMIZE)
            ++minimiseRequests;
        if (hide && (id & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(SW_HIDE);
            // Returning without calling the base class is what prevents the minimising; the window
            // is merely hidden.
            return;
        }
        CWnd::OnSysCommand(id, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHidesOnMinimise, CWnd)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

TEST_F(WindowFunctionsTest, MinimisingIsAskedForAsScMinimize)
{
    CHidesOnMinimise wnd;
    // From here on, messages to m_top reach the handlers of wnd, so a request sent to the plain
    // handle is counted in the object.
    ASSERT_TRUE(wnd.SubclassWindow(m_top));
    wnd.ShowWindow(SW_SHOWNORMAL);
    SendMinimizeRequest(m_top);
    AfxPumpMessages();
    EXPECT_EQ(wnd.minimiseRequests, 1) << "once, however the window system echoes it";
    EXPECT_FALSE(wnd.IsWindowVisible());
    EXPECT_FALSE(wnd.IsIconic()) << "shown again later, it comes back normal";

    wnd.hide = false;
    wnd.ShowWindow(SW_SHOWNORMAL);
    SendMinimizeRequest(m_top);
    // The count runs on from the first half of the test: one request then and one now.
    EXPECT_EQ(wnd.minimiseRequests, 2);
    EXPECT_TRUE(wnd.IsIconic()) << "passed on, the window stays minimised";
    wnd.UnsubclassWindow();
}

class CMinimumSize : public CWnd
{
public:
    // Sets just the minimum size and leaves the other limits as they arrive.
    void OnGetMinMaxInfo(MINMAXINFO* info) { info->ptMinTrackSize = POINT{250, 150}; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMinimumSize, CWnd)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST_F(WindowFunctionsTest, TheMinimumTrackingSizeComesFromWmGetMinMaxInfo)
{
    CMinimumSize wnd;
    ASSERT_TRUE(wnd.SubclassWindow(m_top));
    wnd.ShowWindow(SW_SHOWNORMAL);
    wnd.MoveWindow(10, 10, 100, 100);
    CRect r;
    wnd.GetWindowRect(&r);
    // The request was for 100 by 100, so anything below 250 by 150 would mean that MoveWindow
    // never asked the window for its limits.
    EXPECT_GE(r.Width(), 250);
    EXPECT_GE(r.Height(), 150);
    wnd.MoveWindow(10, 10, 400, 300);
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 400) << "larger sizes are left alone";
    wnd.UnsubclassWindow();
}

TEST_F(WindowFunctionsTest, DraggingTheSizeGripResizesWithinTheMinimumTrackingSize)
{
    CMinimumSize wnd;
    ASSERT_TRUE(wnd.SubclassWindow(m_top));
    wnd.ShowWindow(SW_SHOWNORMAL);
    // The grip is a square in the lower right corner of the client area, as wide as a scroll bar.
    // It must be wider than 2 because the first two cases press 2 pixels in from the corner.
    const int grip = GetSystemMetrics(SM_CXVSCROLL);
    ASSERT_GT(grip, 2);
    struct Case
    {
        const char* what;
        POINT from; // relative to the lower right corner of the client area
        POINT by;
        LONG width, height;
    };
    // The size of 300 by 200 plus the drag gives the expected size: 60 and 40 more make 360 by
    // 240, while 300 less each way is held at 250 by 150. An offset of -grip still hits the grip;
    // one pixel further left misses it.
    const Case cases[] = {
        {"grows by the drag", {-2, -2}, {60, 40}, 360, 240},
        {"shrinks to the minimum and no further", {-2, -2}, {-300, -300}, 250, 150},
        {"the grip's far corner", {-grip, -grip}, {30, 20}, 330, 220},
        {"a press beside the grip moves nothing", {-grip - 1, -2}, {60, 40}, 300, 200},
        {"a press in the middle moves nothing", {-150, -100}, {60, 40}, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the starting size, as the previous case may have changed it.
        wnd.MoveWindow(10, 10, 300, 200);
        CRect client;
        wnd.GetClientRect(&client);
        // Starting points are given from the lower right corner, so they are turned into client
        // coordinates here for the drag.
        const POINT from{client.right + c.from.x, client.bottom + c.from.y};
        ASSERT_TRUE(SendMouseDrag(m_top, from, POINT{from.x + c.by.x, from.y + c.by.y}));
        CRect r;
        wnd.GetWindowRect(&r);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
        EXPECT_EQ(r.TopLeft(), CPoint(10, 10)) << "the upper left corner stays";
    }
    wnd.UnsubclassWindow();
}

TEST_F(WindowFunctionsTest, AWindowOfFixedSizeHasNoGripToDrag)
{
    // The same kind of window as m_top but without WS_THICKFRAME, which is what makes its size
    // fixed.
    HWND fixed = CreateWindowEx(0, "KivWidget", "fixed", WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 50, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    ShowWindow(fixed, SW_SHOWNORMAL);
    CRect before;
    GetWindowRect(fixed, &before);
    ASSERT_TRUE(SendMouseDrag(fixed, POINT{before.Width() - 2, before.Height() - 2},
                              POINT{before.Width() + 50, before.Height() + 50}));
    CRect r;
    GetWindowRect(fixed, &r);
    EXPECT_EQ(r, before);
    DestroyWindow(fixed);
}

// A window that has not been framed yet counts the frame that the window system gave the windows
// before it, so that arithmetic on its window rectangle before it shows (as dialogs do while they
// open) keeps its client size.
TEST_F(WindowFunctionsTest, AWindowNotFramedYetCountsTheFrameOfThoseBefore)
{
    ShowWindow(m_top, SW_SHOWNORMAL);
    AfxPumpMessages();
    CRect framed, framedClient;
    GetWindowRect(m_top, &framed);
    GetClientRect(m_top, &framedClient);
    // What the window rectangle has beyond the client area is the frame. It is measured on a
    // window that has been shown and has had its messages delivered, so that the window system
    // could frame it.
    const int frameWidth = framed.Width() - framedClient.Width();
    const int frameHeight = framed.Height() - framedClient.Height();
    // Without a frame the comparisons below would hold even if none were counted, so they would
    // prove nothing.
    if (frameWidth == 0 && frameHeight == 0) {
        GTEST_SKIP() << "this window system frames nothing";
    }

    HWND next = CreateWindowEx(0, "KivWidget", "next", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
    CRect window, client;
    // This window has not been shown yet, so its frame can only be the one learned from m_top.
    GetWindowRect(next, &window);
    GetClientRect(next, &client);
    EXPECT_EQ(window.Width(), client.Width() + frameWidth);
    EXPECT_EQ(window.Height(), client.Height() + frameHeight);

    // The new width is worked out from the window rectangle, frame included. If the frame counted
    // now differed from the one the window gets when shown, the client area would not end up
    // exactly 30 wider and equally high.
    MoveWindow(next, window.left, window.top, window.Width() + 30, window.Height(), TRUE); // wider only
    ShowWindow(next, SW_SHOWNORMAL);
    AfxPumpMessages();
    CRect shownClient;
    GetClientRect(next, &shownClient);
    EXPECT_EQ(shownClient.Width(), client.Width() + 30);
    EXPECT_EQ(shownClient.Height(), client.Height()) << "the height it had";
    DestroyWindow(next);
}

TEST_F(WindowFunctionsTest, ADeferredBatchMovesItsWindowsOnlyWhenItEnds)
{
    HWND a = child(1), b = child(2);
    HDWP batch = BeginDeferWindowPos(2);
    ASSERT_NE(batch, nullptr);
    // Each call returns the handle to use from then on, which may differ from the one passed in,
    // and null when it fails. The result therefore replaces batch and is checked each time.
    batch = DeferWindowPos(batch, a, nullptr, 100, 110, 40, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(batch, nullptr);
    // SWP_NOMOVE makes the 0, 0 meaningless: b stays at (10, 20) and only takes the size 70 by 30,
    // which gives (10, 20) to (80, 50).
    batch = DeferWindowPos(batch, b, nullptr, 0, 0, 70, 30, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_NE(batch, nullptr);
    // Converts a window rectangle to the parent's client coordinates. It treats the RECT as two
    // points in a row, left with top and right with bottom, which the layout of the structure
    // allows.
    auto placeOf = [&](HWND w) {
        CRect r;
        GetWindowRect(w, &r);
        ScreenToClient(m_top, reinterpret_cast<POINT*>(&r.left));
        ScreenToClient(m_top, reinterpret_cast<POINT*>(&r.right));
        return r;
    };
    EXPECT_EQ(placeOf(a), CRect(5, 20, 35, 30)) << "nothing moves before the end";
    ASSERT_TRUE(EndDeferWindowPos(batch));
    EXPECT_EQ(placeOf(a), CRect(100, 110, 140, 130));
    EXPECT_EQ(placeOf(b), CRect(10, 20, 80, 50));
    SetLastError(0);
    // Ending the batch used up its handle, so a second end must fail and must not move anything
    // again.
    EXPECT_FALSE(EndDeferWindowPos(batch)) << "a batch ends once";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(WindowFunctionsTest, ARefusedWindowFreesTheWholeBatch)
{
    HWND a = child(1);
    HWND other =
        CreateWindowEx(0, "KivWidget", "other", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // A child like a, but under another window. A batch takes only windows that share one parent,
    // and a has already set that parent to m_top.
    HWND foreignChild =
        CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 5, 5, other, nullptr, nullptr, nullptr);
    HWND dead = child(3);
    DestroyWindow(dead);
    struct Case
    {
        const char* what;
        HWND window;
        DWORD error;
    };
    const Case cases[] = {
        {"a destroyed window", dead, ERROR_INVALID_WINDOW_HANDLE},
        {"a child of another parent", foreignChild, ERROR_INVALID_PARAMETER},
        {"a top-level window", other, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new batch, because a refusal frees the old one. The move of a is
        // accepted first, so there is something pending that the refusal has to throw away.
        HDWP batch = DeferWindowPos(BeginDeferWindowPos(2), a, nullptr, 90, 90, 10, 10, SWP_NOZORDER);
        ASSERT_NE(batch, nullptr);
        SetLastError(0);
        EXPECT_EQ(DeferWindowPos(batch, c.window, nullptr, 0, 0, 10, 10, SWP_NOZORDER), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(EndDeferWindowPos(batch)) << "the batch is gone";
        CRect r;
        GetWindowRect(a, &r);
        ScreenToClient(m_top, reinterpret_cast<POINT*>(&r.left));
        // The pending move to 90, 90 was dropped, so a is still where child(1) put it: 5 * 1 = 5
        // across and 20 down.
        EXPECT_EQ(r.TopLeft(), CPoint(5, 20)) << "and nothing of it was applied";
    }
    DestroyWindow(other);
}

TEST(SystemMetrics, ScreenAndScrollBarSizes)
{
    CRect desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop.Width()) << "one screen: the desktop";
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), desktop.Height());
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_GT(bar, 0);
    // Widths and heights of both kinds of scroll bar are the same number here, so code may use one
    // for another.
    for (int index : {SM_CYHSCROLL, SM_CYVSCROLL, SM_CXHSCROLL})
        EXPECT_EQ(GetSystemMetrics(index), bar) << index;
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(9999), 0) << "an index it does not know";
}

TEST(WindowHandles, StaleAndForeignValuesNeverResolve)
{
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x12345))));
    // HWND_MESSAGE as the parent makes a window that receives messages but has no place on the
    // screen.
    HWND h = CreateWindowEx(0, "KivWidget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(h));
    EXPECT_FALSE(IsWindowVisible(h)) << "message-only windows are never visible";
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(h));
    SetLastError(0);
    // 0 is also the answer for a window without an identifier, so the last error is what tells a
    // dead handle apart.
    EXPECT_EQ(GetDlgCtrlID(h), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(RectFunctions, IntersectionAndUnionFollowWin32)
{
    RECT a{0, 0, 100, 100}, b{50, 60, 200, 80}, out{};
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    // The larger of the left and top edges and the smaller of the right and bottom ones: 50, 60,
    // 100 and 80.
    EXPECT_EQ(CRect(out), CRect(50, 60, 100, 80));
    RECT far{300, 300, 400, 400};
    EXPECT_FALSE(IntersectRect(&out, &a, &far));
    // out still held the previous intersection, so this shows that a failed call overwrites it
    // with an empty rectangle.
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(CRect(out), CRect(0, 0, 200, 100));
    RECT empty{5, 5, 5, 5};
    // A rectangle without width or height adds nothing to a union. Otherwise the result would
    // begin at 5, 5 instead of 300, 300.
    UnionRect(&out, &empty, &far);
    EXPECT_EQ(CRect(out), CRect(far));
    // x equals the right edge of 100, which no longer belongs to the rectangle; 99 would be the
    // last column inside.
    EXPECT_FALSE(PtInRect(&a, POINT{100, 50})) << "right and bottom are outside";
}

} // namespace
