// Scans and radio events as the main dialog handles them: which request a result answers, the
// timer's scans, failing scan requests, the rewrite after the radio comes back on, and the
// order in which one callback invocation's messages reach the dialog.

#include "test_session_fixture.h"

#include "BssRecordBuilder.h"

#include "adapter/NotifyMessages.h"
#include "adapter/RadioNfy.h"
#include "adapter/ScanNfy.h"
#include "app/QalapiError.h"

#include <vector>

namespace {

using session_test::SessionTest;
using testing_bss::Concat;
using testing_bss::EventRecord;

// The state goes into both the first and the ninth byte of the payload, so that the two agree; the
// other ten bytes are fixed.
std::vector<std::uint8_t> radioRecord(bool on)
{
    const auto state = static_cast<std::uint8_t>(on ? 1 : 0);
    return EventRecord(QAL_EVENT_RADIO_STATE, {state, 1, 0, 0, 0, 0, 0, 0, state, 0, 0, 0});
}

// The send helpers hand a message straight to the dialog, bypassing the library's callback. Tests
// that need the whole path from the library to the dialog use runLibrary or deliver instead.
class ScanTest : public SessionTest
{
protected:
    // The dialog with its first scan answered, so that nothing is pending.
    CKivDlg& openSettled()
    {
        CKivDlg& dlg = open();
        runLibrary(10000);
        EXPECT_FALSE(Access::userScanPending(dlg));
        EXPECT_FALSE(Access::timerScanPending(dlg));
        // The opening's own sleep is dropped, so that tests starting here compare only the sleeps
        // they cause themselves.
        m_clock.clearSleeps();
        return dlg;
    }

    // The message hands the object over: the dialog deletes it, so the sender must not keep the
    // pointer. A zero WPARAM with LPARAM 1 is the other form of this message and carries no
    // object.
    void sendScanResult() { dialog().SendMessage(WM_NFY_SCAN, reinterpret_cast<WPARAM>(new CScanNfy), 0); }
    void sendRadio(bool on)
    {
        dialog().SendMessage(WM_NFY_RADIO, reinterpret_cast<WPARAM>(new CRadioNfy(on)), 0);
    }
    bool refreshEnabled()
    {
        return IsWindowEnabled(dialog().GetDlgItemHandle(CKivDlg::kRefreshButton)) != FALSE;
    }
};

TEST_F(ScanTest, TheFirstScanIsAnsweredByTheLibrary)
{
    CKivDlg& dlg = open();
    ASSERT_TRUE(Access::userScanPending(dlg));
    EXPECT_FALSE(refreshEnabled()) << "no second user scan while one is pending";
    runLibrary(10000);
    EXPECT_FALSE(Access::userScanPending(dlg));
    EXPECT_TRUE(refreshEnabled());
}

TEST_F(ScanTest, OneResultAnswersOneRequestTheTimersFirst)
{
    CKivDlg& dlg = open();
    // RequestScan sends the timer's request although the user's is still pending. Holding back
    // while something is pending is done where the timer fires, not here, and that is how both
    // flags can be set at once.
    dlg.RequestScan(true);
    ASSERT_TRUE(Access::userScanPending(dlg));
    ASSERT_TRUE(Access::timerScanPending(dlg));

    // One result clears one flag and the timer's goes first, so the user scan needs the second
    // result before the Refresh button comes back.
    sendScanResult();
    EXPECT_FALSE(Access::timerScanPending(dlg));
    EXPECT_TRUE(Access::userScanPending(dlg));
    sendScanResult();
    EXPECT_FALSE(Access::userScanPending(dlg));
    EXPECT_TRUE(refreshEnabled());
}

TEST_F(ScanTest, AResultNobodyAskedForChangesNothing)
{
    CKivDlg& dlg = openSettled();
    sendScanResult(); // the object is deleted all the same (the sanitizer build checks)
    EXPECT_FALSE(Access::userScanPending(dlg));
    EXPECT_FALSE(Access::timerScanPending(dlg));
}

TEST_F(ScanTest, TheScansEndedWithoutResultsClearsBoth)
{
    CKivDlg& dlg = open();
    dlg.RequestScan(true);
    // This form of the message says that no more results will come. It has to clear both flags at
    // once, or the Refresh button would stay disabled waiting for an answer.
    dlg.SendMessage(WM_NFY_SCAN, 0, 1);
    EXPECT_FALSE(Access::userScanPending(dlg));
    EXPECT_FALSE(Access::timerScanPending(dlg));
    EXPECT_TRUE(refreshEnabled());
}

TEST_F(ScanTest, ThreeFailingAttemptsRaiseTheThirdStatusAndSetNoFlag)
{
    CKivDlg& dlg = openSettled();
    // The second round relies on the first having set no flag. The three statuses differ, so that
    // the test can tell the last one from the first.
    for (const bool timerScan : {true, false}) {
        SCOPED_TRACE(timerScan ? "timer scan" : "user scan");
        script("qalScan",
               {eQALAPI_STATUS_FAILURE, eQALAPI_STATUS_RESOURCES, eQALAPI_STATUS_MONITOR_NOT_OPEN});
        m_clock.clearSleeps();
        try {
            dlg.RequestScan(timerScan);
            ADD_FAILURE() << "the failing scan was accepted";
        } catch (const vekutils::qalapi_error& e) {
            EXPECT_EQ(e.status(), eQALAPI_STATUS_MONITOR_NOT_OPEN);
        }
        // Each failing attempt is followed by its pause, the third too, although no further
        // attempt comes after it.
        EXPECT_EQ(sleeps(), (std::vector<DWORD>{150, 150, 150}));
        EXPECT_FALSE(Access::userScanPending(dlg));
        EXPECT_FALSE(Access::timerScanPending(dlg));
    }
}

TEST_F(ScanTest, ASecondAttemptThatSucceedsCounts)
{
    CKivDlg& dlg = openSettled();
    script("qalScan", {eQALAPI_STATUS_FAILURE});
    dlg.RequestScan(false);
    // One pause for the failure and none after the success. This differs from opening the adapter,
    // where the successful attempt is followed by a sleep as well.
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{150}));
    EXPECT_TRUE(Access::userScanPending(dlg));
}

