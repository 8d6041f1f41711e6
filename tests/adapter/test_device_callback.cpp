// The device-monitor callback and the check for the operating system's wireless service.

#include "BssRecordBuilder.h"
#include "MessageRecorder.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include "adapter/MonitorCallbacks.h"
#include "adapter/WzcService.h"
#include "app/Win32Error.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

using testing_bss::Concat;
using testing_bss::EventRecord;

namespace {

// Points the read-only machine store at a folder of the test's own for the test's duration.
class MachineStore
{
public:
    void write(const std::string& content)
    {
        std::filesystem::remove_all(m_folder / "HKEY_LOCAL_MACHINE.reg");
        std::ofstream(m_folder / "HKEY_LOCAL_MACHINE.reg") << content;
    }
    void withService() { write("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\WZCSVC]\n"); }
    void withoutService() { write("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Other]\n"); }
    // What cannot be read is passed over: the service's key after a damaged line still counts.
    void damaged()
    {
        write("this is not a settings file\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\WZCSVC]\n");
    }
    // A folder where the file should be: no reading at all, even for root.
    void unreadable()
    {
        std::filesystem::remove_all(m_folder / "HKEY_LOCAL_MACHINE.reg");
        std::filesystem::create_directory(m_folder / "HKEY_LOCAL_MACHINE.reg");
    }

private:
    const test_support::TempFolder m_folder{"kiv-machine-store"};
    const test_support::ScopedEnvironment m_registry{"KIV_MACHINE_REGISTRY", m_folder.string()};
};

// Gives each test a fresh store folder and a fresh recording window, so no state passes from one
// test to the next through them.
class DeviceCallbackTest : public ::testing::Test
{
protected:
    // Runs the callback on a heap block of exactly the records' size, so any read past the records
    // also leaves the allocation. The callback has to answer 0 whatever the records hold. Draining
    // afterwards returns this call's messages and empties the recorder for the next one.
    std::vector<RecordedMessage> call(const std::vector<std::uint8_t>& records)
    {
        const auto buffer = std::make_unique<std::uint8_t[]>(records.size());
        std::copy(records.begin(), records.end(), buffer.get());
        EXPECT_EQ(
            DeviceMonitorCallback(m_window.hwnd(), buffer.get(), static_cast<std::uint32_t>(records.size())),
            0);
        return m_window.drain();
    }

    MachineStore m_store;
    MessageRecorder m_window;
};

const std::vector<std::uint8_t> kAddress{0x00, 0x0a, 0x1b, 0x2c, 0x3d, 0x4e};

TEST_F(DeviceCallbackTest, EachDeviceEventHasItsMessage)
{
    // Without the service key, event 6002 would post nothing and its row below would fail.
    m_store.withService();
    struct Case
    {
        std::uint32_t type;
        UINT message; // 0: none
        LPARAM lParam;
    };
    // 6000 and 6001 share one message and differ in lParam, as do 6002 and 6003. The rows with
    // message 0 are event types that must be passed over silently.
    const Case cases[] = {
        {6000, WM_NFY_DEVICE, 1},
        {6001, WM_NFY_DEVICE, 0},
        {6002, WM_NFY_WZC, 1},
        {6003, WM_NFY_WZC, 0},
        {6004, 0, 0},
        {6005, WM_NFY_DEVICE_HOLD, 0},
        {6006, WM_NFY_DEVICE_UNHOLD, 0},
        {6007, 0, 0},
        {3001, 0, 0},
    };
    for (const Case& c : cases) {
        const auto messages = call(EventRecord(c.type, kAddress));
        if (c.message == 0) {
            EXPECT_TRUE(messages.empty()) << c.type;
            continue;
        }
        // An assertion that ends the test here, since messages[0] must not be read from an empty
        // list.
        ASSERT_EQ(messages.size(), 1u) << c.type;
        EXPECT_EQ(messages[0].message, c.message) << c.type;
        EXPECT_EQ(messages[0].wParam, 0u) << c.type;
        EXPECT_EQ(messages[0].lParam, c.lParam) << c.type;
    }
}

TEST_F(DeviceCallbackTest, TheServiceTakingOverIsPassedOnOnlyWhereTheServiceIsInstalled)
{
    const auto records = Concat({EventRecord(6002, kAddress), EventRecord(6000, kAddress)});

    m_store.withoutService();
    auto messages = call(records);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_NFY_DEVICE);

