// The notification-area icon: the 488-byte record, what NIM_ADD / NIM_MODIFY / NIM_DELETE do
// with it, the icon appearing once a tray is there (on the virtual clock), and clicks turned into
// the owner's callback messages. The offscreen platform has no tray, so the seam stands in for
// one; the icons are still real QSystemTrayIcon objects.

#include "Toolkit.h"

#include "platform/BitmapApi.h"
#include "platform/Clock.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/ShellIcon.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

::testing::Environment* const g_userInterface =
    ::testing::AddGlobalTestEnvironment(new test_support::Toolkit("test_shell_icon"));

// WM_USER is where window classes may start numbering their own messages, so this value does not
// collide with the system messages that ownerProc passes on.
constexpr UINT WM_TRAY_CALLBACK = WM_USER + 0x104;

struct Callback
{
    WPARAM wParam;
    LPARAM lParam;
};
// A window procedure is a plain function without access to the fixture, so it records here. SetUp
// empties the list, since it outlives each test.
std::vector<Callback> g_callbacks;

LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TRAY_CALLBACK)
        g_callbacks.push_back({wParam, lParam});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Each offset follows from the field sizes: a tip of 128 bytes from 24 ends at 152, the 256 bytes
// of szInfo from 160 end at 416, and the 64 bytes of szInfoTitle from 420 end at 484, where the
// last 4 bytes make 488. Both handle fields are 4 bytes wide, whatever the size of a pointer.
TEST(NotifyIconRecord, HasTheAnsiLayoutOf488Bytes)
{
    EXPECT_EQ(sizeof(NOTIFYICONDATA), 488u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, cbSize), 0u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, hWnd), 4u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uID), 8u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uFlags), 12u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uCallbackMessage), 16u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, hIcon), 20u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, szTip), 24u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, dwState), 152u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, szInfo), 160u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, uTimeout), 416u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, szInfoTitle), 420u);
    EXPECT_EQ(offsetof(NOTIFYICONDATA, dwInfoFlags), 484u);
}

TEST(NotifyIconRecord, HandlesSurviveTheir32BitFields)
{
    // The values lie on both sides of the 32-bit sign bit, and two need more than 32 bits. Cutting
    // 0x123456789ABC down to its low half would give 0x56789ABC, so the field must hold something
    // that leads back to the full handle.
    const std::uintptr_t values[] = {0,          0x1000001,         0x7FFFFFFF,
                                     0x80000000, 0x123456789ABCull, 0x7F0000000001ull};
    NOTIFYICONDATA data{};
    std::vector<std::uint32_t> packed;
    for (std::uintptr_t v : values) {
        HWND handle = reinterpret_cast<HWND>(v);
        data.hWnd = handle;
        EXPECT_EQ(static_cast<HWND>(data.hWnd), handle) << std::hex << v;
        packed.push_back(data.hWnd.value);
    }
    // Different handles never share a field value, and a copy of the record carries them.
    for (std::size_t i = 0; i < packed.size(); ++i)
        for (std::size_t j = i + 1; j < packed.size(); ++j)
            EXPECT_NE(packed[i], packed[j]);
    NOTIFYICONDATA copy;
    std::memcpy(&copy, &data, sizeof data);
    // The loop leaves the last handle in `data`, which is why the copy is compared with values[5].
    EXPECT_EQ(static_cast<HWND>(copy.hWnd), reinterpret_cast<HWND>(values[5]));
    // A zeroed record must read as "no handle", because callers build their records with {}.
    EXPECT_EQ(NOTIFYICONDATA{}.hIcon.value, 0u);
}

class ShellIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the test adds its first icon, so that timers waiting for a tray run on
        // virtual time.
        SetClock(&m_clock);
        // The window class stays registered for the whole process while the fixture is built anew
        // for each test, so registration happens only once.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &ownerProc;
            wc.lpszClassName = "KivTrayTestOwner";
            ASSERT_NE(RegisterClass(&wc), 0);
            registered = true;
        }
        m_owner = CreateWindowEx(0, "KivTrayTestOwner", "", WS_POPUP, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        m_picture = LoadIcon(nullptr, IDI_APPLICATION);
        m_otherPicture = LoadIcon(nullptr, IDI_QUESTION);
        ASSERT_NE(m_picture, nullptr);
        ASSERT_NE(m_otherPicture, nullptr);
        ShellIconSeam::setTrayAvailable(true);
        g_callbacks.clear();
    }
    void TearDown() override
    {
        // Removes what a test left behind, since the icons are kept outside the fixture. The owner
        // is taken from the icon because it need not be m_owner.
        for (const ShellIconState& icon : ShellIconSeam::icons()) {
            NOTIFYICONDATA data = record(0, icon.uID);
            data.hWnd = icon.hWnd;
            Shell_NotifyIcon(NIM_DELETE, &data);
        }
        // Checked after the deletions: an icon still waiting for a tray would rightly keep a
        // timer.
        EXPECT_EQ(m_clock.timerCount(), 0u) << "nothing waits for a tray any more";
        ShellIconSeam::setTrayAvailable(std::nullopt);
        DestroyWindow(m_owner);
        AfxPumpMessages();
        // m_clock is a member of this fixture, so it must be uninstalled before the fixture is
        // destroyed.
        SetClock(nullptr);
    }

    // The record as the tray icon class fills it.
    NOTIFYICONDATA record(UINT flags, UINT id = 1, const char* tip = "")
    {
        NOTIFYICONDATA data{};
        data.cbSize = sizeof data;
        data.hWnd = m_owner;
        data.uID = id;
        data.uFlags = flags;
        data.uCallbackMessage = WM_TRAY_CALLBACK;
        data.hIcon = m_picture;
        // The copy stops at 127 bytes and the record starts zeroed, so the tip stays terminated
        // even if `tip` is longer.
        std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
        return data;
    }

    VirtualClock m_clock;
    HWND m_owner = nullptr;
    HICON m_picture = nullptr;
    HICON m_otherPicture = nullptr;
};