TEST_F(ScanTest, TheTimerScansOnlyWhileNothingIsPending)
{
    CKivDlg& dlg = open();
    ASSERT_TRUE(Access::userScanPending(dlg));
    const std::uint32_t scans = calls("qalScan");
    m_clock.advance(CKivDlg::kScanPeriodMs);
    EXPECT_EQ(calls("qalScan"), scans) << "a user scan is pending";

    // Lets the library answer the user scan. With nothing pending any more, the next period sends
    // exactly one request.
    runLibrary(10000);
    m_clock.advance(CKivDlg::kScanPeriodMs);
    ASSERT_EQ(calls("qalScan"), scans + 1);
    // Index 11 is the twelfth and last argument. The user scan made at the start carries 0 in the
    // same place.
    EXPECT_EQ(session_test::lastCall("qalScan").args[11], 1u) << "marked as the timer's scan";
    EXPECT_TRUE(Access::timerScanPending(dlg));
    EXPECT_FALSE(Access::userScanPending(dlg));
}

TEST_F(ScanTest, TheTimersDoNothingWithoutAnAdapter)
{
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    open();
    m_clock.advance(CKivDlg::kStatisticsPeriodMs);
    EXPECT_EQ(calls("qalScan"), 0u);
}

TEST_F(ScanTest, TheFirstRadioEventAfterAResetOnlyRecords)
{
    CKivDlg& dlg = openSettled();
    // The settled dialog matters for the last step: with a user scan still pending, the radio's
    // rescan would send nothing and this count would not grow.
    const std::uint32_t scans = calls("qalScan");
    // After an opening radioEventSeen is false, so this event only sets it. The delay, the
    // profiles and the rescan belong to radio-on events that come later.
    sendRadio(true);
    EXPECT_TRUE(Access::radioEventSeen(dlg));
    EXPECT_TRUE(sleeps().empty());
    EXPECT_EQ(calls("qalScan"), scans);
    EXPECT_EQ(calls("qalSetProfiles"), 0u);

    // Off and on again: the radio-on event waits 750 ms, gives the adapter its profiles again
    // and rescans.
    sendRadio(false);
    EXPECT_FALSE(Access::radioOn(dlg));
    EXPECT_FALSE(refreshEnabled()) << "no scans while the radio is off";
    EXPECT_TRUE(sleeps().empty());
    sendRadio(true);
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{CKivDlg::kRadioRewriteDelayMs}));
    EXPECT_EQ(calls("qalSetProfiles"), 1u);
    EXPECT_EQ(calls("qalScan"), scans + 1);
    EXPECT_TRUE(Access::userScanPending(dlg));
}

