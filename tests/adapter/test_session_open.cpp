// Opening the adapter session: the attempts and their sleeps, the driver-version rule, and the
// reset that follows a failure, fatal when it fails itself.

#include "test_session_fixture.h"

#include "adapter/NotifyMessages.h"
#include "app/KivError.h"
#include "app/QalapiError.h"
#include "platform/Messages.h"

#include <string>
#include <vector>

namespace {

using session_test::SessionTest;

// Builds the list for script() to hand out, one status per qalOpenAdapter call. Once the list is
// used up, calls get the simulator's normal answer, so noAdapter(6) means six refusals and then a
// success.
const std::vector<std::int32_t> noAdapter(std::size_t times)
{
    return std::vector<std::int32_t>(times, eQALAPI_STATUS_NO_ADAPTER);
}

// A sleep follows each attempt, the successful one included, so the expected list is as long as
// the number of attempts and not one shorter.
const std::vector<DWORD> openSleeps(std::size_t attempts)
{
    return std::vector<DWORD>(attempts, CKivDlg::kOpenAttemptSleepMs);
}

// The version is pasted unescaped into a JSON string, so it must hold no quotes or backslashes. A
// failed ASSERT_EQ leaves only this helper; the calling test is marked as failed but runs on.
void loadDriverVersion(const char* version)
{
    const std::string scenario = std::string(R"({"adapter": {"driverVersion": ")") + version + R"("}})";
    char error[256] = {};
    ASSERT_EQ(qalSimLoadScenarioText(scenario.c_str(), error, sizeof error), eQALAPI_STATUS_SUCCESS) << error;
}

TEST_F(SessionTest, StartupOpensTheSessionAndShowsTheWindow)
{
    CKivDlg& dlg = open();
    EXPECT_NE(Access::adapter(dlg), 0u);
    EXPECT_NE(Access::monitor(dlg), 0u);
    EXPECT_NE(Access::deviceMonitor(dlg), 0u);
    EXPECT_EQ(sleeps(), openSleeps(1)) << "one attempt, followed by its pause";
    EXPECT_TRUE(visible());
    EXPECT_EQ(calls("qalRegisterMonitorNotification"), 1u);
    EXPECT_EQ(calls("qalSetRadioStateMonitor"), 1u);
    EXPECT_TRUE(Access::radioOn(dlg));

    // The first scan is a user scan for every network: empty name, broadcast address.
    const QalSimCall scan = session_test::lastCall("qalScan");
    // The monitor handle is only known at run time, so the expected text is put together around
    // it. The comparison covers the whole recorded call, so a change to one scan argument shows up
    // here.
    EXPECT_STREQ(scan.text, (std::string("qalScan(") + std::to_string(Access::monitor(dlg)) +
                             ", 1, \"\", 3, ff:ff:ff:ff:ff:ff, 0, 0, 100, 200, 0, 1, 0)")
                                .c_str());
    EXPECT_TRUE(Access::userScanPending(dlg));
    EXPECT_FALSE(Access::timerScanPending(dlg));
}

TEST_F(SessionTest, SixNoAdapterAnswersThenSuccessOpenAfterSevenSleeps)
{
    // One opening makes up to seven attempts. Six refusals use up all but the last, which is the
    // largest number of failures that still needs no reset.
    script("qalOpenAdapter", noAdapter(6));
    CKivDlg& dlg = open();
    EXPECT_EQ(calls("qalOpenAdapter"), 7u);
    EXPECT_EQ(sleeps(), openSleeps(7));
    EXPECT_NE(Access::adapter(dlg), 0u);
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 0u) << "no reset was needed";
}

TEST_F(SessionTest, SevenNoAdapterAnswersRaiseAndTheResetOpensAfresh)
{
    script("qalOpenAdapter", noAdapter(7));
    CKivDlg& dlg = open();
    // The seventh "no adapter" failed the initialisation; the reset rebuilt the device monitor
    // and opened the session with the eighth attempt.
    EXPECT_EQ(calls("qalOpenAdapter"), 8u);
    EXPECT_EQ(sleeps(), openSleeps(8));
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 1u);
    // One opening of the device monitor came from the start and one from the reset, which closed
    // the first in between.
    EXPECT_EQ(calls("qalOpenDeviceMonitorCallback"), 2u);
    EXPECT_NE(Access::adapter(dlg), 0u);
    EXPECT_TRUE(visible());
}

