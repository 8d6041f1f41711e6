// libFuzzer target for the event records that the adapter library hands to Kiv's callbacks.
// The first byte picks the callback (even: the monitor callback, odd: the device-monitor
// callback), the rest is the buffer of records, in an allocation of exactly its size. The
// callbacks post to a window of this program, and what arrives must agree with the records: no
// more scan entries than whole scan-entry records, no more radio messages than radio records,
// at most one scan result per call, and nothing for a buffer whose first record is cut.
//
// The toolkit runs offscreen, the adapter library in test mode (nothing on disk, no socket), and
// the access points' texts come from the test resource module of the network tests.

#include "adapter/EventRecordReader.h"
#include "adapter/MonitorCallbacks.h"
#include "adapter/NotifyMessages.h"
#include "adapter/ScanNfy.h"
#include "platform/MessageQueue.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"
#include "platform/Window.h"

#include "qalapi.h"
#include "qalapi_sim.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Arrived
{
    int scans = 0; // WM_NFY_SCAN with a scan result
    std::size_t entries = 0;
    int scanFailures = 0; // WM_NFY_SCAN without one
    int radios = 0;       // WM_NFY_RADIO, with or without an object
    int device = 0;       // WM_NFY_DEVICE, WM_NFY_WZC, hold and unhold
};

Arrived g_arrived;
HWND g_window = nullptr;

LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message < WM_NFY_CONNECTION || message > WM_NFY_SHOW) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    CObject* object = IsObjectMessage(message) ? reinterpret_cast<CObject*>(wParam) : nullptr;
    if (message == WM_NFY_SCAN) {
        if (const auto* scan = DYNAMIC_DOWNCAST(CScanNfy, object)) {
            ++g_arrived.scans;
            g_arrived.entries += scan->m_entries.size();
        } else {
            ++g_arrived.scanFailures;
        }
    } else if (message == WM_NFY_RADIO) {
        ++g_arrived.radios;
    } else {
        ++g_arrived.device;
    }
    delete object;
    return 0;
}

struct Expected
{
    std::size_t scanEntries = 0; // whole scan-entry records with a payload
    int scanEntryRecords = 0;    // with or without one
    int scanFailures = 0;
    int radios = 0;
    int device = 0;
};

Expected expectedFrom(const std::uint8_t* records, std::size_t length, bool monitor)
{
    Expected expected;
    CEventRecordReader reader(records, length);
    CEventRecordReader::Record record;
    std::size_t walked = 0;
    while (reader.Next(record)) {
        walked += CEventRecordReader::kHeaderSize + record.length;
        if (record.payload < records || record.payload + record.length > records + length ||
            walked > length) {
            __builtin_trap();
        }
        if (monitor) {
            expected.scanEntryRecords += record.type == QAL_EVENT_SCAN_ENTRY;
            expected.scanEntries += record.type == QAL_EVENT_SCAN_ENTRY && record.length != 0;
            expected.scanFailures += record.type == QAL_EVENT_SCAN_FAILED;
            expected.radios += (record.type == QAL_EVENT_RADIO_STATE && record.length != 0) ||
                               record.type == QAL_EVENT_RADIO_REFUSED;
        } else {
            expected.device +=
                record.type >= QAL_DEVICE_ARRIVAL && record.type <= QAL_DEVICE_UNHOLD && record.type != 6004;
        }
    }
    if (walked != length && !reader.truncated()) {
        __builtin_trap(); // the walk ended early without saying so
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char machine[] = "/tmp/kiv-fuzz-machine-XXXXXX";
    if (::mkdtemp(machine) != nullptr) {
        ::setenv("KIV_MACHINE_REGISTRY", machine, 1); // an empty machine store: no wireless service
    }
    if (!AfxWinInit(*argc, *argv) || qalSimReset() != eQALAPI_STATUS_SUCCESS) {
        std::abort();
    }
    const HMODULE texts = LoadLibrary("kiv_test_bss_texts.so");
    if (texts == nullptr) {
        std::abort();
    }
    AfxSetResourceHandle(texts);
    WNDCLASS wc{};
    wc.lpfnWndProc = &windowProc;
    wc.lpszClassName = "KivFuzzMonitorCallbacks";
    RegisterClass(&wc);
    g_window = CreateWindowEx(0, "KivFuzzMonitorCallbacks", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
    if (g_window == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool monitor = data[0] % 2 == 0;
    const std::size_t length = size - 1;
    const auto records = std::make_unique<std::uint8_t[]>(length);
    std::memcpy(records.get(), data + 1, length);
    const Expected expected = expectedFrom(records.get(), length, monitor);

    g_arrived = {};
    if (monitor) {
        MonitorCallback(1, 0, g_window, records.get(), static_cast<std::uint32_t>(length));
    } else {
        DeviceMonitorCallback(g_window, records.get(), static_cast<std::uint32_t>(length));
    }
    AfxPumpMessages();

    if (g_arrived.scans > 1 || (g_arrived.scans == 1) != (expected.scanEntryRecords > 0) ||
        g_arrived.entries > expected.scanEntries || g_arrived.scanFailures != expected.scanFailures ||
        g_arrived.radios != expected.radios || g_arrived.device > expected.device) {
        __builtin_trap();
    }
    return 0;
}
