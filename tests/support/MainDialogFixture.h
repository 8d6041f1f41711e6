#pragma once
// What every test of the main dialog starts from: the application object, the simulated adapter
// fresh for each test in test mode (virtual library time, callbacks delivered on demand), the
// platform's virtual clock so that every sleep is recorded instead of waited for, the resource
// library, and the dialog itself once a test opens it.

#include "ResourceModuleScope.h"

#include "app/Kiv2App.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/ShellIcon.h"
#include "ui/main/KivDlg.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace test_support {

// The one application object of the test program; the dialog finds its settings through it.
inline CKiv2App& application()
{
    static CKiv2App app;
    return app;
}

class MainDialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        SetClock(&m_clock);
        m_resources = std::make_unique<ResourceModuleScope>("kivres.so");
        MessageBoxSeam::takeCalls();
        // The desktop has a tray, as most have; the tests of a desktop without one say so.
        ShellIconSeam::setTrayAvailable(true);
    }

    void TearDown() override
    {
        close();
        SetClock(nullptr);
        m_resources.reset();
        ShellIconSeam::setTrayAvailable(std::nullopt);
        qalSimReset();
    }

    CKivDlg& dialog() { return *m_dialog; }
    // Destroys the dialog as the application's end does (the settings are saved on the way).
    void close()
    {
        if (m_dialog != nullptr && m_dialog->m_hWnd != nullptr) {
            m_dialog->DestroyWindow();
        }
        m_dialog.reset();
        AfxPumpMessages();
    }

    // Runs the library's queued callbacks on this thread and delivers what they posted, until
    // nothing is left.
    void deliver()
    {
        for (int round = 0; round < 50; ++round) {
            const std::uint32_t ran = qalSimDeliverPending();
            AfxPumpMessages();
            if (ran == 0 && GetQueuedMessageCount() == 0) {
                return;
            }
        }
        ADD_FAILURE() << "the callbacks never settled";
    }

    static std::uint32_t calls(const char* function) { return qalSimCallCount(function); }
    bool visible() const { return IsWindowVisible(m_dialog->m_hWnd) != FALSE; }

    VirtualClock m_clock;
    std::unique_ptr<ResourceModuleScope> m_resources;
    std::unique_ptr<CKivDlg> m_dialog;
};

} // namespace test_support
