// The tray icon: the icon it adds, changes and removes, its hidden window, the mouse callbacks
// turned into requests to the owner, and the context menu with the owner's say in it. The
// offscreen platform has no tray, so the shell's seam stands in for one, and popup menus are
// answered by the menu seam.

#include "main_window_test_support.h"

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Menu.h"
#include "platform/MenuSeam.h"
#include "platform/ShellIcon.h"
#include "platform/Wnd.h"
#include "ui/main/TrayIcon.h"
#include "ui/main/TrayMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

// Runs a tray icon between two recorders: the shell seam shows which icon is on the tray, and
// Owner keeps the requests that reach it as Received entries. A test makes the icon with create(),
// reports a mouse message through callback() or a seam click, lets messages be pumped, and then
// compares the owner's list with the menu seam's calls. The owner's answer to WM_TRAY_MENU is a
// function that a test can replace, and it decides whether the menu opens. Clock, tray and menu
// seam are set outside the fixture's own objects, so TearDown has to put them back.
struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The owner: records what reaches it, and answers WM_TRAY_MENU as the test says.
class Owner : public CWnd
{
public:
    // A constructor cannot use a fatal assertion, which returns from the function, so a failed
    // creation is only recorded.
    Owner() { EXPECT_TRUE(CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr)); }
    // The window is destroyed here, while the object is still an Owner, so its last messages still
    // go through the WindowProc below.
    ~Owner() override { DestroyWindow(); }

    std::vector<Received> received;
    // Zero lets the menu open and a nonzero answer refuses it; a test that does not care gets the
    // menu.
    std::function<LRESULT(HMENU)> onMenu = [](HMENU) { return LRESULT{0}; };

    // Reduces the entries to their message numbers in order of arrival, so that a test can compare
    // a whole sequence with a plain list.
    std::vector<UINT> messages() const
    {
        std::vector<UINT> result;
        for (const Received& r : received) {
            result.push_back(r.message);
        }
        return result;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_TRAY_CLICK:
        case WM_TRAY_DBLCLK:
        case WM_COMMAND:
        // WM_NULL does nothing by itself; it is recorded because tests check that it follows the
        // menu.
        case WM_NULL:
            received.push_back({message, wParam, lParam});
            return 0;
        case WM_TRAY_MENU:
            // Recorded before onMenu runs, so the request stands ahead of whatever the answer
            // leads to.
            received.push_back({message, wParam, lParam});
            // The popup's handle travels in wParam, and the result goes back to the tray icon as
            // the message's answer; a posted message could not carry it back.
            return onMenu(reinterpret_cast<HMENU>(wParam));
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

class TrayIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&m_clock);
        ShellIconSeam::setTrayAvailable(true);
        MenuSeam::enable();
        // The scope must be open before the icons are loaded, since AfxGetResourceHandle names the
        // module they come from.
        m_resources = std::make_unique<ResourceModuleScope>(kResources);
        m_picture = LoadIcon(AfxGetResourceHandle(), 170);
        m_otherPicture = LoadIcon(AfxGetResourceHandle(), 171);
        ASSERT_NE(m_picture, nullptr);
        ASSERT_NE(m_otherPicture, nullptr);
    }
    void TearDown() override
    {
        // The tray icon goes before the owner it sends its requests to, and while the seam still
        // has a tray to remove it from.
        m_tray.reset();
        m_owner.reset();
        // Messages still waiting are drained while the clock and the seams are in place, so that
        // they do not spill into the next test.
        AfxPumpMessages();
        MenuSeam::disable();
        ShellIconSeam::setTrayAvailable(std::nullopt);
        m_resources.reset();
        // The clock is a member of this fixture and dies with it, so the global pointer to it must
        // be cleared first.
        SetClock(nullptr);
    }

    // The defaults give no tooltip and, with -1, no default item. The returned reference is good
    // until m_tray is reset or create() is called again. A new icon is constructed before an old
    // one still held in m_tray is destroyed, so tests that need the first one gone reset m_tray
    // themselves.
    CTrayIcon& create(const char* tip = "", int defaultItem = -1, bool byPosition = false, UINT menu = 131)
    {
        m_tray = std::make_unique<CTrayIcon>();
        EXPECT_TRUE(m_tray->Create(m_owner.get(), m_picture, menu, tip, defaultItem, byPosition));
        return *m_tray;
    }

    // The icon this test's tray icon added.
    std::optional<ShellIconState> icon() const
    {
        // The seam can list icons of other windows too, so the hidden window's handle picks out
        // this one. m_tray must hold an icon object when this is called.
        for (const ShellIconState& state : ShellIconSeam::icons()) {
            if (state.hWnd == m_tray->m_hWnd) {
                return state;
            }
        }
        return std::nullopt;
    }

    // What the shell reports for `mouseMessage`, delivered.
    void callback(LPARAM mouseMessage)
    {
        ::PostMessage(m_tray->m_hWnd, WM_TRAY_CALLBACK, icon()->uID, mouseMessage);
        // The callback was posted, so pumping delivers it along with whatever the tray icon posts
        // in turn. The icon must be on the tray, because its identifier is read from there.
        AfxPumpMessages();
    }

    VirtualClock m_clock;
    std::unique_ptr<ResourceModuleScope> m_resources;
    // Made together with the fixture, before SetUp runs, so create() has an owner to name.
    std::unique_ptr<Owner> m_owner = std::make_unique<Owner>();
    std::unique_ptr<CTrayIcon> m_tray;
    HICON m_picture = nullptr;
    HICON m_otherPicture = nullptr;
};