TEST_F(SessionTest, AResetThatFailsTheSameWayEndsTheApplicationWith2012)
{
    CKivDlg& dlg = open();
    deliver(); // the device monitor's first event
    // Drops the sleep of the successful start, so that the list checked below holds only what the
    // arrival caused.
    m_clock.clearSleeps();

    // Fourteen is twice the limit of seven: the arrival's opening uses up the first seven
    // refusals, and the opening inside the reset the other seven. With thirteen, the last attempt
    // would succeed and nothing would be raised.
    script("qalOpenAdapter", noAdapter(14));
    try {
        dlg.SendMessage(WM_NFY_DEVICE, 0, 1); // an arrival re-opens the session
        FAIL() << "the failed reset must end the application";
    } catch (const kiv_error& e) {
        EXPECT_STREQ(e.what(), "While handling an earlier exception, we tried to reset our state and got "
                               "'eQALAPI_STATUS_NO_ADAPTER'.");
    }
    EXPECT_EQ(sleeps(), openSleeps(14));
}

TEST_F(SessionTest, DriverVersionRule)
{
    struct Case
    {
        const char* version;
        bool accepted;
    };
    // The rejected 0x0103FFFF is one below the minimum 0x01040000. Taken as signed, 0xFFFFFFFF
    // would be -1 and fail the comparison. The 1 shows that zero alone is exempt from the minimum,
    // not small values in general.
    const Case cases[] = {
        {"0x01040000", true}, // the minimum itself
        {"0", true},          // a driver that does not tell
        {"0xFFFFFFFF", true}, // compared unsigned
        {"0x0103FFFF", false}, {"1", false},
    };
    CKivDlg& dlg = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        loadDriverVersion(c.version);
        if (c.accepted) {
            EXPECT_NO_THROW(dlg.OpenAdapterSession());
        } else {
            // EXPECT_THROW could not check the text, so the exception is caught by hand.
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            try {
                dlg.OpenAdapterSession();
                ADD_FAILURE() << "accepted";
            } catch (const kiv_error& e) {
                EXPECT_STREQ(e.what(), "The currently installed driver is too old to run this version of the "
                                       "client utility.");
            }
        }
    }
}

TEST_F(SessionTest, AnOldDriverIsFatalStraightFromTheWindowProcedure)
{
    CKivDlg& dlg = open();
    deliver();
    loadDriverVersion("0x0103FFFF");
    const std::uint32_t before = calls("qalCloseDeviceMonitorCallback");
    // The exception has to travel out of SendMessage to the caller. A qalapi_error raised during a
    // message is answered inside the window procedure with a reset instead, as the Refresh tests
    // below show.
    EXPECT_THROW(dlg.SendMessage(WM_NFY_DEVICE, 0, 1), kiv_error);
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), before) << "kiv_error does not reset";
}

TEST_F(SessionTest, AFailingDriverVersionQueryRaises202)
{
    CKivDlg& dlg = open();
    // The scripted 0 is the query's own answer and not a success status: a zero answer is turned
    // into eQALAPI_STATUS_OID_FAILURE.
    script("qalIssueQueryOid", {0});
    try {
        // Called directly and not through a message, so that the qalapi_error reaches the test
        // before a window procedure can answer it with a reset.
        dlg.OpenAdapterSession();
        FAIL() << "the failed query was accepted";
    } catch (const vekutils::qalapi_error& e) {
        EXPECT_EQ(e.status(), eQALAPI_STATUS_OID_FAILURE);
        EXPECT_STREQ(e.what(), "eQALAPI_STATUS_OID_FAILURE");
    }
}

