// The tray menu as the main dialog prepares it: what fails and how.

#include "main_window_test_support.h"

#include "app/Win32Error.h"
#include "platform/Exceptions.h"
#include "platform/Menu.h"
#include "ui/main/TrayMenu.h"

#include <gtest/gtest.h>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

// Checks how PrepareTrayMenu fails: with the resource exception when the radio item's text is
// missing, and with a Win32 error when the menu has no radio item or no longer exists. The popups
// are built by hand, so each holds just the items its case needs. A missing text must be noticed
// before the menu is altered.
TEST(TrayMenu, AMissingRadioTextRaisesTheResourceExceptionAndLeavesTheMenu)
{
    ResourceModuleScope resources(kOverrideResources);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, ID_TRAY_SHOW, "Show");
    AppendMenu(popup, MF_STRING, ID_RADIO_ON, "Radio");
    EXPECT_TRUE(raisesResourceException([popup] { PrepareTrayMenu(popup, true, false); }));
    EXPECT_EQ(GetMenuItemID(popup, 1), ID_RADIO_ON);
    // With the session closed this item would be greyed, so its plain state shows that the text
    // was fetched first.
    EXPECT_EQ(GetMenuState(popup, ID_TRAY_SHOW, MF_BYCOMMAND) & MF_GRAYED, 0u) << "nothing greyed yet";
    DestroyMenu(popup);
}

TEST(TrayMenu, AMenuWithoutARadioItemRaisesTheWin32Error)
{
    ResourceModuleScope resources(kResources);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, ID_TRAY_SHOW, "Show");
    EXPECT_THROW(PrepareTrayMenu(popup, false, true), vekutils::win32_error);
    DestroyMenu(popup);
    EXPECT_THROW(PrepareTrayMenu(popup, false, true), vekutils::win32_error) << "a dead menu";
}

} // namespace