TEST_F(TrayIconTest, CreateAddsTheIconForAHiddenWindowOfItsOwn)
{
    CTrayIcon& tray = create();
    ASSERT_NE(tray.m_hWnd, nullptr);
    EXPECT_NE(tray.m_hWnd, m_owner->m_hWnd);
    // The whole style is compared, so an extra bit such as WS_VISIBLE or a border would fail as
    // well.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(tray.m_hWnd, GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(GetWindowLong(tray.m_hWnd, GWL_EXSTYLE), 0);
    EXPECT_FALSE(IsWindowVisible(tray.m_hWnd));
    EXPECT_EQ(GetParent(tray.m_hWnd), nullptr);
    RECT rect{};
    GetWindowRect(tray.m_hWnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 10);
    EXPECT_EQ(rect.bottom - rect.top, 10);

    const auto state = icon();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->uCallbackMessage, WM_TRAY_CALLBACK);
    EXPECT_EQ(state->hIcon, m_picture);
    EXPECT_EQ(state->tip, "") << "an empty tip gives no tooltip";
    EXPECT_TRUE(state->onTray);
}

TEST_F(TrayIconTest, TheTipIsShownAndCutToItsField)
{
    create("Kiv");
    EXPECT_EQ(icon()->tip, "Kiv");
    m_tray.reset();

    // The shell's tip field has 128 bytes including the closing zero, so 200 letters are cut to
    // 127.
    const std::string longTip(200, 't');
    create(longTip.c_str());
    EXPECT_EQ(icon()->tip, std::string(127, 't'));
    m_tray.reset();

    // 126 plain bytes and then a two-byte character that does not fit: it is left out whole.
    const std::string cutInside = std::string(126, 'a') + "\xc3\xa9" + "tail";
    // After 126 letters one byte is left before the closing zero. Half of the two-byte character
    // would fit there and leave broken text, so the tip ends at 126.
    create(cutInside.c_str());
    EXPECT_EQ(icon()->tip, std::string(126, 'a'));
}

TEST_F(TrayIconTest, ModifyIconChangesOnlyThePicture)
{
    create();
    // The identifier is noted first, to show that the same icon is changed and not replaced by a
    // new one.
    const UINT id = icon()->uID;
    EXPECT_TRUE(m_tray->ModifyIcon(m_otherPicture));
    const auto state = icon();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->uID, id);
    EXPECT_EQ(state->hIcon, m_otherPicture);
    EXPECT_EQ(state->uCallbackMessage, WM_TRAY_CALLBACK) << "the flags of Create are sent again";
}

TEST_F(TrayIconTest, DestructionRemovesTheIconAndTheWindow)
{
    create();
    // The handle is copied because the object that knows it is gone after the reset.
    const HWND hidden = m_tray->m_hWnd;
    m_tray.reset();
    for (const ShellIconState& state : ShellIconSeam::icons()) {
        EXPECT_NE(state.hWnd, hidden);
    }
    EXPECT_FALSE(IsWindow(hidden));
}

TEST_F(TrayIconTest, AnIconNeverCreatedIsDestroyedQuietly)
{
    const std::size_t before = ShellIconSeam::icons().size();
    {
        CTrayIcon unused;
        // With nothing on the tray there is nothing to remove, and the result says so. The
        // destructor then runs at the closing brace and must leave the tray's list as it was.
        EXPECT_FALSE(unused.RemoveIcon());
    }
    EXPECT_EQ(ShellIconSeam::icons().size(), before);
}

TEST_F(TrayIconTest, IconsOfOneProcessNeverShareAnIdentifier)
{
    create();
    CTrayIcon second;
    ASSERT_TRUE(second.Create(m_owner.get(), m_picture, 131, "", -1, false));
    // Identifiers are handed out in the order of construction, and `second` is built right after
    // the icon in m_tray, so its number is one higher.
    ASSERT_TRUE(ShellIconSeam::find(second.m_hWnd, icon()->uID + 1)) << "the next identifier";
}

