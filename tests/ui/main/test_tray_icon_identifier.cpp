// The tray icon's identifiers start at 1 in every process. This program holds one test only, so
// that no other tray icon of the process comes first.

#include "main_window_test_support.h"

#include "platform/Clock.h"
#include "platform/ShellIcon.h"
#include "platform/Wnd.h"
#include "ui/main/TrayIcon.h"

#include <gtest/gtest.h>

namespace {

using namespace main_window_test;

::testing::Environment* const g_userInterface = ::testing::AddGlobalTestEnvironment(new UserInterface);

TEST(TrayIconIdentifier, TheFirstIconOfAProcessIsNumberOneAndTheNextTwo)
{
    VirtualClock clock;
    SetClock(&clock);
    ShellIconSeam::setTrayAvailable(true);
    {
        ResourceModuleScope resources(kResources);
        HICON picture = LoadIcon(AfxGetResourceHandle(), 170);
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        CTrayIcon first;
        CTrayIcon second;
        ASSERT_TRUE(second.Create(&owner, picture, 131, "", -1, false));
        ASSERT_TRUE(first.Create(&owner, picture, 131, "", -1, false));
        EXPECT_TRUE(ShellIconSeam::find(first.m_hWnd, 1)) << "taken when constructed, not when created";
        EXPECT_TRUE(ShellIconSeam::find(second.m_hWnd, 2));
    }
    AfxPumpMessages();
    ShellIconSeam::setTrayAvailable(std::nullopt);
    SetClock(nullptr);
}

} // namespace
