// The about box: the title with the executable's product version, the second line, the adapter's
// identity from a scripted NIC record, and the failures that keep the box from appearing.

#include "dialogs_test_support.h"

#include "app/QalapiError.h"
#include "app/Win32Error.h"
#include "ui/dialogs/AboutDlg.h"

#include "qalapi.h"

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

using namespace dialogs_test;

// The tests keep one open adapter handle in m_adapter and pass it to CAboutDlg, whose constructor
// either succeeds or throws. Where it succeeds, show() runs the box modally, copies its texts out
// and closes it; where it throws, the exception's type, and for a failed query its status, is
// checked instead. A test that closes the handle opens it again into m_adapter, because TearDown
// closes whatever is there.
class AboutTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns only from that function; this wrapper stops
        // here too, so no adapter is opened on a half-made environment.
        ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    }
    void TearDown() override
    {
        qalCloseAdapter(m_adapter);
        DialogTest::TearDown();
    }

    // What the box shows, read inside its modal run; the box is closed with its OK button.
    struct Shown
    {
        std::string title, second;
        std::vector<std::vector<std::string>> rows;
    };
    Shown show(CAboutDlg& dlg)
    {
        Shown shown;
        // The step has to exist before DoModal, which returns only once the box is closed. The
        // texts are copied here because the controls can be read only while the box is up.
        const LoopStep step([&] {
            shown.title = GetWindowTextString(dlg.GetDlgItemHandle(CAboutDlg::kTitleLine));
            shown.second = GetWindowTextString(dlg.GetDlgItemHandle(CAboutDlg::kSecondLine));
            shown.rows = rowsOf(dlg.GetDlgItemHandle(CAboutDlg::kInfoList));
            CRect button;
            ::GetClientRect(dlg.GetDlgItemHandle(IDOK), &button);
            SendMouseClick(dlg.GetDlgItemHandle(IDOK), button.CenterPoint());
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return shown;
    }

    std::uint32_t m_adapter = 0;
};

TEST_F(AboutTest, TheBoxShowsTheVersionAndTheAdaptersIdentity)
{
    loadScenario(R"({"adapter": {"nic": {"mac": "00:0a:1b:2c:3d:4e", "firmwareVersion": "1.2.3.4",
                     "firmwareName": "", "pciIds": [171, 19, 0, 31], "revision": 1,
                     "radioVersion": "7.0.255"}}})");
    // The handle from SetUp was opened before the scenario was loaded, so it is closed and a new
    // one opened under the scripted identity.
    ASSERT_EQ(qalCloseAdapter(m_adapter), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    CAboutDlg dlg(m_adapter, nullptr);
    const Shown shown = show(dlg);
    EXPECT_EQ(shown.title, std::string("Kiv version ") + KIV_PRODUCT_VERSION_TEXT);
    EXPECT_EQ(shown.second, "Status and profiles for your wireless-LAN adapter");
    // The scripted decimal IDs appear as four hexadecimal digits each: 171 is 0x00ab, 19 is 0x0013
    // and 31 is 0x001f, with the revision in parentheses. An empty firmware name still leaves its
    // "()".
    EXPECT_EQ(shown.rows, (std::vector<std::vector<std::string>>{
                              {"Hardware address", "00:0a:1b:2c:3d:4e"},
                              {"Firmware", "1.2.3.4 ()"},
                              {"Device IDs", "0x00ab,0x0013,0x0000,0x001f (1)"},
                              {"Hardware version", "7.0.255"},
                          }));
}

TEST_F(AboutTest, TheFirmwareNameStandsInParentheses)
{
    loadScenario(R"({"adapter": {"nic": {"firmwareName": "QAL firmware 31 characters long"}}})");
    ASSERT_EQ(qalCloseAdapter(m_adapter), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
    CAboutDlg dlg(m_adapter, nullptr);
    const Shown shown = show(dlg);
    // A fatal check, since the next line indexes the second row.
    ASSERT_EQ(shown.rows.size(), 4u);
    EXPECT_EQ(shown.rows[1][1], "1.4.2.0 (QAL firmware 31 characters long)");
}

TEST_F(AboutTest, AFailedNicQueryKeepsTheBoxFromBeingMade)
{
    struct Case
    {
        const char* what;
        bool closeFirst;
        std::int32_t scripted;
        std::int32_t status;
    };
    const Case cases[] = {
        {"no adapter open", true, 0, eQALAPI_STATUS_ADAPTER_NOT_OPEN},
        {"the library fails", false, eQALAPI_STATUS_FAILURE, eQALAPI_STATUS_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case passes a handle that is already closed; the second leaves it open and
        // makes one qalGetNICInfo call fail with the scripted status.
        if (c.closeFirst) {
            ASSERT_EQ(qalCloseAdapter(m_adapter), eQALAPI_STATUS_SUCCESS);
        } else {
            ASSERT_EQ(qalSimFailNext("qalGetNICInfo", c.scripted, 1), eQALAPI_STATUS_SUCCESS);
        }
        try {
            CAboutDlg dlg(m_adapter, nullptr);
            ADD_FAILURE() << "the box was made";
        } catch (const vekutils::qalapi_error& e) {
            EXPECT_EQ(e.status(), c.status);
        }
        if (c.closeFirst) {
            // Gives the next case, and TearDown, an open handle again.
            ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
        }
    }
}

TEST_F(AboutTest, AMissingTextKeepsTheBoxFromBeingMade)
{
    // The main window's own test texts lack the about box's strings.
    ResourceModuleScope bare("kiv_test_main_window_bare.so");
    // The adapter is open and no failure is scripted, so the missing text is what stops the
    // constructor, and it shows as a win32_error, not a qalapi_error.
    EXPECT_THROW(CAboutDlg(m_adapter, nullptr), vekutils::win32_error);
}

} // namespace