TEST_F(TrayIconTest, MouseMessagesBecomeTheOwnersRequests)
{
    struct Case
    {
        LPARAM mouse;
        std::vector<UINT> requests;
    };
    // An empty list means that the owner hears nothing. A click counts when the button is
    // released, so presses, moves and the middle button ask for nothing, while a released right
    // button gives the menu request and, once the menu is done, WM_NULL.
    const Case cases[] = {
        {WM_LBUTTONUP, {WM_TRAY_CLICK}},
        {WM_LBUTTONDBLCLK, {WM_TRAY_DBLCLK}},
        {WM_RBUTTONUP, {WM_TRAY_MENU, WM_NULL}},
        {WM_LBUTTONDOWN, {}},
        {WM_RBUTTONDOWN, {}},
        {WM_RBUTTONDBLCLK, {}},
        {WM_MBUTTONUP, {}},
        {WM_MOUSEMOVE, {}},
    };
    create();
    const UINT id = icon()->uID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse);
        m_owner->received.clear();
        // The callback is sent and not posted so that its result can be checked; what it posts to
        // the owner arrives only with the pumping below.
        EXPECT_EQ(::SendMessage(m_tray->m_hWnd, WM_TRAY_CALLBACK, 12345, c.mouse), 0);
        AfxPumpMessages();
        EXPECT_EQ(m_owner->messages(), c.requests);
        for (const Received& r : m_owner->received) {
            if (r.message == WM_TRAY_CLICK || r.message == WM_TRAY_DBLCLK) {
                EXPECT_EQ(r.wParam, id) << "the icon's identifier, whatever the callback said";
                EXPECT_EQ(r.lParam, 0);
            }
        }
    }
}

TEST_F(TrayIconTest, ClicksOnTheIconReachTheOwnerPosted)
{
    create();
    const UINT id = icon()->uID;
    ASSERT_TRUE(ShellIconSeam::click(m_tray->m_hWnd, id, TrayClick::Left));
    AfxPumpMessages();
    EXPECT_EQ(m_owner->messages(), std::vector<UINT>{WM_TRAY_CLICK});

    // A double click: its own button-up acts as one more click.
    m_owner->received.clear();
    ASSERT_TRUE(ShellIconSeam::click(m_tray->m_hWnd, id, TrayClick::Double));
    AfxPumpMessages();
    EXPECT_EQ(m_owner->messages(), (std::vector<UINT>{WM_TRAY_DBLCLK, WM_TRAY_CLICK}));

    m_owner->received.clear();
    ASSERT_TRUE(ShellIconSeam::click(m_tray->m_hWnd, id, TrayClick::Right));
    AfxPumpMessages();
    EXPECT_EQ(m_owner->messages(), (std::vector<UINT>{WM_TRAY_MENU, WM_NULL}));
}

TEST_F(TrayIconTest, TheMenuShowsAtTheCursorForTheOwnerAndIsDestroyedAfterwards)
{
    ASSERT_TRUE(SetCursorPos(37, 42));
    POINT cursor{};
    // The position is read back, so the menu is compared with what the platform reports and not
    // with the numbers asked for.
    GetCursorPos(&cursor);
    HMENU handedOver = nullptr;
    m_owner->onMenu = [&](HMENU popup) {
        // Only the handle is kept: the menu itself is gone when the test looks, but IsMenu can
        // still be asked about it.
        handedOver = popup;
        return LRESULT{0};
    };
    create();
    MenuSeam::chooseNext(ID_TRAY_SHOW);
    callback(WM_RBUTTONUP);

    const auto calls = MenuSeam::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].menu, handedOver) << "the first submenu, as the owner saw it";
    EXPECT_EQ(calls[0].owner, m_owner->m_hWnd);
    // TPM_RETURNCMD is not among the flags, so the choice comes to the owner as WM_COMMAND and not
    // as a return value.
    EXPECT_EQ(calls[0].flags, 0u);
    EXPECT_EQ(calls[0].point.x, cursor.x);
    EXPECT_EQ(calls[0].point.y, cursor.y);
    ASSERT_EQ(calls[0].items.size(), 5u);
    EXPECT_EQ(calls[0].items[0].id, ID_TRAY_SHOW);
    for (const auto& item : calls[0].items) {
        EXPECT_FALSE(item.isDefault()) << "no default item";
    }
    EXPECT_FALSE(IsMenu(handedOver)) << "the loaded menu is destroyed";

    // The chosen command reaches the owner as WM_COMMAND, and the WM_NULL follows it.
    ASSERT_EQ(m_owner->messages(), (std::vector<UINT>{WM_TRAY_MENU, WM_COMMAND, WM_NULL}));
    // The low word of a menu command's wParam is the item's identifier. Indexes 1 and 2 can be
    // used because the whole sequence was asserted just before.
    EXPECT_EQ(LOWORD(m_owner->received[1].wParam), ID_TRAY_SHOW);
    EXPECT_EQ(m_owner->received[2].wParam, 0u);
    EXPECT_EQ(m_owner->received[2].lParam, 0);
}

