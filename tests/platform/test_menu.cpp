// Menus: building and changing them through their handles, loading them from a resource module,
// and tracking them as popups, both through the test seam and as real Qt menus looked at with
// the probe.

#include "Toolkit.h"

#include "platform/LastError.h"
#include "platform/Menu.h"
#include "platform/MenuSeam.h"
#include "platform/MessageQueue.h"
#include "platform/Modules.h"
#include "platform/PopupMenuProbe.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

::testing::Environment* const g_userInterface =
    ::testing::AddGlobalTestEnvironment(new test_support::Toolkit("test_menu"));

constexpr UINT ID_SHOW = 32772;
constexpr UINT ID_RADIO_ON = 32779;
constexpr UINT ID_RADIO_OFF = 32780;
constexpr UINT ID_COLUMN_A = 32755;
constexpr UINT ID_COLUMN_B = 32756;
// ownerProc answers this message by throwing, which lets a test raise a failure from inside the
// message loop of an open menu.
constexpr UINT kThrowMessage = WM_USER + 77;

struct Received
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Holds messages in order of arrival. It is global because a window procedure has no access to the
// fixture, so SetUp has to empty it for each test.
std::vector<Received> g_received;
// Runs inside the owner's WM_INITMENUPOPUP, as an application prepares its menu there.
void (*g_onInitMenuPopup)(HMENU) = nullptr;

// Records first and runs the hook second, so the popup message is on record before the hook
// changes the menu. Only the two menu messages are kept, which lets tests check exact counts.
LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_INITMENUPOPUP)
        g_received.push_back({message, wParam, lParam});
    if (message == WM_INITMENUPOPUP && g_onInitMenuPopup)
        g_onInitMenuPopup(reinterpret_cast<HMENU>(wParam));
    if (message == kThrowMessage)
        throw std::runtime_error("handler failed");
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Picks the command ids out of g_received without emptying it; the id is the low word of wParam.
std::vector<UINT> commandsReceived()
{
    std::vector<UINT> ids;
    for (const Received& r : g_received)
        if (r.message == WM_COMMAND)
            ids.push_back(LOWORD(r.wParam));
    return ids;
}

// The tray menu's shape: one popup whose second item is the radio switch.
MenuTemplate trayTemplate()
{
    // The tests rely on these positions: 0 show, 1 radio, 2 separator, 3 columns, 4 exit. Changing
    // the order breaks every check by position.
    MenuItemTemplate popup{"Tray", 0, MF_POPUP, {}};
    popup.children = {
        {"&Show", ID_SHOW, MF_DEFAULT, {}},
        {"Radio", ID_RADIO_ON, 0, {}},
        {"", 0, MF_SEPARATOR, {}},
        {"Columns", 0, MF_POPUP, {{"A", ID_COLUMN_A, MF_CHECKED, {}}, {"B", ID_COLUMN_B, MF_GRAYED, {}}}},
        {"E&xit\tAlt+F4", ID_APP_EXIT, 0, {}},
    };
    return MenuTemplate{{popup}};
}

// Each test gets a fresh owner window and a fresh menu from the template. m_menu is the outer menu
// and owns m_popup, the one nearly all tests work on.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A window class name can be registered once per process, while SetUp runs for every test.
        // The flag is set after the check, so a failed registration is tried again by the next
        // test.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &ownerProc;
            wc.lpszClassName = "KivMenuTestOwner";
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        // A message-only window is not shown, yet it still receives the sent and posted menu
        // messages.
        m_owner = CreateWindowEx(0, "KivMenuTestOwner", "", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        m_menu = LoadMenuIndirect(&m_template);
        ASSERT_NE(m_menu, nullptr);
        m_popup = GetSubMenu(m_menu, 0);
        ASSERT_NE(m_popup, nullptr);
        g_received.clear();
        g_onInitMenuPopup = nullptr;
    }
    void TearDown() override
    {
        // The seam and the probe outlive the fixture, so they are reset here; otherwise the next
        // test's real menu would be faked or handed to an old callback.
        MenuSeam::disable();
        PopupMenuProbe::whenShown(nullptr);
        // Some tests destroy the menu themselves. Destroying the outer menu takes its submenus
        // along, so m_popup needs no call of its own.
        if (IsMenu(m_menu))
            DestroyMenu(m_menu);
        DestroyWindow(m_owner);
        // Runs the queue empty, so that nothing posted by this test is left for the next one.
        AfxPumpMessages();
    }

    MenuTemplate m_template = trayTemplate();
    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
    HMENU m_popup = nullptr;
};