TEST_F(ScanTest, TheRadioCouldNotBeSwitchedChangesNothing)
{
    CKivDlg& dlg = openSettled();
    // A zero WPARAM with LPARAM 1 carries no radio state. It must not count as the first event
    // either, or the next real one would set off the rewrite.
    dlg.SendMessage(WM_NFY_RADIO, 0, 1);
    EXPECT_FALSE(Access::radioEventSeen(dlg));
    EXPECT_TRUE(Access::radioOn(dlg));
}

TEST_F(ScanTest, TheRadioCommandsGoThroughTheLibrary)
{
    CKivDlg& dlg = openSettled();
    dlg.SendMessage(WM_COMMAND, CKivDlg::ID_RADIO_OFF, 0);
    EXPECT_TRUE(Access::radioOn(dlg)) << "the state changes with the event, not with the command";
    deliver();
    EXPECT_FALSE(Access::radioOn(dlg));

    const std::uint32_t scans = calls("qalScan");
    dlg.SendMessage(WM_COMMAND, CKivDlg::ID_RADIO_ON, 0);
    // The off event delivered above was the first one seen, so this on event already does the full
    // rewrite, with its one delay and one scan.
    deliver();
    EXPECT_TRUE(Access::radioOn(dlg));
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{CKivDlg::kRadioRewriteDelayMs}));
    EXPECT_EQ(calls("qalScan"), scans + 1);
}

// One callback invocation with a scan entry and a radio-on event: the radio's message comes
// first, whatever the order of the records, so its rescan finds the user scan still pending and
// starts none; the scan result then answers that scan.
TEST_F(ScanTest, OneInvocationsRadioEventIsHandledBeforeItsScanResult)
{
    // Plain open() is used because the unanswered user scan is the point of the test. The sleep of
    // the opening therefore stays in the list compared below.
    CKivDlg& dlg = open();
    ASSERT_TRUE(Access::userScanPending(dlg));
    // Without this the radio event would be the first one and only be recorded, with no delay and
    // no attempt to rescan.
    Access::radioEventSeen(dlg) = true;
    const std::uint32_t scans = calls("qalScan");

    // The scan entry is put first on purpose, against the order in which the messages are to be
    // handled.
    const auto records = Concat({EventRecord(QAL_EVENT_SCAN_ENTRY), radioRecord(true)});
    ASSERT_EQ(
        qalSimInjectRecords(Access::monitor(dlg), records.data(), static_cast<std::uint32_t>(records.size())),
        eQALAPI_STATUS_SUCCESS);
    deliver();
    EXPECT_EQ(sleeps(), (std::vector<DWORD>{CKivDlg::kOpenAttemptSleepMs, CKivDlg::kRadioRewriteDelayMs}));
    // Handled the other way round, the scan result would clear the pending flag first. The radio's
    // rescan would then send a second request, giving scans + 1 and a user scan still pending at
    // the end.
    EXPECT_EQ(calls("qalScan"), scans) << "the radio's rescan came after the scan result";
    EXPECT_FALSE(Access::userScanPending(dlg));
}

} // namespace