TEST_F(TrayIconTest, AnOwnerThatRefusesTheMenuGetsNoMenu)
{
    HMENU handedOver = nullptr;
    m_owner->onMenu = [&](HMENU popup) {
        handedOver = popup;
        // A nonzero answer is the refusal: the popup was loaded and shown to the owner, but it
        // must not open.
        return LRESULT{1};
    };
    create();
    callback(WM_RBUTTONUP);
    EXPECT_EQ(MenuSeam::callCount(), 0u);
    EXPECT_EQ(m_owner->messages(), std::vector<UINT>{WM_TRAY_MENU}) << "no WM_NULL either";
    EXPECT_FALSE(IsMenu(handedOver)) << "the menu is destroyed all the same";
}

TEST_F(TrayIconTest, TheDefaultItemIsNamedByPositionOrByCommand)
{
    struct Case
    {
        int item;
        bool byPosition;
        UINT expectedDefault;
    };
    // A position counts from zero, so 2 is the third item, About. By command, the number is the
    // item's identifier itself.
    const Case cases[] = {
        {2, true, ID_APP_ABOUT},
        {static_cast<int>(ID_APP_EXIT), false, ID_APP_EXIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Only the low 16 bits of the menu resource count.
        create("", c.item, c.byPosition, 0x10000 | 131);
        callback(WM_RBUTTONUP);
        const auto calls = MenuSeam::takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        // Each item is compared, so both a missing default and a second one would fail.
        for (const auto& item : calls[0].items) {
            EXPECT_EQ(item.isDefault(), item.id == c.expectedDefault) << item.text;
        }
        m_tray.reset();
    }
}

TEST_F(TrayIconTest, AMenuThatCannotBeLoadedShowsNothing)
{
    // Creation succeeds although no menu has this number; the failure shows only at the right
    // click, before WM_TRAY_MENU is sent.
    create("", -1, false, 999);
    callback(WM_RBUTTONUP);
    EXPECT_EQ(MenuSeam::callCount(), 0u);
    EXPECT_TRUE(m_owner->received.empty()) << "the owner is not asked";
}

// The main dialog's answer to WM_TRAY_MENU, seen in the menu the user gets.
TEST_F(TrayIconTest, TheRadioItemAndTheGreyItemsFollowTheAdaptersState)
{
    struct Case
    {
        bool radioOn;
        bool sessionOpen;
        UINT radioCommand;
        const char* radioText;
    };
    // All four combinations of radio and session. The radio command is the one for the opposite
    // state, whether or not a session is open.
    const Case cases[] = {
        {true, true, ID_RADIO_OFF, "radio-off"},
        {false, true, ID_RADIO_ON, "radio-on"},
        {false, false, ID_RADIO_ON, "radio-on"},
        {true, false, ID_RADIO_OFF, "radio-off"},
    };
    create();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("radio ") + (c.radioOn ? "on" : "off") + ", session " +
                     (c.sessionOpen ? "open" : "closed"));
        // One tray icon serves all the rounds and only the owner's answer changes. The previous
        // popup was destroyed after use, so each right click works on a newly loaded one.
        m_owner->onMenu = [&](HMENU popup) {
            PrepareTrayMenu(popup, c.radioOn, c.sessionOpen);
            return LRESULT{0};
        };
        callback(WM_RBUTTONUP);
        const auto calls = MenuSeam::takeCalls();
        ASSERT_EQ(calls.size(), 1u);
        const auto& items = calls[0].items;
        ASSERT_EQ(items.size(), 5u);
        EXPECT_EQ(items[1].id, c.radioCommand);
        EXPECT_EQ(items[1].text, c.radioText);
        EXPECT_EQ(items[0].isEnabled(), c.sessionOpen) << "show";
        EXPECT_EQ(items[2].isEnabled(), c.sessionOpen) << "about";
        // Only the radio-on command is greyed with the others; the radio is never on without a
        // session, so the switch-off item is never seen greyed.
        EXPECT_EQ(items[1].isEnabled(), c.sessionOpen || c.radioCommand == ID_RADIO_OFF);
        if (!c.sessionOpen) {
            // Both bits are required: one draws the item grey, the other keeps it from being
            // chosen.
            EXPECT_EQ(items[0].state & (MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
        }
        EXPECT_TRUE(items[4].isEnabled()) << "exit is always there";
    }
}

} // namespace
