// What a screen reader reads in the main window: every control has a name that says what it
// does or shows, the picture buttons and pictures too, and the lists' picture cells read as
// what the pictures show ("Signal: 5 of 5").

#include "kivdlg_test_fixture.h"

#include "platform/AccessibilityProbe.h"
#include "platform/ListViewApi.h"
#include "platform/ListViewTestInput.h"

#include <regex>
#include <string>

namespace {

using kivdlg_test::MainDialogTest;

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new kivdlg_test::Environment);

// A resource identifier rather than words: "MOVEUP", "IDC_LIST1", "1013". Short upper-case words
// are often what a control shows ("WEP").
bool looksLikeAnIdentifier(const std::string& name)
{
    static const std::regex identifier("^[A-Z0-9_]{5,}$|^[A-Z0-9]*_[A-Z0-9_]*$|^[0-9]+$");
    return std::regex_match(name, identifier);
}

class ScreenReaderTest : public MainDialogTest
{
protected:
    CKivDlg& openConnected()
    {
        loadConnectedScenario(90);
        CKivDlg& dlg = open();
        qalSimAdvanceTime(1000); // the first scan ends
        deliver();
        return dlg;
    }
    std::string name(int id) const { return GetWindowAccessibleName(m_dialog->GetDlgItemHandle(id)); }
};

TEST_F(ScreenReaderTest, EveryControlHasANameInWords)
{
    for (const UINT look : {CKivDlg::kStandardTemplate, 140u}) {
        SCOPED_TRACE(look);
        loadConnectedScenario();
        CKivDlg& dlg = open(look);
        deliver();
        int controls = 0;
        for (HWND child = GetWindow(dlg.m_hWnd, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) {
                continue;
            }
            ++controls;
            const std::string name = GetWindowAccessibleName(child);
            SCOPED_TRACE(testing::Message()
                         << "control " << GetDlgCtrlID(child) << " named \"" << name << "\"");
            EXPECT_FALSE(name.empty());
            EXPECT_FALSE(looksLikeAnIdentifier(name));
        }
        EXPECT_GT(controls, 20);
        close();
    }
}

TEST_F(ScreenReaderTest, PictureButtonsAndPicturesSayWhatTheyDoAndShow)
{
    CKivDlg& dlg = openConnected();
    EXPECT_EQ(name(CKivDlg::kMoveUpButton), "Move up");
    EXPECT_EQ(name(CKivDlg::kMoveDownButton), "Move down");
    EXPECT_EQ(name(CKivDlg::kDetailsButton), "Less") << "the details are shown";
    dlg.SendMessage(WM_COMMAND, CKivDlg::kDetailsButton, 0);
    EXPECT_EQ(name(CKivDlg::kDetailsButton), "More");
    EXPECT_EQ(name(CKivDlg::kLogoPicture), "Kiv");
    EXPECT_EQ(name(CKivDlg::kSignalPicture), "Signal: 5 of 5");
    EXPECT_EQ(name(CKivDlg::kConnectionList), "Connection");

    // The radio goes off: no connection.
    dlg.SendMessage(WM_COMMAND, CKivDlg::ID_RADIO_OFF, 0);
    deliver();
    qalSimAdvanceTime(11000);
    dlg.SendMessage(WM_TIMER, CKivDlg::kConnectionTimer, 0);
    deliver();
    EXPECT_EQ(name(CKivDlg::kSignalPicture), "Signal: not connected");
}

TEST_F(ScreenReaderTest, TheListsPictureCellsReadAsWhatThePicturesShow)
{
    openConnected();
    const HWND networks = m_dialog->GetDlgItemHandle(CKivDlg::kNetworkList);
    ASSERT_EQ(::SendMessage(networks, LVM_GETITEMCOUNT, 0, 0), 1);
    // The name, then what its overlay says: the network the adapter is connected to.
    const std::string row[] = {"Lab, connected", "Signal: 5 of 5",       "Security: none",
                               "Channel: 6",     "Mode: infrastructure", "Features"};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(GetListCellAccessibleName(networks, 0, column), row[column]);
    }
    const HWND profiles = m_dialog->GetDlgItemHandle(CKivDlg::kProfileList);
    EXPECT_EQ(GetListCellAccessibleName(profiles, 0, 0).rfind("Lab, connected, has a profile", 0), 0u)
        << GetListCellAccessibleName(profiles, 0, 0);
    EXPECT_EQ(GetListCellAccessibleName(profiles, 0, 2), "Security: none");
    EXPECT_EQ(GetListCellAccessibleName(profiles, 0, 3), "Mode: infrastructure");
    const HWND connection = m_dialog->GetDlgItemHandle(CKivDlg::kConnectionList);
    EXPECT_EQ(GetListCellAccessibleName(connection, 0, 1), "State: Connected");
    EXPECT_EQ(GetListCellAccessibleName(connection, 1, 1), "Network: Lab");
}

} // namespace