// ---- Building and looking --------------------------------------------------------------------------

TEST_F(MenuTest, TemplateBecomesItemsWithTheirStates)
{
    ASSERT_EQ(GetMenuItemCount(m_popup), 5);
    EXPECT_EQ(GetMenuItemID(m_popup, 0), ID_SHOW);
    EXPECT_EQ(GetMenuItemID(m_popup, 3), 0xFFFFFFFFu) << "a popup item has no command";
    // Position 5 is past the end and gives the same answer as a popup item, so this value alone
    // does not tell the two apart.
    EXPECT_EQ(GetMenuItemID(m_popup, 5), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuStringText(m_popup, 4, MF_BYPOSITION), "E&xit\tAlt+F4");
    EXPECT_EQ(GetMenuState(m_popup, ID_SHOW, MF_BYCOMMAND), MF_DEFAULT);
    EXPECT_EQ(GetMenuState(m_popup, 2, MF_BYPOSITION), MF_SEPARATOR);
    // A popup item answers its own flags in the low byte and its submenu's size above.
    EXPECT_EQ(GetMenuState(m_popup, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
    // By command the search goes into submenus.
    EXPECT_EQ(GetMenuState(m_popup, ID_COLUMN_A, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(m_popup, ID_COLUMN_B, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(m_popup, 4242, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
    EXPECT_EQ(GetMenuDefaultItem(m_popup, FALSE, 0), ID_SHOW);
    // TRUE asks for the position instead of the id, so 0 here means the first item, not a missing
    // one.
    EXPECT_EQ(GetMenuDefaultItem(m_popup, TRUE, 0), 0u);
}

TEST_F(MenuTest, GetMenuStringNeverOverrunsTheBuffer)
{
    // Filled with x and without a terminator, so the string comparison shows whether GetMenuString
    // wrote one. Five bytes leave room for four characters.
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetMenuString(m_popup, ID_APP_EXIT, buffer, sizeof buffer, MF_BYCOMMAND), 4);
    EXPECT_STREQ(buffer, "E&xi");
    // With no buffer the answer is the full length: five characters, the tab as one, and six for
    // the shortcut make 12.
    EXPECT_EQ(GetMenuString(m_popup, ID_APP_EXIT, nullptr, 0, MF_BYCOMMAND), 12);
    AppendMenu(m_popup, MF_STRING, 1, "\xC3\xA9t\xC3\xA9"); // "été"
    // Three bytes hold the two-byte é and the terminator. The t that follows no longer fits.
    char small[3];
    EXPECT_EQ(GetMenuString(m_popup, 5, small, sizeof small, MF_BYPOSITION), 2);
    EXPECT_STREQ(small, "\xC3\xA9");
    // One byte of room would cut the é in half, so nothing is copied and the buffer holds an empty
    // string.
    char tiny[2];
    EXPECT_EQ(GetMenuString(m_popup, 5, tiny, sizeof tiny, MF_BYPOSITION), 0) << "no half character";
    EXPECT_STREQ(tiny, "");
}

TEST_F(MenuTest, ModifyByPositionReplacesTheWholeItem)
{
    // The tray's radio switch: the item at position 1 becomes another command with another text,
    // and a greyed item that is replaced by a plain string item is enabled again.
    EnableMenuItem(m_popup, 1, MF_BYPOSITION | MF_GRAYED);
    // The state checked below is 0, so the grey set just before is gone: flags are replaced
    // together with the id and the text, not merged.
    ASSERT_TRUE(ModifyMenu(m_popup, 1, MF_BYPOSITION | MF_STRING, ID_RADIO_OFF, "Switch radio off"));
    EXPECT_EQ(GetMenuItemCount(m_popup), 5);
    EXPECT_EQ(GetMenuItemID(m_popup, 1), ID_RADIO_OFF);
    EXPECT_EQ(GetMenuStringText(m_popup, ID_RADIO_OFF, MF_BYCOMMAND), "Switch radio off");
    EXPECT_EQ(GetMenuState(m_popup, ID_RADIO_OFF, MF_BYCOMMAND), 0u);
    EXPECT_EQ(GetMenuState(m_popup, ID_RADIO_ON, MF_BYCOMMAND), 0xFFFFFFFFu);

    // Replacing the popup item destroys the submenu it opened.
    HMENU columns = GetSubMenu(m_popup, 3);
    ASSERT_TRUE(IsMenu(columns));
    ASSERT_TRUE(ModifyMenu(m_popup, 3, MF_BYPOSITION | MF_STRING, 7, "plain"));
    EXPECT_FALSE(IsMenu(columns));
    EXPECT_EQ(GetSubMenu(m_popup, 3), nullptr);

    EXPECT_FALSE(ModifyMenu(m_popup, 9, MF_BYPOSITION | MF_STRING, 8, "none"));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
}

TEST_F(MenuTest, EnableAndCheckAnswerThePreviousState)
{
    struct Case
    {
        UINT item;
        UINT flags;
        BOOL previous;
        UINT stateAfter;
    };
    // The cases run in order on one menu, so each previous state depends on the rows before it:
    // the second row undoes the first and expects the grey that one left. The default mark on the
    // show item survives both.
    const Case cases[] = {
        {ID_SHOW, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED, MF_ENABLED, MF_DEFAULT | MF_DISABLED | MF_GRAYED},
        {ID_SHOW, MF_BYCOMMAND | MF_ENABLED, MF_DISABLED | MF_GRAYED, MF_DEFAULT},
        {ID_COLUMN_B, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED, 0}, // found inside the submenu
        {1, MF_BYPOSITION | MF_GRAYED, MF_ENABLED, MF_GRAYED},
        {4242, MF_BYCOMMAND | MF_GRAYED, -1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(EnableMenuItem(m_popup, c.item, c.flags), c.previous);
        // Keeps just the bit that says how to look the item up, because the state flags have no
        // meaning in a query.
        EXPECT_EQ(GetMenuState(m_popup, c.item, c.flags & MF_BYPOSITION), c.stateAfter);
    }
    // Column A starts out checked in the template, so the first call answers checked. The third
    // sets a tick that is already there and still reports the state before the call.
    EXPECT_EQ(CheckMenuItem(m_popup, ID_COLUMN_A, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m_popup, ID_COLUMN_A, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(m_popup, ID_COLUMN_A, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m_popup, 4242, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
}

TEST_F(MenuTest, AMenuHasOneDefaultItemAtMost)
{
    // TRUE means the number is a position, here the exit item. The mark moves: the show item,
    // default until now, loses it.
    ASSERT_TRUE(SetMenuDefaultItem(m_popup, 4, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(m_popup, FALSE, 0), ID_APP_EXIT);
    EXPECT_EQ(GetMenuState(m_popup, ID_SHOW, MF_BYCOMMAND) & MF_DEFAULT, 0u);
    ASSERT_TRUE(SetMenuDefaultItem(m_popup, ID_RADIO_ON, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m_popup, TRUE, 0), 1u);
    // A disabled default item only counts when asked for.
    EnableMenuItem(m_popup, ID_RADIO_ON, MF_GRAYED);
    EXPECT_EQ(GetMenuDefaultItem(m_popup, FALSE, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuDefaultItem(m_popup, FALSE, GMDI_USEDISABLED), ID_RADIO_ON);
    // 0xFFFFFFFF takes the default mark away, so the query below finds nothing even with disabled
    // items counted.
    ASSERT_TRUE(SetMenuDefaultItem(m_popup, 0xFFFFFFFFu, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m_popup, FALSE, GMDI_USEDISABLED), 0xFFFFFFFFu);
    // Only the menu's own items can be its default, not those of its submenus.
    EXPECT_FALSE(SetMenuDefaultItem(m_popup, ID_COLUMN_A, FALSE));
    EXPECT_FALSE(SetMenuDefaultItem(m_popup, 9, TRUE));
}

TEST_F(MenuTest, InsertRemoveAndDeleteItems)
{
    // A search by command goes into submenus, so the new item lands in the columns menu, which
    // then holds A, the new item and B.
    ASSERT_TRUE(InsertMenu(m_popup, ID_COLUMN_B, MF_BYCOMMAND | MF_STRING, 50, "before B"));
    HMENU columns = GetSubMenu(m_popup, 3);
    EXPECT_EQ(GetMenuItemID(columns, 1), 50u) << "inserted before B, inside the submenu";
    // As a position, 0xFFFFFFFF means the end: with five items in the popup the new one gets
    // position 5.
    ASSERT_TRUE(InsertMenu(m_popup, 0xFFFFFFFFu, MF_BYPOSITION | MF_STRING, 51, "last"));
    EXPECT_EQ(GetMenuItemID(m_popup, 5), 51u);
    // Moves everything down by one, which is why the columns item is removed at position 4 below
    // and not at 3.
    ASSERT_TRUE(InsertMenu(m_popup, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuState(m_popup, 0, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_FALSE(InsertMenu(m_popup, 4242, MF_BYCOMMAND, 52, "nowhere"));

    // RemoveMenu hands the submenu back alive; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(m_popup, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(columns));
    // With MF_POPUP the id argument carries the submenu's handle. Attaching it again gives the
    // submenu an owner, so the DeleteMenu below destroys it.
    ASSERT_TRUE(AppendMenu(m_popup, MF_POPUP, reinterpret_cast<UINT_PTR>(columns), "Columns again"));
    int last = GetMenuItemCount(m_popup) - 1;
    EXPECT_EQ(GetSubMenu(m_popup, last), columns);
    ASSERT_TRUE(DeleteMenu(m_popup, static_cast<UINT>(last), MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(columns));
    ASSERT_TRUE(DeleteMenu(m_popup, ID_APP_EXIT, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(m_popup, ID_APP_EXIT, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MenuTest, DestroyedMenusAndTheirSubmenusNeverResolveAgain)
{
    // Fetched while the menu is alive, since afterwards there is no way to ask for it.
    HMENU columns = GetSubMenu(m_popup, 3);
    ASSERT_TRUE(DestroyMenu(m_menu));
    for (HMENU gone : {m_menu, m_popup, columns}) {
        EXPECT_FALSE(IsMenu(gone));
        EXPECT_EQ(GetMenuItemCount(gone), -1);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    }
    // Fresh menus take the freed slots; the old handles still resolve to nothing.
    HMENU fresh[3] = {CreatePopupMenu(), CreatePopupMenu(), CreatePopupMenu()};
    EXPECT_FALSE(IsMenu(m_popup));
    EXPECT_FALSE(AppendMenu(m_popup, MF_STRING, 1, "x"));
    // These menus hang under no other menu, so the test has to destroy them itself.
    for (HMENU m : fresh)
        DestroyMenu(m);
    // A second destroy fails instead of hitting a menu that was created later.
    EXPECT_FALSE(DestroyMenu(m_menu));
}

TEST_F(MenuTest, AMenuCannotHoldItself)
{
    HMENU columns = GetSubMenu(m_popup, 3);
    EXPECT_FALSE(AppendMenu(m_popup, MF_POPUP, reinterpret_cast<UINT_PTR>(m_popup), "self"));
    // The outer menu is two levels above the columns menu, so the check has to follow the whole
    // chain of owners. A loop would leave any walk through the submenus without an end.
    EXPECT_FALSE(AppendMenu(columns, MF_POPUP, reinterpret_cast<UINT_PTR>(m_menu), "an ancestor"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(ModifyMenu(columns, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_popup), "x"));
    EXPECT_FALSE(AppendMenu(m_popup, MF_POPUP, 12345, "no such menu"));
    // The refused calls left the popup with the five items it began with.
    EXPECT_EQ(GetMenuItemCount(m_popup), 5);
}

TEST_F(MenuTest, LoadsMenusFromAResourceModule)
{
    HINSTANCE module = LoadLibrary("kivtestres.so");
    ASSERT_NE(module, nullptr) << "the build puts kivtestres.so beside the tests";
    HMENU bar = LoadMenu(module, MAKEINTRESOURCE(200));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    // Found by command from the bar, whatever its position.
    EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND), MF_HELP);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuStringText(file, 100, MF_BYCOMMAND), "&Open\tCtrl+O");
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), (1u << 8) | MF_POPUP | MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, 110, MF_BYCOMMAND), MF_CHECKED | MF_DEFAULT);
    EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND), MF_DISABLED);
    DestroyMenu(bar);

    EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    // CMenu loads from the current resource module and destroys its menu with itself.
    HINSTANCE before = AfxGetResourceHandle();
    // The resource module is a process-wide setting that CMenu::LoadMenu reads, so the old one is
    // saved before and put back at the end.
    AfxSetResourceHandle(module);
    HMENU loaded = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(200));
        // The handle is kept outside the block so it can be checked after the CMenu's destructor
        // has run.
        loaded = menu.m_hMenu;
        CMenu* sub = menu.GetSubMenu(0);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub, CMenu::FromHandle(GetSubMenu(loaded, 0))) << "one temporary object per menu";
        EXPECT_EQ(sub->GetMenuItemID(0), 100u);
        // The second entry of the bar opens no submenu, so the answer is null.
        EXPECT_EQ(menu.GetSubMenu(1), nullptr);
    }
    EXPECT_FALSE(IsMenu(loaded));
    AfxSetResourceHandle(before);
    FreeLibrary(module);
}

// ---- Tracking through the seam ---------------------------------------------------------------------

TEST_F(MenuTest, TheChosenCommandIsPostedAfterTrackingReturns)
{
    // From here TrackPopupMenu shows nothing: it takes the queued choice and records the call.
    MenuSeam::enable();
    MenuSeam::chooseNext(ID_APP_EXIT);
    ASSERT_TRUE(TrackPopupMenu(m_popup, 0, 120, 80, 0, m_owner, nullptr));
    // The popup message is sent during tracking and so is already here, while the command still
    // waits in the queue.
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(g_received[0].wParam, reinterpret_cast<WPARAM>(m_popup));
    EXPECT_TRUE(commandsReceived().empty()) << "posted, not sent";
    // Delivers the posted command to ownerProc; the checks on WM_COMMAND have to come after it.
    AfxPumpMessages();
    ASSERT_EQ(commandsReceived(), std::vector<UINT>{ID_APP_EXIT});
    EXPECT_EQ(g_received.back().wParam, MAKEWPARAM(ID_APP_EXIT, 0));
    EXPECT_EQ(g_received.back().lParam, 0);

    // Each record keeps the menu as it was when tracked, and its find() also looks inside
    // submenus.
    std::vector<PopupMenuCall> calls = MenuSeam::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, m_owner);
    EXPECT_EQ(calls[0].point.x, 120);
    EXPECT_EQ(calls[0].point.y, 80);
    EXPECT_EQ(calls[0].chosen, ID_APP_EXIT);
    ASSERT_EQ(calls[0].items.size(), 5u);
    EXPECT_TRUE(calls[0].items[0].isDefault());
    EXPECT_TRUE(calls[0].find(ID_COLUMN_A)->isChecked());
    EXPECT_FALSE(calls[0].find(ID_COLUMN_B)->isEnabled());
}

TEST_F(MenuTest, TheOwnerPreparesTheMenuBeforeItShows)
{
    // A plain function pointer holds the hook, so the lambda cannot capture anything and has to
    // work from the menu handle it is given.
    g_onInitMenuPopup = [](HMENU menu) {
        ModifyMenu(menu, 1, MF_BYPOSITION | MF_STRING, ID_RADIO_OFF, "Radio off");
        EnableMenuItem(menu, ID_SHOW, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    };
    MenuSeam::enable();
    MenuSeam::chooseNext(ID_SHOW);
    ASSERT_TRUE(TrackPopupMenu(m_popup, 0, 0, 0, 0, m_owner, nullptr));
    std::vector<PopupMenuCall> calls = MenuSeam::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The record already shows the new radio item, so the items are read after the owner's hook
    // has run.
    EXPECT_EQ(calls[0].items[1].id, ID_RADIO_OFF);
    EXPECT_EQ(calls[0].items[1].text, "Radio off");
    EXPECT_EQ(calls[0].chosen, 0u) << "the greyed show item cannot be chosen";
    AfxPumpMessages();
    EXPECT_TRUE(commandsReceived().empty());
}

TEST_F(MenuTest, WhatTheFlagsAndChoicesGive)
{
    struct Case
    {
        const char* what;
        UINT flags;
        UINT choice;
        BOOL result;
        std::vector<UINT> posted;
    };
    // Normally the answer is TRUE even when nothing is chosen, and the command arrives by post.
    // With TPM_RETURNCMD the answer is the id itself, or 0 for a dismissal, and nothing is posted.
    const std::vector<Case> cases = {
        {"plain choice", 0, ID_SHOW, TRUE, {ID_SHOW}},
        {"right button", TPM_RIGHTBUTTON, ID_COLUMN_A, TRUE, {ID_COLUMN_A}},
        {"dismissed", 0, 0, TRUE, {}},
        {"no such command", 0, 4242, TRUE, {}},
        {"greyed item", 0, ID_COLUMN_B, TRUE, {}},
        {"returned, not posted", TPM_RETURNCMD, ID_RADIO_ON, static_cast<BOOL>(ID_RADIO_ON), {}},
        {"returned dismissal", TPM_RETURNCMD, 0, 0, {}},
        {"no notification", TPM_NONOTIFY, ID_SHOW, TRUE, {}},
    };
    MenuSeam::enable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one menu and one owner, so messages from the previous case would spoil
        // the comparison.
        g_received.clear();
        MenuSeam::chooseNext(c.choice);
        EXPECT_EQ(TrackPopupMenu(m_popup, c.flags, 5, 5, 0, m_owner, nullptr), c.result);
        AfxPumpMessages();
        EXPECT_EQ(commandsReceived(), c.posted);
    }
    // Without a queued choice the menu is dismissed.
    g_received.clear();
    // Each case used up the one choice it queued, so nothing is left for this call and it gives 0.
    EXPECT_EQ(TrackPopupMenu(m_popup, TPM_RETURNCMD, 5, 5, 0, m_owner, nullptr), 0);
    // Dismissed and refused choices count as calls too: eight cases and the extra one make 9.
    EXPECT_EQ(MenuSeam::callCount(), cases.size() + 1);
}

TEST_F(MenuTest, TrackingFailsForBadHandles)
{
    MenuSeam::enable();
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, 0, m_owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    // Made and destroyed at once to get a handle that was valid and no longer is.
    HWND gone = CreateWindowEx(0, "KivMenuTestOwner", "", WS_POPUP, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                               nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(TrackPopupMenu(m_popup, 0, 0, 0, 0, gone, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Both handles are checked before the seam records anything, so failed calls leave no trace.
    EXPECT_EQ(MenuSeam::callCount(), 0u);
}

// ---- Real menus --------------------------------------------------------------------------------------

TEST_F(MenuTest, ARealMenuShowsTheItemsAsTheyAre)
{
    std::vector<ShownMenuItem> shown;
    bool chose = false;
    // Registered before tracking starts, because TrackPopupMenu does not return until the menu
    // closes; the callback runs in between and acts as the user.
    PopupMenuProbe::whenShown([&](PopupMenuProbe& probe) {
        shown = probe.items();
        chose = probe.choose(4);
    });
    ASSERT_TRUE(TrackPopupMenu(m_popup, TPM_RIGHTBUTTON, 200, 150, 0, m_owner, nullptr));
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, "&Show");
    EXPECT_TRUE(shown[0].bold) << "the default item is bold";
    EXPECT_FALSE(shown[1].bold);
    EXPECT_TRUE(shown[2].separator);
    EXPECT_TRUE(shown[3].submenu);
    EXPECT_EQ(shown[4].text, "E&xit\tAlt+F4");
    EXPECT_TRUE(chose);
    AfxPumpMessages();
    EXPECT_EQ(commandsReceived(), std::vector<UINT>{ID_APP_EXIT});
}

TEST_F(MenuTest, ARealMenuShowsGreyAndTicksAndCannotChooseGreyItems)
{
    EnableMenuItem(m_popup, ID_RADIO_ON, MF_BYCOMMAND | MF_GRAYED);
    CheckMenuItem(m_popup, ID_SHOW, MF_BYCOMMAND | MF_CHECKED);
    std::vector<ShownMenuItem> shown;
    // Starts as true, so the false expected below can only come from the refused choice in the
    // callback.
    bool chose = true;
    PopupMenuProbe::whenShown([&](PopupMenuProbe& probe) {
        shown = probe.items();
        chose = probe.choose(1);
        // The refused choice does not close the menu, so it is dismissed here to let
        // TrackPopupMenu return.
        probe.dismiss();
    });
    ASSERT_EQ(TrackPopupMenu(m_popup, TPM_RETURNCMD, 200, 150, 0, m_owner, nullptr), 0);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_TRUE(shown[0].checked);
    EXPECT_FALSE(shown[4].checked);
    EXPECT_FALSE(chose);
    AfxPumpMessages();
    EXPECT_TRUE(commandsReceived().empty());
}

TEST_F(MenuTest, AlignmentPutsThePointAtTheNamedCorner)
{
    RECT topLeft{}, bottomRight{};
    PopupMenuProbe::whenShown([&](PopupMenuProbe& probe) {
        topLeft = probe.geometry();
        probe.dismiss();
    });
    TrackPopupMenu(m_popup, 0, 200, 150, 0, m_owner, nullptr);
    PopupMenuProbe::whenShown([&](PopupMenuProbe& probe) {
        bottomRight = probe.geometry();
        probe.dismiss();
    });
    // With these flags the point becomes the lower right corner, so the menu extends left and up
    // from (400, 350). Without flags, above, it extends right and down.
    TrackPopupMenu(m_popup, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 400, 350, 0, m_owner, nullptr);
    EXPECT_EQ(topLeft.left, 200);
    EXPECT_EQ(topLeft.top, 150);
    EXPECT_EQ(bottomRight.right, 400);
    EXPECT_EQ(bottomRight.bottom, 350);
}

TEST_F(MenuTest, OnlyOneMenuIsTrackedAtATime)
{
    // Starts as TRUE, so the FALSE expected later must come from the inner call.
    BOOL nested = TRUE;
    DWORD error = 0;
    HMENU popup = m_popup;
    HWND owner = m_owner;
    PopupMenuProbe::whenShown([&](PopupMenuProbe& probe) {
        nested = TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr);
        // Read straight after the refused call, before dismissing the menu can change the last
        // error.
        error = GetLastError();
        probe.dismiss();
    });
    // The refused inner call does not disturb the outer one, which still ends normally.
    ASSERT_TRUE(TrackPopupMenu(m_popup, 0, 10, 10, 0, m_owner, nullptr));
    EXPECT_FALSE(nested);
    EXPECT_EQ(error, ERROR_POPUP_ALREADY_ACTIVE);
    // Once closed, the next one may open.
    MenuSeam::enable();
    EXPECT_TRUE(TrackPopupMenu(m_popup, 0, 10, 10, 0, m_owner, nullptr));
}

TEST_F(MenuTest, AFailureWhileTheMenuIsOpenClosesItAndTravelsOn)
{
    HWND owner = m_owner;
    // Posted rather than thrown here, so the exception comes out of ownerProc while the menu's own
    // loop dispatches messages, and has to cross that loop to reach the caller.
    PopupMenuProbe::whenShown([owner](PopupMenuProbe&) { PostMessage(owner, kThrowMessage, 0, 0); });
    EXPECT_THROW(TrackPopupMenu(m_popup, 0, 10, 10, 0, m_owner, nullptr), std::runtime_error);
    AfxPumpMessages();
    EXPECT_TRUE(commandsReceived().empty());
    // The menu is closed: tracking works again.
    MenuSeam::enable();
    // Would fail with ERROR_POPUP_ALREADY_ACTIVE if the exception had left the mark of an open
    // menu behind.
    EXPECT_TRUE(TrackPopupMenu(m_popup, 0, 10, 10, 0, m_owner, nullptr));
}

} // namespace
