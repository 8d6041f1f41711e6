// The device events as the main dialog handles them: the first event after the device monitor
// opened, the hold between 6005 and 6006, and the wireless service taking the adapter.

#include "test_session_fixture.h"

#include "adapter/NotifyMessages.h"
#include "platform/Controls.h"

namespace {

using session_test::SessionTest;

// The lParam of WM_NFY_DEVICE tells an arrival from a removal.
constexpr LPARAM kArrival = 1;
constexpr LPARAM kRemoval = 0;

// Drives the dialog in two ways: device() sends the message straight to its handler, while
// deliver() brings in what the simulated library has pending.
class DeviceEventTest : public SessionTest
{
protected:
    void device(LPARAM arrival) { dialog().SendMessage(WM_NFY_DEVICE, 0, arrival); }
    // The adapter handle is 0 exactly when no session is open.
    bool sessionOpen() { return Access::adapter(dialog()) != 0; }
};

// The session is already open when the first event comes, so that event only sets the seen flag.
// Opening again would replace handles that are still good.
TEST_F(DeviceEventTest, TheFirstArrivalAfterOpeningOnlyRecordsIt)
{
    CKivDlg& dlg = open();
    const std::uint32_t adapter = Access::adapter(dlg);
    ASSERT_FALSE(Access::deviceEventSeen(dlg));

    // The device monitor reports the adapter's presence as its first event.
    deliver();
    EXPECT_TRUE(Access::deviceEventSeen(dlg));
    // Still the one call made by open(), so the event did not open the adapter again.
    EXPECT_EQ(calls("qalOpenAdapter"), 1u);
    EXPECT_EQ(Access::adapter(dlg), adapter);

    // A second arrival re-opens the session with new handles, and without a reset.
    const std::uint32_t monitor = Access::monitor(dlg);
    ASSERT_EQ(qalSimInjectEvent(0, QAL_DEVICE_ARRIVAL, nullptr, 0), eQALAPI_STATUS_SUCCESS);
    deliver();
    EXPECT_EQ(calls("qalOpenAdapter"), 2u);
    EXPECT_NE(Access::adapter(dlg), adapter);
    EXPECT_NE(Access::monitor(dlg), monitor);
    EXPECT_NE(Access::monitor(dlg), 0u);
    // The device monitor was never closed, so the new session came without a reset.
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 0u);
}

TEST_F(DeviceEventTest, ASessionReopenedWhileItsScanRunsScansAgain)
{
    CKivDlg& dlg = open();
    device(kArrival); // the first event: recorded only
    ASSERT_TRUE(Access::userScanPending(dlg));
    const std::size_t scans = calls("qalScan");

    // The old monitor takes its running scan with it: the new session asks for one of its own,
    // and its answer ends the wait, so that the timer and the Refresh button scan again.
    device(kArrival);
    EXPECT_EQ(calls("qalScan"), scans + 1);
    runLibrary(5000);
    EXPECT_FALSE(Access::userScanPending(dlg));
    EXPECT_FALSE(Access::timerScanPending(dlg));
}

// The first event is used up whatever its kind. Nothing is delivered before these removals, so the
// first one only sets the flag and the second one acts.
TEST_F(DeviceEventTest, TheFirstRemovalClosesNothingTheSecondCloses)
{
    CKivDlg& dlg = open();
    device(kRemoval);
    EXPECT_TRUE(sessionOpen());
    EXPECT_TRUE(visible());

    device(kRemoval);
    EXPECT_FALSE(sessionOpen());
    EXPECT_EQ(Access::monitor(dlg), 0u);
    EXPECT_FALSE(visible());
    // The flag keeps the wish to be visible apart from the actual state, so a window hidden by a
    // removal can return with the next arrival.
    EXPECT_TRUE(Access::windowVisible(dlg)) << "the window comes back with the next session";
    EXPECT_FALSE(Access::userScanPending(dlg));
    EXPECT_FALSE(Access::radioOn(dlg));

    // With no session open, any arrival opens one, and the window with it.
    device(kArrival);
    EXPECT_TRUE(sessionOpen());
    EXPECT_TRUE(visible());
}

