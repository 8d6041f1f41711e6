#pragma once
// The main dialog as the application builds it: from the resource library's templates, with the
// application module's icon, against the simulated adapter in test mode (virtual library time,
// callbacks delivered on demand) and the platform's virtual clock. The settings store, the
// machine store, the control endpoint and the autostart folder live in a folder of the test
// program's own, and each test starts as a first start.

#include "DialogUser.h"
#include "LoopStep.h"
#include "MainDialogFixture.h"
#include "TempFolder.h"
#include "Toolkit.h"

#include "adapter/NotifyMessages.h"
#include "platform/ListViewApi.h"
#include "platform/MenuSeam.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/ShellIcon.h"
#include "platform/Size.h"
#include "ui/main/KivDlg.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// The dialog's state, for the tests' eyes only.
struct KivDlgTestAccess
{
    static std::uint32_t adapter(const CKivDlg& d) { return d.m_adapter.Get(); }
    static bool& radioOn(CKivDlg& d) { return d.m_bRadioOn; }
    static bool& userScanPending(CKivDlg& d) { return d.m_bUserScanPending; }
    static bool& timerScanPending(CKivDlg& d) { return d.m_bTimerScanPending; }
    static bool windowVisible(const CKivDlg& d) { return d.m_bWindowVisible; }
    static bool showDetails(const CKivDlg& d) { return d.m_bShowDetails; }
    static bool wzcManaging(const CKivDlg& d) { return d.m_bWzcManaging; }
    static bool wzcChangePending(const CKivDlg& d) { return d.m_bWzcChangePending; }
    static bool noSignalPictures(const CKivDlg& d) { return d.m_bNoSignalPictures; }
    static const std::string& connectedNetwork(const CKivDlg& d) { return d.m_connectedNetworkName; }
    // The loaded signal bitmap of `index` in the order 152, 147, 148, 149, 150, 151.
    static HBITMAP signalBitmap(const CKivDlg& d, std::size_t index) { return d.m_bmpSignal[index]; }
    static HBITMAP logoBitmap(const CKivDlg& d) { return d.m_bmpLogo; }
    static HICON trayPicture(const CKivDlg& d, CTrayPictures::Picture p) { return d.m_trayPictures.icon(p); }
    static HWND trayWindow(const CKivDlg& d) { return d.m_trayIcon.m_hWnd; }
    static CListCtrl& connectionList(CKivDlg& d) { return d.m_lstConnection; }
    static CProfileStore& profileStore(CKivDlg& d) { return d.m_profileStore; }
    static CNetworkList& networkList(CKivDlg& d) { return d.m_networkList; }
    // The kept values of rows 0 to 3.
    static std::vector<std::string> connectionRows(const CKivDlg& d)
    {
        return {d.m_strConnectionRow0, d.m_strConnectionRow1, d.m_strConnectionRow2, d.m_strConnectionRow3};
    }
};

