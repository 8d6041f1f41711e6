// The main dialog's connection display: the connected and the disconnected state as the adapter
// reports them, the signal pictures and tray pictures by signal value, the traffic counters, the
// periodic queries and a query that fails.

#include "kivdlg_test_fixture.h"

#include "adapter/ConnNfy.h"
#include "adapter/StatsNfy.h"
#include "platform/Controls.h"
#include "ui/main/TrafficCounters.h"

#include <cstring>

namespace {

using kivdlg_test::MainDialogTest;
using Picture = CTrayPictures::Picture;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// Entries at the same index of these two arrays belong together: values() reads the controls in
// the second array's order, and the tests compare the result with the texts in the first.
constexpr const char* kValueTexts[] = {"rate 1", "rate 2", "type", "row 3", "authentication", "security"};
constexpr int kValueControls[] = {CKivDlg::kRate1Text,          CKivDlg::kRate2Text,
                                  CKivDlg::kNetworkTypeText,    CKivDlg::kRow3NumberText,
                                  CKivDlg::kAuthenticationText, CKivDlg::kSecurityText};

HBITMAP signalPicture(const CKivDlg& dlg)
{
    // STM_GETIMAGE returns the handle the control holds and makes no copy, so comparing handles is
    // enough to tell which of the dialog's bitmaps is shown. The handle is not the caller's to
    // delete.
    return reinterpret_cast<HBITMAP>(
        ::SendDlgItemMessage(dlg.m_hWnd, CKivDlg::kSignalPicture, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// A connection as the connection query builds it, with every text named after its field.
std::unique_ptr<CConnNfy> connection(const char* network, std::int8_t signal)
{
    auto c = std::make_unique<CConnNfy>();
    c->m_networkName = network;
    c->m_secondText = "second";
    c->m_rate1Text = kValueTexts[0];
    c->m_rate2Text = kValueTexts[1];
    c->m_networkTypeText = kValueTexts[2];
    c->m_row3NumberText = kValueTexts[3];
    c->m_authenticationText = kValueTexts[4];
    c->m_securityText = kValueTexts[5];
    c->m_addressText = "00-11-22-33-44-55";
    c->m_signal = signal;
    return c;
}

// WPARAM carries a bare address, so the pointer is turned into CObject* before the cast, as for
// the statistics notification further down. SendMessage returns after the handler has run, so
// callers can check the display at once.
void show(CKivDlg& dlg, std::unique_ptr<CConnNfy> c)
{
    // The handler owns and deletes what it receives.
    dlg.SendMessage(WM_NFY_CONNECTION, reinterpret_cast<WPARAM>(static_cast<CObject*>(c.release())), 0);
}

class ConnectionTest : public MainDialogTest
{
protected:
    std::vector<std::string> values() const
    {
        std::vector<std::string> v;
        for (const int id : kValueControls) {
            v.push_back(text(id));
        }
        return v;
    }
    std::vector<std::string> listRows()
    {
        std::vector<std::string> rows;
        CListCtrl& list = Access::connectionList(dialog());
        for (int row = 0; row < 4; ++row) {
            // Column 0 holds the fixed labels, so the state, network, profile and channel values
            // are read from column 1.
            rows.push_back(list.GetItemText(row, 1));
        }
        return rows;
    }
};

TEST_F(ConnectionTest, TheConnectionListHasItsLabelsAndColumns)
{
    CKivDlg& dlg = open();
    CListCtrl& list = Access::connectionList(dlg);
    ASSERT_EQ(list.GetItemCount(), 4);
    const std::vector<std::string> labels = {"State", "Network", "Profile", "Channel"}; // 3000 to 3003
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list.GetItemText(row, 0), labels[static_cast<std::size_t>(row)]);
    }
    // 85 pixels of the original platform's font, in the dialog's.
    const int labels85 = ScaleDialogPixelsX(dlg.m_hWnd, 85);
    EXPECT_GT(labels85, 85);
    EXPECT_EQ(list.GetColumnWidth(0), labels85);
    // The second column takes what the first leaves of the control's width, so the two fill it
    // exactly.
    EXPECT_EQ(list.GetColumnWidth(1), controlRect(CKivDlg::kConnectionList).Width() - labels85);
}

TEST_F(ConnectionTest, NotConnectedShowsTheRadioStateAndEmptyValues)
{
    struct Case
    {
        bool radio;
        const char* state;
    };
    for (const Case c : {Case{true, "Not connected"}, Case{false, "Radio Off"}}) { // 3012, 3033
        SCOPED_TRACE(c.state);
        // Each round starts from a reset simulator, so the radio setting of the round before
        // cannot carry over.
        qalSimReset();
        loadScenario(std::string(R"({"adapter": {"radio": )") + (c.radio ? "true" : "false") + "}}");
        CKivDlg& dlg = open();
        show(dlg, connection("Earlier", 100)); // something to clear
        // The adapter's own report now replaces the connection shown by hand; without that first
        // one, empty rows would prove nothing about clearing.
        deliver();
        ASSERT_EQ(Access::radioOn(dlg), c.radio);
        EXPECT_EQ(listRows(), (std::vector<std::string>{c.state, "", "", ""}));
        EXPECT_EQ(Access::connectionRows(dlg), listRows());
        EXPECT_EQ(values(), std::vector<std::string>(6));
        EXPECT_EQ(signalPicture(dlg), Access::signalBitmap(dlg, 0)) << "bitmap 152";
        EXPECT_EQ(trayPicture(), picture(c.radio ? Picture::NotConnected : Picture::RadioOff));
        EXPECT_TRUE(Access::connectedNetwork(dlg).empty());
        close();
    }
}

TEST_F(ConnectionTest, TheAdaptersConnectionIsShownInFull)
{
    loadConnectedScenario(90);
    CKivDlg& dlg = open();
    deliver();
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Connected", "Lab", "Lab profile", "6 (802.11g)"}));
    EXPECT_EQ(Access::connectedNetwork(dlg), "Lab");
    EXPECT_EQ(text(CKivDlg::kRate2Text), "54.0 Mbit/s") << "the access point's highest rate";
    EXPECT_NE(text(CKivDlg::kRate1Text).find(" Mbit/s"), std::string::npos);
    EXPECT_EQ(text(CKivDlg::kNetworkTypeText), "802.11g");
    EXPECT_EQ(text(CKivDlg::kRow3NumberText), "6");
    EXPECT_EQ(text(CKivDlg::kAuthenticationText), "Open system");
    EXPECT_EQ(text(CKivDlg::kSecurityText), "None");
    EXPECT_EQ(signalPicture(dlg), Access::signalBitmap(dlg, 5)) << "signal 90 is level 5: bitmap 151";
    EXPECT_EQ(trayPicture(), picture(Picture::GoodSignal));
}

TEST_F(ConnectionTest, TheSignalChoosesTheSignalPictureAndTheTrayPicture)
{
    struct Case
    {
        int signal; // the byte as the record holds it
        std::size_t bitmap;
        Picture tray;
    };
    // The pairs 46 and 45, 23 and 22, 6 and 5 stand on both sides of a step: 46 still gives level
    // 4 and the good tray picture, 45 level 3 and the fair one. The tray picture has fewer steps
    // than the bitmap: from 23 to 22 the bitmap changes and the tray stays fair.
    const Case cases[] = {
        {113, 5, Picture::GoodSignal}, {68, 5, Picture::GoodSignal}, {46, 4, Picture::GoodSignal},
        {45, 3, Picture::FairSignal},  {23, 3, Picture::FairSignal}, {22, 2, Picture::FairSignal},
        {6, 2, Picture::FairSignal},   {5, 1, Picture::PoorSignal},  {0, 1, Picture::PoorSignal},
        {200, 1, Picture::PoorSignal}, // -56
    };
    CKivDlg& dlg = open();
    deliver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        // The cast makes 200 into 200 - 256 = -56, which must land in the lowest level; read as an
        // unsigned byte it would look stronger than 113.
        show(dlg, connection("Lab", static_cast<std::int8_t>(c.signal)));
        EXPECT_EQ(signalPicture(dlg), Access::signalBitmap(dlg, c.bitmap));
        EXPECT_EQ(trayPicture(), picture(c.tray));
    }
}

TEST_F(ConnectionTest, AConnectionWithoutANameIsShownAsNone)
{
    CKivDlg& dlg = open();
    deliver();
    show(dlg, connection("Lab", 80));
    ASSERT_EQ(values(), std::vector<std::string>(std::begin(kValueTexts), std::end(kValueTexts)));
    // The last row joins two fields: the number text, then the network type in brackets.
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Connected", "Lab", "second", "row 3 (type)"}));
    EXPECT_EQ(Access::connectedNetwork(dlg), "Lab");

    // The signal stays at 80, so the missing name alone turns the display to not connected; the
    // texts and the signal that came with it are ignored.
    show(dlg, connection("", 80));
    EXPECT_EQ(values(), std::vector<std::string>(6));
    EXPECT_EQ(listRows(), (std::vector<std::string>{"Not connected", "", "", ""}));
    EXPECT_EQ(trayPicture(), picture(Picture::NotConnected));
    EXPECT_TRUE(Access::connectedNetwork(dlg).empty());
}

TEST_F(ConnectionTest, TheCountersShowWhatTheAdapterCountedSoFar)
{
    loadConnectedScenario();
    CKivDlg& dlg = open();
    deliver();
    EXPECT_EQ(text(CKivDlg::kCounter22Text), "0 Bytes") << "the counters start with the adapter";
    EXPECT_EQ(text(CKivDlg::kCounter55Text), "0 Bytes");

    // The statistics timer asks again; the adapter has moved data meanwhile.
    qalSimAdvanceTime(20000);
    // The timer's message is sent by hand, so the test waits for no real timer; the simulated
    // clock above is what makes the adapter count traffic.
    dlg.SendMessage(WM_TIMER, CKivDlg::kStatisticsTimer, 0);
    deliver();
    // The order of the codes sets the order of the records in the buffer: the first record is read
    // as sent, the second as received.
    const std::uint32_t codes[] = {kCounterCode22, kCounterCode55};
    std::uint8_t buffer[2 * QAL_STAT_RECORD_SIZE] = {};
    std::uint32_t size = sizeof buffer;
    ASSERT_EQ(qalGetStats(Access::adapter(dlg), codes, 2, buffer, &size), eQALAPI_STATUS_SUCCESS);
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    // Each record holds its 64-bit count at byte 8; memcpy reads it without asking for alignment
    // of the byte buffer.
    std::memcpy(&sent, buffer + 8, 8);
    std::memcpy(&received, buffer + QAL_STAT_RECORD_SIZE + 8, 8);
    // With equal counts the next two checks could not tell swapped controls apart.
    ASSERT_GT(received, sent) << "the scenario receives more than it sends";
    EXPECT_EQ(text(CKivDlg::kCounter22Text), FormatByteCount(sent));
    EXPECT_EQ(text(CKivDlg::kCounter55Text), FormatByteCount(received));

    // Each counter goes to its own control, whatever the order of the notification's members.
    dlg.SendMessage(
        WM_NFY_STATS,
        reinterpret_cast<WPARAM>(static_cast<CObject*>(new CStatsNfy("fifty-five", "twenty-two"))), 0);
    // The notification takes the text for counter 55 first and the one for counter 22 second.
    EXPECT_EQ(text(CKivDlg::kCounter22Text), "twenty-two");
    EXPECT_EQ(text(CKivDlg::kCounter55Text), "fifty-five");
}

TEST_F(ConnectionTest, TheConnectionTimerNoticesALostConnection)
{
    loadConnectedScenario();
    CKivDlg& dlg = open();
    deliver();
    ASSERT_EQ(Access::connectedNetwork(dlg), "Lab");
    char reply[256] = {};
    ASSERT_EQ(qalSimExecute("ap remove 00:11:22:33:44:55", reply, sizeof reply), eQALAPI_STATUS_SUCCESS)
        << reply;
    qalSimAdvanceTime(1000);
    dlg.SendMessage(WM_TIMER, CKivDlg::kConnectionTimer, 0);
    deliver();
    EXPECT_EQ(listRows()[0], "Not connected");
    EXPECT_EQ(trayPicture(), picture(Picture::NotConnected));
}

TEST_F(ConnectionTest, AFailingConnectionQueryResetsTheSession)
{
    CKivDlg& dlg = open();
    deliver();
    const std::uint32_t adapterBefore = Access::adapter(dlg);
    // One call fails, so the query of the session made afterwards can succeed.
    ASSERT_EQ(qalSimFailNext("qalGetConnectionState", eQALAPI_STATUS_FAILURE, 1), eQALAPI_STATUS_SUCCESS);
    dlg.SendMessage(WM_TIMER, CKivDlg::kConnectionTimer, 0);
    // No deliver() comes before these checks: the timer's handler has closed the old session and
    // opened a new one by the time SendMessage returns.
    EXPECT_EQ(calls("qalCloseDeviceMonitorCallback"), 1u) << "the session was rebuilt";
    EXPECT_NE(Access::adapter(dlg), 0u);
    // A different handle shows that the adapter was opened again rather than kept.
    EXPECT_NE(Access::adapter(dlg), adapterBefore);
    EXPECT_TRUE(visible());
}

} // namespace