TEST_F(ShellIconTest, AddModifyAndDeleteKeepTheIconsState)
{
    NOTIFYICONDATA data = record(NIF_MESSAGE | NIF_ICON);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    std::optional<ShellIconState> icon = ShellIconSeam::find(m_owner, 1);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->uCallbackMessage, WM_TRAY_CALLBACK);
    EXPECT_EQ(icon->hIcon, m_picture);
    EXPECT_EQ(icon->tip, "");
    EXPECT_TRUE(icon->onTray);

    // The owner and identifier are already in use, so a second add fails instead of acting as a
    // modify.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data)) << "added once";
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // The same record, reused with a new picture, as the icon's owner does it.
    data.hIcon = m_otherPicture;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    EXPECT_EQ(ShellIconSeam::find(m_owner, 1)->hIcon, m_otherPicture);

    // Only the fields that uFlags names are read.
    NOTIFYICONDATA tipOnly = record(NIF_TIP, 1, "Kiv");
    // These two are made useless on purpose. If NIM_MODIFY read them without their flags, the
    // checks below would find 0 and null instead of the earlier values.
    tipOnly.uCallbackMessage = 0;
    tipOnly.hIcon = nullptr;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tipOnly));
    icon = ShellIconSeam::find(m_owner, 1);
    EXPECT_EQ(icon->tip, "Kiv");
    EXPECT_EQ(icon->uCallbackMessage, WM_TRAY_CALLBACK);
    EXPECT_EQ(icon->hIcon, m_otherPicture);

    // Deleting needs only the window and the identifier, so no flags are set.
    data.uFlags = 0;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(ShellIconSeam::find(m_owner, 1));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
}

// The key is the pair of window and uID. Both icons share a window, and deleting number 1 must
// leave number 2 alone.
TEST_F(ShellIconTest, IconsAreNamedByWindowAndIdentifier)
{
    NOTIFYICONDATA first = record(NIF_MESSAGE | NIF_ICON, 1);
    NOTIFYICONDATA second = record(NIF_MESSAGE | NIF_ICON, 2);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &first));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &second));
    ASSERT_EQ(ShellIconSeam::icons().size(), 2u);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &first));
    ASSERT_EQ(ShellIconSeam::icons().size(), 1u);
    EXPECT_EQ(ShellIconSeam::icons()[0].uID, 2u);
}

TEST_F(ShellIconTest, BadRecordsAreRefused)
{
    NOTIFYICONDATA data = record(NIF_MESSAGE | NIF_ICON);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The rest of the record is good, so the size alone causes the refusal.
    data.cbSize = 504;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The right size is put back, so that the unknown command 7 is the only fault in the next
    // call.
    data.cbSize = sizeof data;
    EXPECT_FALSE(Shell_NotifyIcon(7, &data));

    // A window created and destroyed at once gives a handle that was real but no longer names a
    // window.
    HWND gone = CreateWindowEx(0, "KivTrayTestOwner", "", WS_POPUP, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                               nullptr, nullptr);
    DestroyWindow(gone);
    data.hWnd = gone;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(ShellIconSeam::icons().empty());
}

TEST_F(ShellIconTest, TheTipNeverReadsPastItsField)
{
    NOTIFYICONDATA data = record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    std::memset(data.szTip, 'x', sizeof data.szTip); // no terminating zero
    // Fills the 8 bytes between szTip and szInfo, from 152 to 160. Reading beyond the 128 bytes of
    // the tip would bring a 'y' into the result.
    std::memset(&data.dwState, 'y', 8);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_EQ(ShellIconSeam::find(m_owner, 1)->tip, std::string(128, 'x'));

    // The first version of the record has a 64-byte tip and nothing after it.
    NOTIFYICONDATA v1 = record(NIF_TIP, 2);
    v1.cbSize = NOTIFYICONDATA_V1_SIZE;
    // All 128 bytes are filled, yet only 64 may come back: the limit follows from cbSize, not from
    // the size of the field in this struct.
    std::memset(v1.szTip, 'z', sizeof v1.szTip);
    v1.uFlags = NIF_ICON | NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &v1));
    EXPECT_EQ(ShellIconSeam::find(m_owner, 2)->tip, std::string(64, 'z'));
}

