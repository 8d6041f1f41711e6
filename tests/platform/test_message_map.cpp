// Message maps: routing by message, command identifier and code, notification, registered
// messages, chaining to the base class's map, reflection to controls, and the default procedure.

#include "platform/Controls.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends messages to a small family of window classes and compares what their handlers append to
// one shared log, or the value each send returns. A message with no entry in the derived map goes
// on to the base class's map and at last to the default procedure. The reflecting button adds a
// step before this, because its own map is asked about notifications that were sent to its parent.
// The log is shared by the windows of a test, so it must be cleared before a step whose entries
// are compared alone.
std::vector<std::string> g_log;

constexpr UINT WM_APP_PING = WM_USER + 40;
// The number is handed out at run time, so it cannot be a constexpr and needs its own kind of map
// entry below.
const UINT g_registered = RegisterWindowMessage("Kiv.MessageMapTest");

class CBaseWnd : public CWnd
{
public:
    void OnBaseCommand() { g_log.push_back("base 100"); }
    // Not virtual: the derived class only hides this name, and the order in which the maps are
    // searched decides which handler runs.
    void OnOverridden() { g_log.push_back("base 101"); }
    // Answers w + 1, so 41 gives 42, which cannot be mistaken for the default procedure's 0.
    LRESULT OnPing(WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_COMMAND(100, OnBaseCommand)
ON_COMMAND(101, OnOverridden)
ON_MESSAGE(WM_APP_PING, OnPing)
END_MESSAGE_MAP()

class CTestWnd : public CBaseWnd
{
public:
    int createCalls = 0;
    std::vector<UINT_PTR> timers;

    // Returning 0 lets the creation go on. The title is joined to a std::string, so windows of
    // this class must be created with a non-null name.
    int OnCreate(LPCREATESTRUCT cs)
    {
        ++createCalls;
        g_log.push_back(std::string("create ") + cs->lpszName);
        return 0;
    }
    void OnOverridden() { g_log.push_back("derived 101"); }
    void OnChangeOf200() { g_log.push_back("change 200"); }
    void OnClickOf200() { g_log.push_back("click 200"); }
    void OnRange(UINT id) { g_log.push_back("range " + std::to_string(id)); }
    // The return value says whether the command was taken. 301 returns TRUE and ends the search,
    // while 300 returns FALSE and the search goes on to the range entry.
    BOOL OnMaybe(UINT id)
    {
        g_log.push_back("maybe " + std::to_string(id));
        return id == 301;
    }
    void OnFallback(UINT id) { g_log.push_back("fallback " + std::to_string(id)); }
    // What is stored through result becomes the return value of the WM_NOTIFY send, here 5.
    void OnListDblClk(NMHDR* header, LRESULT* result)
    {
        g_log.push_back("dblclk " + std::to_string(header->idFrom));
        *result = 5;
    }
    LRESULT OnRegistered(WPARAM, LPARAM l) { return l * 10; }
    void OnTimer(UINT_PTR id) { timers.push_back(id); }
    void OnSysCommand(UINT id, LPARAM lParam)
    {
        // The system uses the low four bits of the identifier itself, so they are masked off
        // before the comparison.
        if ((id & 0xFFF0) == SC_MINIMIZE) {
            g_log.push_back("minimize swallowed");
            return;
        }
        // Everything else must reach the base class, or SC_CLOSE would no longer close the window.
        CWnd::OnSysCommand(id, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// Identifiers 300 and 301 match two entries each. The single-command entries stand before the
// range 300 to 310, so OnMaybe is asked first and OnFallback runs only if it declines.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseWnd)
ON_WM_CREATE()
ON_COMMAND(101, OnOverridden)
ON_EN_CHANGE(200, OnChangeOf200)
ON_BN_CLICKED(200, OnClickOf200)
ON_COMMAND_EX(300, OnMaybe)
ON_COMMAND_EX(301, OnMaybe)
ON_COMMAND_RANGE(300, 310, OnFallback)
ON_COMMAND_RANGE(400, 402, OnRange)
ON_NOTIFY(NM_DBLCLK, 500, OnListDblClk)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

// A control object that handles some of its own notifications (reflection).
class CReflectingButton : public CWnd
{
public:
    void OnOwnClick() { g_log.push_back("control saw its click"); }
    BOOL OnOwnNotify(NMHDR*, LRESULT* result)
    {
        g_log.push_back("control saw notify");
        *result = 9;
        // FALSE passes the notification on to the parent, whose handler then overwrites the 9
        // stored above with its own 5.
        return passNotifyOn ? FALSE : TRUE;
    }
    bool passNotifyOn = false;
    DECLARE_MESSAGE_MAP()
};

// The plain reflected click has no way to decline and stays with the control; the _EX entry can
// let its notification go on.
BEGIN_MESSAGE_MAP(CReflectingButton, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnOwnClick)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnOwnNotify)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        ASSERT_TRUE(
            m_wnd.CreateEx(0, "KivWidget", "main", WS_POPUP | WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr));
        // Creating the window has just logged "create main"; dropping it lets each test start from
        // an empty log.
        g_log.clear();
    }
    // Packs the identifier into the low word and the code into the high word, so identifiers must
    // fit 16 bits. Code 0 is also the value of BN_CLICKED.
    LRESULT command(UINT id, WORD code = 0, HWND from = nullptr)
    {
        return m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                                 reinterpret_cast<LPARAM>(from));
    }
    CTestWnd m_wnd;
};

TEST_F(MessageMapTest, CreateExAttachesBeforeTheFirstMessage)
{
    CTestWnd other;
    ASSERT_TRUE(other.CreateEx(0, "KivWidget", "second", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr));
    EXPECT_EQ(other.createCalls, 1);
    // WM_CREATE arrives while CreateEx is still running, so this entry can exist only if the
    // object was already attached to its handle.
    EXPECT_EQ(g_log, (std::vector<std::string>{"create second"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(other.m_hWnd), &other);
}

TEST_F(MessageMapTest, CommandsRouteByIdentifierAndCodeAlongTheChain)
{
    struct Case
    {
        UINT id;
        WORD code;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases{
        {100, 0, {"base 100"}},           // only the base class maps it
        {101, 0, {"derived 101"}},        // the derived entry comes first
        {200, EN_CHANGE, {"change 200"}}, // same identifier, different codes
        {200, BN_CLICKED, {"click 200"}},
        {200, EN_KILLFOCUS, {}},                 // a code nobody maps
        {401, 0, {"range 401"}},                 // a range hands over the identifier
        {300, 0, {"maybe 300", "fallback 300"}}, // an _EX handler that declines
        {301, 0, {"maybe 301"}},                 // and one that takes it
        {999, 0, {}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        command(c.id, c.code);
        EXPECT_EQ(g_log, c.log) << "command " << c.id << " code " << c.code;
    }
}

TEST_F(MessageMapTest, AnyMessageNumberAndRegisteredMessagesReachTheirHandlers)
{
    EXPECT_EQ(m_wnd.SendMessage(WM_APP_PING, 41), 42) << "WM_USER + n from the base map";
    EXPECT_EQ(m_wnd.SendMessage(g_registered, 0, 4), 40);
    m_wnd.SendMessage(WM_TIMER, 256);
    EXPECT_EQ(m_wnd.timers, (std::vector<UINT_PTR>{256}));
}

TEST_F(MessageMapTest, WhatOneClassDoesNotHandleStaysHandledByAnother)
{
    // The maps' answers are remembered per class chain: a message, command or notification that
    // finds no entry for one window must still find its handler in a window of another class,
    // however often the two take turns and however many other messages went by in between.
    CBaseWnd base;
    ASSERT_TRUE(base.CreateEx(0, "KivWidget", "base", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr));
    NMHDR header{nullptr, 500, NM_DBLCLK};
    // Later rounds repeat the same sends after both classes have already been asked, so an answer
    // remembered for one class must not leak into the other.
    for (int round = 0; round < 3; ++round) {
        g_log.clear();
        base.SendMessage(WM_COMMAND, 401);
        base.SendMessage(WM_TIMER, 7);
        EXPECT_EQ(base.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 0);
        EXPECT_TRUE(g_log.empty()) << "round " << round;

        command(401);
        m_wnd.SendMessage(WM_TIMER, 7);
        EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 5);
        EXPECT_EQ(g_log, (std::vector<std::string>{"range 401", "dblclk 500"})) << "round " << round;
        // The timer list is not cleared between rounds, so it grows by one each time: 1, 2, 3.
        EXPECT_EQ(m_wnd.timers.size(), static_cast<std::size_t>(round + 1));

        // Two thousand numbers that neither class maps; WM_APP_PING, at WM_USER + 40, lies below
        // them.
        for (UINT message = WM_USER + 1000; message < WM_USER + 3000; ++message) {
            base.SendMessage(message);
            m_wnd.SendMessage(message);
        }
        EXPECT_EQ(base.SendMessage(WM_APP_PING, 1), 2);
        EXPECT_EQ(m_wnd.SendMessage(g_registered, 0, 3), 30);
    }
    base.DestroyWindow();
}

TEST_F(MessageMapTest, UnhandledMessagesGoToTheDefaultProcedure)
{
    m_wnd.SetWindowText("Kiv status");
    EXPECT_EQ(m_wnd.GetWindowTextString(), "Kiv status");
    // No class here maps WM_ERASEBKGND, so the 1 comes from the default procedure.
    EXPECT_EQ(m_wnd.SendMessage(WM_ERASEBKGND), 1);
    EXPECT_EQ(m_wnd.SendMessage(WM_USER + 999), 0);
}

TEST_F(MessageMapTest, AHandlerThatDoesNotPassOnKeepsTheDefaultAway)
{
    m_wnd.ShowWindow(SW_SHOWNORMAL);
    m_wnd.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"minimize swallowed"}));
    EXPECT_FALSE(m_wnd.IsIconic());
    m_wnd.SendMessage(WM_SYSCOMMAND, SC_CLOSE); // passed on: WM_CLOSE destroys the window
    EXPECT_EQ(m_wnd.m_hWnd, nullptr) << "the object is detached after the last message";
}

TEST_F(MessageMapTest, NotificationsRouteByControlAndCode)
{
    NMHDR header{nullptr, 500, NM_DBLCLK};
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"dblclk 500"}));
    g_log.clear();
    // Only the identifier differs from the first header, so the entry for 500 must not match.
    NMHDR other{nullptr, 501, NM_DBLCLK};
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 501, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(MessageMapTest, ControlsSeeTheirOwnNotificationsFirst)
{
    // For a child window the menu argument carries the control's identifier. 500 is also mapped by
    // the parent, so the log shows which of the two answered.
    HWND button = CreateWindowEx(0, "Button", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 50, 20,
                                 m_wnd.m_hWnd, reinterpret_cast<HMENU>(500), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    CReflectingButton control;
    ASSERT_TRUE(control.SubclassWindow(button));

    // A click of the control: its own map takes it, the parent's never sees it.
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"control saw its click"}));

    // A notification the control handles and keeps.
    g_log.clear();
    // Naming the button as the sender ties the notification to the control object attached to it.
    NMHDR header{button, 500, NM_DBLCLK};
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 9);
    EXPECT_EQ(g_log, (std::vector<std::string>{"control saw notify"}));

    // One it lets go on to its parent.
    g_log.clear();
    control.passNotifyOn = true;
    EXPECT_EQ(m_wnd.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"control saw notify", "dblclk 500"}));
}