    // A store that cannot be read: the failure stays in the callback, and the walk goes on.
    m_store.unreadable();
    messages = call(records);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_NFY_DEVICE);

    m_store.withService();
    messages = call(records);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_NFY_WZC);
    EXPECT_EQ(messages[1].message, WM_NFY_DEVICE);
}

TEST_F(DeviceCallbackTest, RecordsOfOneCallArriveInTheirOrderUntilTheBufferEnds)
{
    std::vector<std::uint8_t> records = Concat({EventRecord(6005, kAddress), EventRecord(6001, kAddress),
                                                EventRecord(6006), EventRecord(6000, kAddress)});
    // Whole, this 6000 event would add a fourth message. Three messages show that an incomplete
    // record is dropped while those before it still count.
    records.erase(records.end() - 2, records.end()); // the last record cut short
    const auto messages = call(records);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, WM_NFY_DEVICE_HOLD);
    EXPECT_EQ(messages[1].message, WM_NFY_DEVICE);
    EXPECT_EQ(messages[2].message, WM_NFY_DEVICE_UNHOLD);
}

TEST_F(DeviceCallbackTest, ADestroyedOrMissingWindowGetsNothing)
{
    const auto records = EventRecord(6000, kAddress);
    EXPECT_EQ(DeviceMonitorCallback(nullptr, records.data(), static_cast<std::uint32_t>(records.size())), 0);
    // The handle is saved before the window goes, so that the second call gets a value that once
    // named a real window.
    const HWND gone = m_window.hwnd();
    m_window.destroy();
    EXPECT_EQ(DeviceMonitorCallback(gone, records.data(), static_cast<std::uint32_t>(records.size())), 0);
    // Posting to a null window handle puts a message in the calling thread's own queue, so the
    // queue is checked and not only the recorder.
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
}

TEST_F(DeviceCallbackTest, EventsOfTheSimulatedAdapterArrive)
{
    // Puts the simulated adapter into a known state, since the message count below depends on the
    // adapter being present at the start.
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    std::uint32_t deviceMonitor = 0;
    ASSERT_EQ(qalOpenDeviceMonitorCallback(0, &DeviceMonitorCallback, m_window.hwnd(), &deviceMonitor),
              eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimSetAdapterPresent(0), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalSimSetAdapterPresent(1), eQALAPI_STATUS_SUCCESS);
    // The callback has to run before the drain, because the drain only collects messages that were
    // already posted.
    qalSimDeliverPending();
    const auto messages = m_window.drain();
    // The state on opening (the adapter is present), then the removal and the arrival.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].lParam, 1);
    EXPECT_EQ(messages[1].lParam, 0);
    EXPECT_EQ(messages[2].lParam, 1);
    for (const RecordedMessage& m : messages) {
        EXPECT_EQ(m.message, WM_NFY_DEVICE);
    }
    EXPECT_EQ(qalCloseDeviceMonitorCallback(deviceMonitor), eQALAPI_STATUS_SUCCESS);
}

TEST(IsWzcInstalled, AnswersFromTheMachineStore)
{
    MachineStore store;
    EXPECT_FALSE(IsWzcInstalled()); // no store file at all
    store.withoutService();
    EXPECT_FALSE(IsWzcInstalled());
    store.withService();
    EXPECT_TRUE(IsWzcInstalled());
    store.damaged();
    EXPECT_TRUE(IsWzcInstalled());
    store.unreadable();
    EXPECT_THROW(IsWzcInstalled(), vekutils::win32_error);
}

// Without a machine store of its own choosing, the program finds the machine settings it comes
// with (the build puts them beside the test program, as it does beside Kiv): the wireless
// service is there, so that handing the adapter to it works out of the box.
TEST(IsWzcInstalled, TheMachineSettingsThatComeWithTheProgramHaveTheService)
{
    if (std::filesystem::exists("/etc/xdg/kiv/registry/HKEY_LOCAL_MACHINE.reg")) {
        GTEST_SKIP() << "this machine has machine settings of its own";
    }
    MachineStore store; // restores the variable afterwards
    unsetenv("KIV_MACHINE_REGISTRY");
    EXPECT_TRUE(IsWzcInstalled());
}

} // namespace
