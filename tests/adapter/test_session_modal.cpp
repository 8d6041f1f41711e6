// The main dialog run modally as the application runs it: it shows itself only when it has an
// adapter, Cancel and the close box only hide it, and only the exit command ends it, closing the
// session on the way.

#include "test_session_fixture.h"

#include "LoopStep.h"

#include "adapter/NotifyMessages.h"
#include "platform/Messages.h"
#include "platform/TestInput.h"

#include <functional>
#include <vector>

namespace {

using session_test::SessionTest;

TEST_F(SessionTest, OnlyTheExitCommandEndsTheModalRun)
{
    CKivDlg dlg;
    std::vector<bool> shown;
    const LoopStep step([&] {
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_NFY_SHOW, 0, 0);
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_COMMAND, CKivDlg::ID_TRAY_SHOW, 0);
        dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_COMMAND, CKivDlg::ID_TRAY_SHOW, 0);
        SendCloseRequest(dlg.m_hWnd); // the close box
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_COMMAND, CKivDlg::ID_TRAY_SHOW, 0);
        SendKeyInput(dlg.GetDlgItemHandle(CKivDlg::kRefreshButton), VK_ESCAPE, "\x1b");
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.PostMessage(WM_NFY_EXIT, 0, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, false, false, false}));
    EXPECT_EQ(calls("qalCloseAdapter"), 1u) << "the session closed with the window";
    EXPECT_EQ(calls("qalCloseMonitor"), 1u);
}

TEST_F(SessionTest, WithoutAnAdapterTheModalRunStaysHidden)
{
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    CKivDlg dlg;
    std::vector<bool> shown;
    const LoopStep step([&] {
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_NFY_SHOW, 0, 0); // shows only a window with an adapter
        shown.push_back(IsWindowVisible(dlg.m_hWnd) != FALSE);
        dlg.SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<bool>{false, false}));
}

} // namespace