TEST_F(ShellIconTest, TheIconAppearsOnceATrayIsThere)
{
    // Replaces the tray that SetUp made available, and must come before NIM_ADD so that the icon
    // starts out waiting.
    ShellIconSeam::setTrayAvailable(false);
    NOTIFYICONDATA data = record(NIF_MESSAGE | NIF_ICON);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data)) << "a missing tray is no failure";
    EXPECT_FALSE(ShellIconSeam::find(m_owner, 1)->onTray);
    m_clock.advance(5000);
    EXPECT_FALSE(ShellIconSeam::find(m_owner, 1)->onTray);

    // A new picture while it waits is the one it will show.
    data.hIcon = m_otherPicture;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    EXPECT_FALSE(ShellIconSeam::find(m_owner, 1)->onTray);

    // The tray host starts: the icon is there at the next look.
    ShellIconSeam::setTrayAvailable(true);
    // Telling the seam that a tray exists does not place the icon; only the next timed look does.
    // At 5000 ms that look is 1000 ms away, so 999 ms is just too early and one more brings it.
    m_clock.advance(999);
    EXPECT_FALSE(ShellIconSeam::find(m_owner, 1)->onTray);
    m_clock.advance(1);
    std::optional<ShellIconState> icon = ShellIconSeam::find(m_owner, 1);
    EXPECT_TRUE(icon->onTray);
    EXPECT_EQ(icon->hIcon, m_otherPicture);
    // The clock has no timers left, so an icon that is already shown costs no further polling.
    EXPECT_EQ(m_clock.timerCount(), 0u) << "the looking stops once nothing waits";
}

TEST_F(ShellIconTest, AnIconWithoutAPictureWaitsForOne)
{
    // A tray is available here, so the missing picture alone keeps the icon off it. Once
    // NIM_MODIFY supplies one, the icon appears at once, without the clock moving.
    NOTIFYICONDATA data = record(NIF_MESSAGE);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(ShellIconSeam::find(m_owner, 1)->onTray);
    data.uFlags = NIF_ICON;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    EXPECT_TRUE(ShellIconSeam::find(m_owner, 1)->onTray);
}

TEST_F(ShellIconTest, ClicksArePostedToTheOwnerAsWin32ReportsThem)
{
    struct Case
    {
        TrayClick click;
        std::vector<LPARAM> messages;
    };
    // Each click yields two messages in this order. A double click reports only its second half,
    // the double-click message and the release, not the first press and release.
    const Case cases[] = {
        {TrayClick::Left, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {TrayClick::Double, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {TrayClick::Right, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {TrayClick::Middle, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
    };
    NOTIFYICONDATA data = record(NIF_MESSAGE | NIF_ICON, 7);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.click));
        g_callbacks.clear();
        ASSERT_TRUE(ShellIconSeam::click(m_owner, 7, c.click));
        // Nothing may arrive before the queue is pumped: the owner is not called from inside the
        // click.
        EXPECT_TRUE(g_callbacks.empty()) << "posted, not sent";
        AfxPumpMessages();
        // Fatal because the loop below indexes g_callbacks by the expected count.
        ASSERT_EQ(g_callbacks.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            // wParam carries the icon's identifier and lParam the mouse message, so one callback
            // message can serve several icons.
            EXPECT_EQ(g_callbacks[i].wParam, 7u);
            EXPECT_EQ(g_callbacks[i].lParam, c.messages[i]);
        }
    }
    EXPECT_FALSE(ShellIconSeam::click(m_owner, 8, TrayClick::Left)) << "no such icon";
}

TEST_F(ShellIconTest, WithoutACallbackMessageClicksGoNowhere)
{
    // record() fills in uCallbackMessage, but without NIF_MESSAGE it is not taken over. The click
    // still returns true, because the icon itself exists.
    NOTIFYICONDATA data = record(NIF_ICON);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    ASSERT_TRUE(ShellIconSeam::click(m_owner, 1, TrayClick::Left));
    AfxPumpMessages();
    EXPECT_TRUE(g_callbacks.empty());
}

TEST_F(ShellIconTest, AnIconWhoseWindowDiedGoesAwayAtTheNextClick)
{
    HWND owner = CreateWindowEx(0, "KivTrayTestOwner", "", WS_POPUP, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
    NOTIFYICONDATA data = record(NIF_MESSAGE | NIF_ICON);
    data.hWnd = owner;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    DestroyWindow(owner);
    EXPECT_TRUE(ShellIconSeam::find(owner, 1)) << "the shell does not know yet";
    // The click is what uncovers the dead owner. Its result is not checked; what counts is that
    // the icon is gone afterwards and no callback was delivered.
    ShellIconSeam::click(owner, 1, TrayClick::Left);
    AfxPumpMessages();
    EXPECT_FALSE(ShellIconSeam::find(owner, 1));
    EXPECT_TRUE(g_callbacks.empty());
}

} // namespace
