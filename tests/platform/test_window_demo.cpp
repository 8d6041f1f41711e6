// A live demonstration of the window core on a real display, for looking at and for driving with
// xdotool: a dialog with every built-in control that can be dragged by its surface, hides itself
// on minimise and updates a text from a timer. Disabled in normal test runs; run it with
//
//     xvfb-run -a build/bin/platform_test_window_demo --gtest_also_run_disabled_tests
//
// KIV_DEMO_SECONDS (default 5) is how long it stays open. It prints where the dialog was at the
// start and at the end, so that a drag can be checked from outside.

#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

DialogTemplate demoTemplate()
{
    DialogTemplate t;
    t.caption = "Kiv window core";
    t.x = 20;
    t.y = 20;
    t.cx = 240;
    t.cy = 170;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    t.fontName = "Sans";
    t.fontPointSize = 9;
    auto add = [&](int id, const char* cls, const char* text, int x, int y, int cx, int cy, DWORD style) {
        t.items.push_back(DialogItemTemplate{id, cls, text, x, y, cx, cy, style | WS_CHILD | WS_VISIBLE, 0});
    };
    add(-1, "Button", "Network", 5, 5, 230, 62, BS_GROUPBOX);
    add(-1, "Static", "&Name:", 12, 18, 40, 10, SS_LEFT);
    add(1001, "Edit", "", 55, 16, 100, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    add(-1, "Static", "&Key:", 12, 34, 40, 10, SS_LEFT);
    add(1002, "Edit", "", 55, 32, 100, 12, WS_BORDER | WS_TABSTOP | ES_PASSWORD);
    add(1003, "Button", "Use WEP", 165, 16, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
    add(1004, "Button", "Key 1", 12, 50, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP);
    add(1005, "Button", "Key 2", 55, 50, 40, 10, BS_AUTORADIOBUTTON);
    add(1006, "Button", "Key 3", 98, 50, 40, 10, BS_AUTORADIOBUTTON);
    add(1007, "Static", "Mode:", 12, 76, 40, 10, SS_LEFT | WS_GROUP);
    add(1008, "ComboBox", "", 55, 74, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP);
    add(1009, "msctls_trackbar32", "", 12, 92, 150, 15, WS_TABSTOP);
    add(1010, "Static", "Ticks: 0", 170, 94, 60, 10, SS_LEFT);
    add(IDOK, "Button", "OK", 125, 150, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    add(IDCANCEL, "Button", "Cancel", 182, 150, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

class CDemoDlg : public CDialog
{
public:
    CDemoDlg() { InitModalIndirect(demoTemplate()); }
    std::string m_name = "HomeNet";
    std::string m_key = "0123456789";
    int m_wep = 1;
    int m_keyIndex = 0;
    int m_mode = 1;
    int m_level = 60;
    int m_ticks = 0;
    int m_seconds = 5;
    RECT m_start{};
    RECT m_end{};

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 1001, m_name);
        DDX_Text(dx, 1002, m_key);
        DDX_Check(dx, 1003, m_wep);
        DDX_Radio(dx, 1004, m_keyIndex);
        DDX_CBIndex(dx, 1008, m_mode);
        DDX_Slider(dx, 1009, m_level);
    }
    BOOL OnInitDialog() override
    {
        for (const char* mode : {"Ad hoc", "Infrastructure", "Ad hoc with channel"})
            SendDlgItemMessage(1008, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
        CDialog::OnInitDialog();
        SetTimer(1, 1000);
        GetWindowRect(&m_start);
        return TRUE;
    }
    void OnTimer(UINT_PTR)
    {
        ++m_ticks;
        SetDlgItemText(1010, ("Ticks: " + std::to_string(m_ticks)).c_str());
        if (m_ticks >= m_seconds) {
            GetWindowRect(&m_end);
            EndDialog(IDOK);
        }
    }
    // Dragged by its whole surface, as the main window is.
    void OnLButtonDown(UINT flags, CPoint point)
    {
        POINT screen = point;
        ClientToScreen(&screen);
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION,
                    MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        CDialog::OnLButtonDown(flags, point);
    }
    void OnSysCommand(UINT id, LPARAM lParam)
    {
        if ((id & 0xFFF0) == SC_MINIMIZE) {
            std::printf("demo: minimise hides the dialog\n");
            ShowWindow(SW_HIDE);
            return;
        }
        CDialog::OnSysCommand(id, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

TEST(WindowDemo, DISABLED_LiveDialog)
{
    CDemoDlg dlg;
    if (const char* s = std::getenv("KIV_DEMO_SECONDS"))
        dlg.m_seconds = std::max(1, std::atoi(s));
    INT_PTR result = dlg.DoModal();
    std::printf("demo: result %d, start %d,%d, end %d,%d, ticks %d, name '%s', mode %d, level %d\n",
                static_cast<int>(result), static_cast<int>(dlg.m_start.left),
                static_cast<int>(dlg.m_start.top), static_cast<int>(dlg.m_end.left),
                static_cast<int>(dlg.m_end.top), dlg.m_ticks, dlg.m_name.c_str(), dlg.m_mode, dlg.m_level);
    EXPECT_EQ(result, IDOK);
}

} // namespace
