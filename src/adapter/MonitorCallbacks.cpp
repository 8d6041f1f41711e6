#include "adapter/MonitorCallbacks.h"

#include "adapter/EventRecordReader.h"
#include "adapter/NotifyMessages.h"
#include "adapter/RadioNfy.h"
#include "adapter/ScanNfy.h"
#include "adapter/WzcService.h"
#include "networks/BssEntryTexts.h"
#include "platform/Exceptions.h"
#include "platform/MessageQueue.h"

#include <memory>

namespace {

// Runs one step of a callback so that whatever it raises ends here: the step's result is lost,
// the callback goes on with its next step.
template <typename Step>
void guarded(Step&& step) noexcept
{
    try {
        step();
    } catch (CException* e) {
        // A toolkit exception is thrown as a pointer that its catcher must release; the catch-all
        // below would leak it.
        e->Delete();
    } catch (...) {
    }
}

void appendEntry(CScanNfy& scan, const CEventRecordReader::Record& record, CBssEntryTexts& texts)
{
    if (CBssEntry::IsWholeRecord(record.payload, record.length)) {
        scan.m_entries.emplace_back(record.payload, texts);
    }
}

// How many scan-entry records the buffer holds, so that the notification's vector is made once.
std::size_t countScanEntries(const std::uint8_t* records, std::uint32_t length)
{
    std::size_t count = 0;
    CEventRecordReader reader(records, length);
    CEventRecordReader::Record record;
    while (reader.Next(record)) {
        count += record.type == QAL_EVENT_SCAN_ENTRY && record.length != 0 ? 1 : 0;
    }
    return count;
}

} // namespace

std::int32_t MonitorCallback(std::uint32_t, std::uint32_t, void* context, const std::uint8_t* records,
                             std::uint32_t length)
{
    const auto window = static_cast<HWND>(context);
    if (window == nullptr) {
        return 0;
    }
    std::unique_ptr<CScanNfy> scan;
    // The texts of the access points are loaded once for all of them.
    CBssEntryTexts texts;
    CEventRecordReader reader(records, length);
    CEventRecordReader::Record record;
    while (reader.Next(record)) {
        guarded([&] {
            switch (record.type) {
            case QAL_EVENT_SCAN_ENTRY:
                if (!scan) {
                    scan = std::make_unique<CScanNfy>();
                    scan->m_entries.reserve(countScanEntries(records, length));
                }
                if (record.length != 0) {
                    appendEntry(*scan, record, texts);
                }
                break;
            case QAL_EVENT_RADIO_STATE:
                if (record.length != 0) {
                    const CRadioNfy radio(record.payload[0] != 0);
                    PostNotification(window, WM_NFY_RADIO, radio.Clone());
                }
                break;
            case QAL_EVENT_SCAN_FAILED:
                PostMessage(window, WM_NFY_SCAN, 0, 1);
                break;
            case QAL_EVENT_RADIO_REFUSED:
                PostMessage(window, WM_NFY_RADIO, 0, 1);
                break;
            default:
                break;
            }
        });
    }
    if (scan) {
        guarded([&] { PostNotification(window, WM_NFY_SCAN, scan->Clone()); });
    }
    return 0;
}

std::int32_t DeviceMonitorCallback(void* context, const std::uint8_t* records, std::uint32_t length)
{
    const auto window = static_cast<HWND>(context);
    if (!IsWindow(window)) {
        return 0;
    }
    CEventRecordReader reader(records, length);
    CEventRecordReader::Record record;
    while (reader.Next(record)) {
        guarded([&] {
            switch (record.type) {
            case QAL_DEVICE_ARRIVAL:
                PostMessage(window, WM_NFY_DEVICE, 0, 1);
                break;
            case QAL_DEVICE_REMOVAL:
                PostMessage(window, WM_NFY_DEVICE, 0, 0);
                break;
            case QAL_DEVICE_WZC_MANAGING:
                // A registry failure raises here; guarded swallows it, so this event is dropped
                // and the walk goes on.
                if (IsWzcInstalled()) {
                    PostMessage(window, WM_NFY_WZC, 0, 1);
                }
                break;
            case QAL_DEVICE_WZC_RELEASED:
                PostMessage(window, WM_NFY_WZC, 0, 0);
                break;
            case QAL_DEVICE_HOLD:
                PostMessage(window, WM_NFY_DEVICE_HOLD, 0, 0);
                break;
            case QAL_DEVICE_UNHOLD:
                PostMessage(window, WM_NFY_DEVICE_UNHOLD, 0, 0);
                break;
            default:
                break;
            }
        });
    }
    return 0;
}