TEST_F(SessionTest, MonitorCallsAreCheckedInOrder)
{
    CKivDlg& dlg = open();
    script("qalRegisterMonitorNotification", {eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED});
    // The start has already made this call once, so the test compares with a count taken before
    // the second opening and not with zero.
    const std::uint32_t radioMonitors = calls("qalSetRadioStateMonitor");
    try {
        dlg.OpenAdapterSession();
        FAIL() << "the failing registration was accepted";
    } catch (const vekutils::qalapi_error& e) {
        EXPECT_EQ(e.status(), eQALAPI_STATUS_NOTIFICATION_ALREADY_REGISTERED);
    }
    EXPECT_EQ(calls("qalSetRadioStateMonitor"), radioMonitors) << "nothing after the first failure";
}

// The adapter is gone before the dialog exists. The opening then makes no attempt at all, so there
// is no status to raise, while the device monitor is opened all the same.
TEST_F(SessionTest, NoAdapterAtStartIsAStateNotAFailure)
{
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    CKivDlg& dlg = open();
    EXPECT_EQ(Access::adapter(dlg), 0u);
    EXPECT_NE(Access::deviceMonitor(dlg), 0u);
    EXPECT_EQ(calls("qalOpenAdapter"), 0u);
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 0u) << "no reset";
    EXPECT_FALSE(visible());
}

TEST_F(SessionTest, AResetFindingTheAdapterShowsTheWindowEvenWhenTheUserHidIt)
{
    CKivDlg& dlg = open();
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_FALSE(visible());
    ASSERT_FALSE(Access::windowVisible(dlg));

    // Three failing scan attempts fail the Refresh command; the command still counts as handled.
    Access::userScanPending(dlg) = false;
    // Three is the number of attempts one scan request makes. With two failures the third attempt
    // would succeed, and neither an exception nor a reset would follow.
    ASSERT_EQ(qalSimFailNext("qalScan", eQALAPI_STATUS_FAILURE, 3), eQALAPI_STATUS_SUCCESS);
    m_clock.clearSleeps();
    // The result 1 is the silent reply to an exception caught during WM_COMMAND; it does not say
    // that the scan succeeded.
    EXPECT_EQ(dlg.SendMessage(WM_COMMAND, CKivDlg::kRefreshButton, 0), 1);

    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 1u) << "the session was reset";
    EXPECT_NE(Access::adapter(dlg), 0u);
    EXPECT_TRUE(visible());
    EXPECT_EQ(GetForegroundWindow(), dlg.m_hWnd);
    EXPECT_TRUE(MessageBoxSeam::takeCalls().empty()) << "standard exceptions are answered silently";
}

// Two states are kept apart here: whether the window is on screen, which follows the adapter, and
// windowVisible, which records what the user chose. A reset without an adapter changes the first
// and leaves the second.
TEST_F(SessionTest, AResetThatFindsNoAdapterHidesTheWindow)
{
    CKivDlg& dlg = open();
    ASSERT_TRUE(visible());
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    // The stale handle answers "no adapter" to the scan; the reset then finds no adapter.
    Access::userScanPending(dlg) = false;
    dlg.SendMessage(WM_COMMAND, CKivDlg::kRefreshButton, 0);
    EXPECT_EQ(Access::adapter(dlg), 0u);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(Access::windowVisible(dlg)) << "the user's choice stays";
}

TEST_F(SessionTest, ClosingTheDialogClosesEveryHandle)
{
    open();
    deliver();
    // The window is destroyed before the C++ object. The counts are read after both steps, and
    // exactly one call each shows that the two do not close the same handle twice.
    m_dialog->DestroyWindow();
    m_dialog.reset();
    EXPECT_EQ(calls("qalCancelMonitorNotification"), 1u);
    EXPECT_EQ(calls("qalCloseMonitor"), 1u);
    EXPECT_EQ(calls("qalCloseAdapter"), 1u);
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 1u);
}

} // namespace
