#pragma once
// The main dialog with its adapter session, built from the resource library's template against
// the simulated adapter in test mode (virtual library time, callbacks delivered on demand) and
// the platform's virtual clock, so that every sleep is recorded instead of waited for.

#include "MainDialogFixture.h"
#include "SimCalls.h"
#include "TempFolder.h"

#include "platform/MessageBox.h"
#include "ui/main/KivDlg.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The dialog's session state, for the tests' eyes only.
struct KivDlgTestAccess
{
    static std::uint32_t adapter(const CKivDlg& d) { return d.m_adapter.Get(); }
    static std::uint32_t monitor(const CKivDlg& d) { return d.m_monitor.Get(); }
    static std::uint32_t deviceMonitor(const CKivDlg& d) { return d.m_deviceMonitor.Get(); }
    static bool& radioOn(CKivDlg& d) { return d.m_bRadioOn; }
    static bool& deviceEventSeen(CKivDlg& d) { return d.m_bDeviceEventSeen; }
    static bool& radioEventSeen(CKivDlg& d) { return d.m_bRadioEventSeen; }
    static bool& deviceHeld(CKivDlg& d) { return d.m_bDeviceHeld; }
    static bool& timerScanPending(CKivDlg& d) { return d.m_bTimerScanPending; }
    static bool& userScanPending(CKivDlg& d) { return d.m_bUserScanPending; }
    static bool& windowVisible(CKivDlg& d) { return d.m_bWindowVisible; }
    static bool& wzcManaging(CKivDlg& d) { return d.m_bWzcManaging; }
    static bool& wzcChangePending(CKivDlg& d) { return d.m_bWzcChangePending; }
};

namespace session_test {

// The last recorded call of a function, or a zeroed record when there is none.
using test_support::lastCall;

class SessionTest : public test_support::MainDialogFixture
{
protected:
    using Access = KivDlgTestAccess;

    static void SetUpTestSuite()
    {
        // The machine store is an empty folder of our own: the wireless service is not installed.
        // It goes when the test program ends.
        static const test_support::TempFolder folder("kiv-session-test");
        static const std::string machineStore = [] {
            std::filesystem::create_directories(folder / "run");
            std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            return folder.string();
        }();
        ::setenv("KIV_MACHINE_REGISTRY", machineStore.c_str(), 1);
        // The dialog keeps its window settings and opens the control endpoint for other
        // processes: both in this folder too, never in the user's own.
        ::setenv("XDG_CONFIG_HOME", (machineStore + "/config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (machineStore + "/run").c_str(), 1);
        test_support::application();
        static char name[] = "kiv_session_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
        MessageBoxSeam::enable();
    }

    void SetUp() override
    {
        // Every test starts as a first start: no window settings kept by the one before.
        std::filesystem::remove_all(std::getenv("XDG_CONFIG_HOME"));
        MainDialogFixture::SetUp();
    }

    // Builds the main dialog (modeless, so that the test keeps control); its initialisation
    // opens the session as at start-up.
    CKivDlg& open()
    {
        m_dialog = std::make_unique<CKivDlg>();
        EXPECT_TRUE(m_dialog->Create(CKivDlg::kStandardTemplate));
        return *m_dialog;
    }

    // Lets the simulated adapter's time run (scans complete) and delivers the results.
    void runLibrary(std::uint32_t milliseconds)
    {
        qalSimAdvanceTime(milliseconds);
        deliver();
    }

    static void script(const char* function, const std::vector<std::int32_t>& statuses)
    {
        ASSERT_EQ(
            qalSimScriptStatuses(function, statuses.data(), static_cast<std::uint32_t>(statuses.size())),
            eQALAPI_STATUS_SUCCESS);
    }
    std::vector<DWORD> sleeps() const { return m_clock.sleeps(); }
};

} // namespace session_test
