// The main dialog run modally as the application runs it: it shows itself only when it has an
// adapter, Cancel and the close box only hide it, and only the exit command ends it, closing the
// session on the way.

#include "test_session_fixture.h"

#include "adapter/NotifyMessages.h"
#include "platform/Messages.h"
#include "platform/TestInput.h"

#include <functional>
#include <vector>

namespace {

using session_test::SessionTest;

// A hidden window whose posted message runs a step of the test inside the dialog's modal loop.
class LoopStep
{
public:
    explicit LoopStep(std::function<void()> step) : m_step(std::move(step))
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = &LoopStep::windowProc;
            wc.lpszClassName = "KivTestLoopStep";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        m_hwnd =
            CreateWindowEx(0, "KivTestLoopStep", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        PostMessage(m_hwnd, kRun, 0, 0);
    }
    ~LoopStep() { DestroyWindow(m_hwnd); }
    LoopStep(const LoopStep&) = delete;
    LoopStep& operator=(const LoopStep&) = delete;

private:
    static constexpr UINT kRun = WM_APP + 1;

    static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kRun) {
            reinterpret_cast<LoopStep*>(GetWindowLongPtr(hwnd, GWLP_USERDATA))->m_step();
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    std::function<void()> m_step;
    HWND m_hwnd = nullptr;
};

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