TEST_F(MessageMapTest, FromHandleGivesTheAttachedObjectOrAWrapperThatDiesWithTheWindow)
{
    HWND edit = CreateWindowEx(0, "Edit", "x", WS_CHILD, 0, 0, 50, 20, m_wnd.m_hWnd,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
    EXPECT_EQ(CWnd::FromHandle(m_wnd.m_hWnd), &m_wnd);
    // No object was attached to this handle, so the lookup supplies a wrapper; the permanent
    // lookup below does not count it.
    CWnd* wrapper = CWnd::FromHandle(edit);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hWnd, edit);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
    EXPECT_EQ(m_wnd.GetDlgItem(7), wrapper);
    EXPECT_EQ(wrapper->GetDlgCtrlID(), 7);
    EXPECT_EQ(wrapper->GetParent(), &m_wnd);
    DestroyWindow(edit);
    // The wrapper went with the window, so the pointer held above must not be used from here on.
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
}

TEST(RuntimeClasses, IsKindOfAndDowncastFollowTheRecordedChain)
{
    CTestWnd wnd;
    CObject* object = &wnd;
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, "CWnd")
        << "CTestWnd declares no class of its own";
    EXPECT_EQ(DYNAMIC_DOWNCAST(CWnd, object), &wnd);
    CCmdTarget plain;
    // The recorded class decides, not the static type: a plain CCmdTarget is a base of CWnd, not a
    // CWnd, so the cast gives null.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CWnd, static_cast<CObject*>(&plain)), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CWnd, static_cast<CObject*>(nullptr)), nullptr);
}

} // namespace