TEST_F(DeviceEventTest, RemovalsCloseNothingWhileTheDeviceIsHeld)
{
    CKivDlg& dlg = open();
    // Uses up the first event, so that a removal ignored below is ignored because of the hold and
    // not because it came first.
    deliver();

    dlg.SendMessage(WM_NFY_DEVICE_HOLD, 0, 0);
    EXPECT_TRUE(Access::deviceHeld(dlg));
    EXPECT_FALSE(sessionOpen()) << "the hold closes the session";

    // The hold does not block arrivals: this one opens a session, which gives the next removal
    // something to close.
    device(kArrival);
    ASSERT_TRUE(sessionOpen());
    device(kRemoval);
    EXPECT_TRUE(sessionOpen()) << "held: the removal is ignored";

    dlg.SendMessage(WM_NFY_DEVICE_UNHOLD, 0, 0);
    EXPECT_FALSE(Access::deviceHeld(dlg));
    EXPECT_TRUE(sessionOpen()) << "the end of the hold changes nothing by itself";
    // The same message that was ignored during the hold now closes the session.
    device(kRemoval);
    EXPECT_FALSE(sessionOpen());
}

// Runs the hold through the simulator instead of sending the messages by hand. Here an arrival
// follows the end of the hold, so the session comes back, which the unhold message alone would not
// do.
TEST_F(DeviceEventTest, TheSimulatedHoldFollowsTheSameRules)
{
    CKivDlg& dlg = open();
    deliver();
    char reply[256] = {};
    ASSERT_EQ(qalSimExecute("hold", reply, sizeof reply), eQALAPI_STATUS_SUCCESS) << reply;
    deliver();
    EXPECT_TRUE(Access::deviceHeld(dlg));
    EXPECT_FALSE(sessionOpen());

    ASSERT_EQ(qalSimExecute("unhold", reply, sizeof reply), eQALAPI_STATUS_SUCCESS) << reply;
    deliver();
    EXPECT_FALSE(Access::deviceHeld(dlg));
    EXPECT_TRUE(sessionOpen()) << "the arrival after the hold opened the session again";
}

TEST_F(DeviceEventTest, PullingTheAdapterOutAndBackIn)
{
    CKivDlg& dlg = open();
    // The first event must be out of the way, or the removal would only be recorded and the
    // session would stay open.
    deliver();
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    deliver();
    EXPECT_FALSE(sessionOpen());
    EXPECT_FALSE(visible());

    ASSERT_EQ(qalSimSetAdapterPresent(1), eQALAPI_STATUS_SUCCESS);
    deliver();
    EXPECT_TRUE(sessionOpen());
    EXPECT_TRUE(visible());
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 0u) << "no reset on the way";
    // The flag shows that the return went through a full session opening, which asks for a scan of
    // its own.
    EXPECT_TRUE(Access::userScanPending(dlg)) << "the new session scans at once";
}

TEST_F(DeviceEventTest, TheWirelessServiceStateReachesTheCheckBox)
{
    CKivDlg& dlg = open();
    dlg.SendMessage(WM_NFY_WZC, 0, 1);
    EXPECT_TRUE(Access::wzcManaging(dlg));
    EXPECT_EQ(dlg.IsDlgButtonChecked(CKivDlg::kWzcCheckBox), BST_CHECKED);
    // While the service manages the adapter, the dialog leaves the profiles alone. It writes them
    // once, when the service lets go.
    EXPECT_EQ(calls("qalSetProfiles"), 0u);

    // The service may have changed the adapter's profiles meanwhile: ours are written back.
    dlg.SendMessage(WM_NFY_WZC, 0, 0);
    EXPECT_FALSE(Access::wzcManaging(dlg));
    EXPECT_EQ(dlg.IsDlgButtonChecked(CKivDlg::kWzcCheckBox), BST_UNCHECKED);
    EXPECT_EQ(calls("qalSetProfiles"), 1u);
}

TEST_F(DeviceEventTest, OkHandsTheAdapterOverOnlyWhenTheUserChangedTheCheckBox)
{
    CKivDlg& dlg = open();
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(calls("qalSetWZCManaging"), 0u) << "nothing was changed";
    EXPECT_FALSE(visible()) << "OK hides the window";

    // The access functions return references, so the test sets the state that a click on the check
    // box would leave.
    Access::wzcManaging(dlg) = true;
    Access::wzcChangePending(dlg) = true;
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(calls("qalSetWZCManaging"), 1u);
    // The last argument, 1, matches the managing state set to true above.
    EXPECT_STREQ(session_test::lastCall("qalSetWZCManaging").text, "qalSetWZCManaging(0, 1)");
    // Cleared once the change is handed over, so another OK without a new change has nothing to
    // send.
    EXPECT_FALSE(Access::wzcChangePending(dlg));
}

} // namespace