// Sizes read "52 x 36" and rectangles "(0, 0)-(52, 36)" in failure messages.
inline void PrintTo(const CSize& size, std::ostream* out)
{
    *out << size.cx << " x " << size.cy;
}
inline void PrintTo(const CRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace kivdlg_test {

namespace fs = std::filesystem;

using test_support::application;

// The test program's folder for everything the dialog keeps outside itself; it goes when the
// test program ends.
inline const fs::path& root()
{
    static const test_support::TempFolder temp("kiv-main-dialog-test");
    static const fs::path folder = [] {
        const fs::path f = temp.path();
        fs::create_directories(f / "run");
        fs::permissions(f / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(f / "machine");
        return f;
    }();
    return folder;
}

class Environment : public test_support::Toolkit
{
public:
    Environment() : Toolkit("kiv_main_dialog_test") {}

    void SetUp() override
    {
        ::setenv("KIV_MACHINE_REGISTRY", (root() / "machine").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root() / "run").c_str(), 1);
        application();
        ASSERT_NO_FATAL_FAILURE(Toolkit::SetUp());
        MessageBoxSeam::enable();
    }
    void TearDown() override
    {
        Toolkit::TearDown();
        fs::remove_all(root());
    }
};

// Is the operating system's wireless service installed? Its key in the machine store says so.
inline void setWzcInstalled(bool installed)
{
    const fs::path hive = root() / "machine" / "HKEY_LOCAL_MACHINE.reg";
    if (installed) {
        std::ofstream(hive)
            << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\WZCSVC]\n\"Start\"=dword:00000002\n";
    } else {
        fs::remove(hive);
    }
}

class MainDialogTest : public test_support::MainDialogFixture
{
protected:
    using Access = KivDlgTestAccess;

    void SetUp() override
    {
        fs::remove_all(root() / "config");
        setWzcInstalled(true);
        ASSERT_NO_FATAL_FAILURE(MainDialogFixture::SetUp());
        // The settings go where the application keeps them: Software\Kiv\Kiv.
        application().ApplySettingsLocation();
    }

    void TearDown() override
    {
        close();
        MenuSeam::disable();
        MainDialogFixture::TearDown();
    }

    // Builds the main dialog (modeless, so that the test keeps control); its initialisation runs
    // as at start-up.
    CKivDlg& open(UINT templateId = CKivDlg::kStandardTemplate)
    {
        m_dialog = std::make_unique<CKivDlg>(templateId);
        EXPECT_TRUE(m_dialog->Create(templateId));
        return *m_dialog;
    }

    static void loadScenario(const std::string& json)
    {
        char error[256] = {};
        ASSERT_EQ(qalSimLoadScenarioText(json.c_str(), error, sizeof error), eQALAPI_STATUS_SUCCESS) << error;
    }
    // One open access point "Lab" on channel 6 (802.11g) with `signal`, and a profile for it, so
    // that the adapter is connected at once.
    static void loadConnectedScenario(int signal = 90)
    {
        loadScenario(R"({"accessPoints": [{"bssid": "00:11:22:33:44:55", "ssid": "Lab", "channel": 6,
                          "signal": )" +
                     std::to_string(signal) + R"(, "rates": [1, 2, 5.5, 11, 6, 12, 24, 54]}],
                      "profiles": [{"ssid": "Lab", "name": "Lab profile"}]})");
    }
    // Opens the dialog on `scenario` and lets the session's first scan end.
    CKivDlg& openAndScan(const std::string& scenario)
    {
        loadScenario(scenario);
        CKivDlg& dlg = open();
        qalSimAdvanceTime(1000);
        deliver();
        return dlg;
    }
    // The rows of list control `id` (1003 networks, 1007 profiles): how many, their first texts,
    // and the row of a name (-1: none).
    HWND list(int id) const { return m_dialog->GetDlgItemHandle(id); }
    int rows(int id) const { return static_cast<int>(::SendMessage(list(id), LVM_GETITEMCOUNT, 0, 0)); }
    std::string rowText(int id, int row) const { return test_support::dialog_user::cellOf(list(id), row, 0); }
    int rowNamed(int id, const std::string& name) const
    {
        for (int row = 0; row < rows(id); ++row) {
            if (rowText(id, row) == name) {
                return row;
            }
        }
        return -1;
    }
    bool enabled(int id) const { return IsWindowEnabled(m_dialog->GetDlgItemHandle(id)) != FALSE; }
    std::string text(int id) const { return GetWindowTextString(m_dialog->GetDlgItemHandle(id)); }
    CRect windowRect() const
    {
        CRect r;
        m_dialog->GetWindowRect(&r);
        return r;
    }
    static CSize sizeOf(const RECT& r) { return CSize(r.right - r.left, r.bottom - r.top); }
    CRect controlRect(int id) const
    {
        CRect r;
        ::GetWindowRect(m_dialog->GetDlgItemHandle(id), &r);
        return r;
    }

    // The tray icon of the dialog as the shell has it now.
    std::optional<ShellIconState> trayIcon() const
    {
        for (const ShellIconState& icon : ShellIconSeam::icons()) {
            if (icon.hWnd == Access::trayWindow(*m_dialog)) {
                return icon;
            }
        }
        return std::nullopt;
    }
    HICON trayPicture() const
    {
        const auto icon = trayIcon();
        return icon ? icon->hIcon : nullptr;
    }
    HICON picture(CTrayPictures::Picture p) const { return Access::trayPicture(*m_dialog, p); }
    bool clickTray(TrayClick click)
    {
        const auto icon = trayIcon();
        if (!icon || !ShellIconSeam::click(icon->hWnd, icon->uID, click)) {
            return false;
        }
        AfxPumpMessages();
        return true;
    }
};

} // namespace kivdlg_test
