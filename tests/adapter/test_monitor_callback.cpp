// The monitor callback: event records of one call become messages to the main window.

#include "BssRecordBuilder.h"
#include "MessageRecorder.h"
#include "ResourceModuleScope.h"

#include "adapter/MonitorCallbacks.h"
#include "adapter/RadioNfy.h"
#include "adapter/ScanNfy.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using testing_bss::ApFields;
using testing_bss::BuildBssRecord;
using testing_bss::Concat;
using testing_bss::EventRecord;

namespace {

// Wraps a built network record in a scan-entry event. The name is what the tests later look for to
// tell which entries survived.
std::vector<std::uint8_t> scanEntry(const std::string& name, std::uint16_t capability = 0x0001)
{
    ApFields apFields;
    apFields.ssid = name;
    apFields.capability = capability;
    return EventRecord(QAL_EVENT_SCAN_ENTRY, BuildBssRecord(apFields));
}

// A radio-state event with a payload of 12 bytes. Bytes 0 and 8 follow `on` and the others stay
// the same.
std::vector<std::uint8_t> radio(bool on)
{
    return EventRecord(QAL_EVENT_RADIO_STATE, {static_cast<std::uint8_t>(on ? 1 : 0), 1, 0, 0, 0, 0, 0, 0,
                                               static_cast<std::uint8_t>(on ? 1 : 0), 0, 0, 0});
}

// Gives the network names in the order the scan holds them. A message without a CScanNfy gives an
// empty list, so it cannot match a test that expects names.
std::vector<std::string> names(const RecordedMessage& m)
{
    std::vector<std::string> out;
    if (const CScanNfy* scan = m.as<CScanNfy>()) {
        for (const CBssEntry& entry : scan->m_entries) {
            out.push_back(entry.ssid());
        }
    }
    return out;
}

// Runs MonitorCallback against a recording window. The callback's context argument is the window
// handle, and whatever it posts there is drained afterwards and compared.
class MonitorCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS); }

    // Calls the callback as the library does, on a copy of the records in an allocation of
    // exactly their size, and returns what reached the window.
    std::vector<RecordedMessage> call(const std::vector<std::uint8_t>& records, void* context = nullptr)
    {
        const auto buffer = std::make_unique<std::uint8_t[]>(records.size());
        std::copy(records.begin(), records.end(), buffer.get());
        // A null context is replaced by the recorder's window, so a test of the callback without a
        // window has to call MonitorCallback itself. The callback is expected to return 0 for good
        // and bad records alike.
        EXPECT_EQ(MonitorCallback(7, 0, context != nullptr ? context : m_window.hwnd(), buffer.get(),
                                  static_cast<std::uint32_t>(records.size())),
                  0);
        return m_window.drain();
    }

    // Decoding an entry needs texts from this module. Being declared before the window, it is set
    // up first and taken down last.
    ResourceModuleScope m_texts{"kiv_test_bss_texts"};
    MessageRecorder m_window;
};

// The position of the radio record among the entries must not matter. The entries are gathered
// over the whole call and posted as one scan at its end, while the radio message is posted during
// the walk.
TEST_F(MonitorCallbackTest, ScanEntriesOfOneCallArriveAsOneScanAfterTheRadio)
{
    const std::vector<std::vector<std::uint8_t>> orders[] = {
        {radio(true), scanEntry("a"), scanEntry("b")},
        {scanEntry("a"), radio(true), scanEntry("b")},
        {scanEntry("a"), scanEntry("b"), radio(true)},
    };
    for (const auto& order : orders) {
        const auto messages = call(Concat({order[0], order[1], order[2]}));
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].message, WM_NFY_RADIO);
        // An lParam of 0 goes with a message that carries an object; the bare refusal and failure
        // messages tested below have 1.
        EXPECT_EQ(messages[0].lParam, 0);
        ASSERT_NE(messages[0].as<CRadioNfy>(), nullptr);
        EXPECT_TRUE(messages[0].as<CRadioNfy>()->m_radioOn);
        EXPECT_EQ(messages[1].message, WM_NFY_SCAN);
        EXPECT_EQ(messages[1].lParam, 0);
        ASSERT_NE(messages[1].as<CScanNfy>(), nullptr);
        EXPECT_EQ(names(messages[1]), (std::vector<std::string>{"a", "b"}));
    }
}

// An entry record without payload adds no network, but it still marks the call as having a scan,
// so an object with an empty list is posted.
TEST_F(MonitorCallbackTest, AnEmptyScanEntryStillGivesAScanNotification)
{
    const auto messages = call(EventRecord(QAL_EVENT_SCAN_ENTRY));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_NFY_SCAN);
    ASSERT_NE(messages[0].as<CScanNfy>(), nullptr);
    EXPECT_TRUE(messages[0].as<CScanNfy>()->m_entries.empty());
}

// Bare messages and radio states are posted as the walk meets them, and only the gathered scan
// waits for the end. An entry followed by a scan failure therefore gives the failure (lParam 1)
// first and the scan object (lParam 0) second, although the entry came first in the buffer.
TEST_F(MonitorCallbackTest, BareMessagesKeepTheirPlaceAndTheScanComesLast)
{
    // What is compared for one message. `object` says only whether a notification object came
    // along, not what it holds.
    struct Expected
    {
        UINT message;
        LPARAM lParam;
        bool object;
    };
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> records;
        std::vector<Expected> messages;
    };
    // The refusal is recognised with and without its 12-byte payload, whereas a radio state
    // without payload gives no message, since there is no state to report.
    const Case cases[] = {
        {"scan failed", EventRecord(QAL_EVENT_SCAN_FAILED), {{WM_NFY_SCAN, 1, false}}},
        {"radio refused",
         EventRecord(QAL_EVENT_RADIO_REFUSED, std::vector<std::uint8_t>(12, 0)),
         {{WM_NFY_RADIO, 1, false}}},
        {"entry, then scan failed",
         Concat({scanEntry("a"), EventRecord(QAL_EVENT_SCAN_FAILED)}),
         {{WM_NFY_SCAN, 1, false}, {WM_NFY_SCAN, 0, true}}},
        {"refused, then radio off",
         Concat({EventRecord(QAL_EVENT_RADIO_REFUSED), radio(false)}),
         {{WM_NFY_RADIO, 1, false}, {WM_NFY_RADIO, 0, true}}},
        {"other types", Concat({EventRecord(1234, {1, 2}), EventRecord(QAL_DEVICE_ARRIVAL)}), {}},
        {"radio record without payload", EventRecord(QAL_EVENT_RADIO_STATE), {}},
    };
    for (const Case& c : cases) {
        const auto messages = call(c.records);
        ASSERT_EQ(messages.size(), c.messages.size()) << c.what;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].message, c.messages[i].message) << c.what << " #" << i;
            EXPECT_EQ(messages[i].lParam, c.messages[i].lParam) << c.what << " #" << i;
            EXPECT_EQ(messages[i].object != nullptr, c.messages[i].object) << c.what << " #" << i;
        }
    }
    // The table only checks that an object is present, so the state it carries is checked here for
    // the radio switched off.
    const auto off = call(radio(false));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_FALSE(off[0].as<CRadioNfy>()->m_radioOn);
}

// One bad entry must cost only itself. In these cases the event headers are correct, so the walk
// goes on and it is the decoding of the payload that fails.
TEST_F(MonitorCallbackTest, EntriesThatCannotBeDecodedAreDroppedAndTheOthersStay)
{
    // A record shorter than its own element length.
    std::vector<std::uint8_t> cut = BuildBssRecord(ApFields{});
    // EventRecord is given the shortened bytes, so its own length is right for them. Only the
    // length inside the network record now claims 3 bytes too many.
    cut.resize(cut.size() - 3);
    EXPECT_EQ(
        names(call(Concat({scanEntry("a"), EventRecord(QAL_EVENT_SCAN_ENTRY, cut), scanEntry("c")}))[0]),
        (std::vector<std::string>{"a", "c"}));

    // A record shorter than the fixed part.
    EXPECT_EQ(names(call(Concat({EventRecord(QAL_EVENT_SCAN_ENTRY, {1, 2, 3}), scanEntry("b")}))[0]),
              (std::vector<std::string>{"b"}));

    // The parser fails for the first entry.
    const std::int32_t failure = eQALAPI_STATUS_FAILURE;
    // One scripted status covers only the first parse, which is that of "a". The parse of "b" runs
    // normally.
    ASSERT_EQ(qalSimScriptStatuses("qalParseInfoElts", &failure, 1), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(names(call(Concat({scanEntry("a"), scanEntry("b")}))[0]), (std::vector<std::string>{"b"}));

    // A text the entry needs is missing: the toolkit's exception stays inside the callback.
    const ResourceModuleScope sparse("kiv_test_bss_texts_sparse");
    ApFields open;
    open.ssid = "open";
    // Without triplets this entry can be decoded from the sparse module, so it shows that the walk
    // goes on after the exception.
    open.triplets.clear();
    const auto messages =
        call(Concat({scanEntry("private", 0x0011), EventRecord(QAL_EVENT_SCAN_ENTRY, BuildBssRecord(open))}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(names(messages[0]), (std::vector<std::string>{"open"}));
}

// Truncation stops the walk but does not discard what was gathered before it.
TEST_F(MonitorCallbackTest, ATruncatedBufferEndsTheWalk)
{
    std::vector<std::uint8_t> records = Concat({radio(true), scanEntry("a")});
    // The last header now claims one byte more than is left. Entry "a" is therefore never handed
    // out, and with no other entry there is no scan message, only the radio's.
    records.resize(records.size() - 1);
    const auto messages = call(records);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_NFY_RADIO);

    // A header that claims far more than the buffer holds.
    std::vector<std::uint8_t> claim =
        Concat({scanEntry("a"), EventRecord(QAL_EVENT_SCAN_ENTRY, {0, 0, 0, 0})});
    // The last record is an 8-byte header and 4 payload bytes, so it starts at size - 12 and its
    // length field lies at size - 8.
    testing_bss::putU32(claim, claim.size() - 8, 0x7FFFFFF0u);
    const auto scan = call(claim);
    ASSERT_EQ(scan.size(), 1u);
    EXPECT_EQ(names(scan[0]), (std::vector<std::string>{"a"}));
}

// Covers a null context and a handle whose window is gone. The records hold both object messages
// and a bare one, so both kinds of post are tried.
TEST_F(MonitorCallbackTest, NoWindowNoMessages)
{
    const std::vector<std::uint8_t> records =
        Concat({radio(true), scanEntry("a"), EventRecord(QAL_EVENT_SCAN_FAILED)});
    // Called directly because call() would put the recorder's window in place of null.
    EXPECT_EQ(MonitorCallback(7, 0, nullptr, records.data(), static_cast<std::uint32_t>(records.size())), 0);
    EXPECT_EQ(GetQueuedMessageCount(), 0u);

    // A destroyed window: every post fails, and the objects they carried are deleted (the
    // sanitizer build reports a leak otherwise).
    const HWND gone = m_window.hwnd();
    m_window.destroy();
    EXPECT_EQ(MonitorCallback(7, 0, gone, records.data(), static_cast<std::uint32_t>(records.size())), 0);
    EXPECT_EQ(GetQueuedMessageCount(), 0u);
    EXPECT_TRUE(m_window.drain().empty());
}

// The whole path: the library itself calls MonitorCallback with the window handle given at
// opening, first for a simulated scan and then for injected records.
TEST_F(MonitorCallbackTest, AScanOfTheSimulatedAdapterArrivesWhole)
{
    std::uint32_t adapter = 0;
    std::uint32_t monitor = 0;
    ASSERT_EQ(qalOpenAdapter(0, &adapter), eQALAPI_STATUS_SUCCESS);
    ASSERT_EQ(qalOpenMonitorCallback(adapter, &MonitorCallback, m_window.hwnd(), &monitor),
              eQALAPI_STATUS_SUCCESS);
    const std::uint32_t codes[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
    ASSERT_EQ(qalRegisterMonitorNotification(monitor, codes, 2), eQALAPI_STATUS_SUCCESS);
    const std::uint8_t noName = 0;
    const std::uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(qalScan(monitor, 1, &noName, 3, broadcast, 0, 0, 100, 200, 0, 1, 0), eQALAPI_STATUS_SUCCESS);
    // Library time is virtual, so the scan finishes only because the clock is moved on. Its result
    // reaches the window only with the delivery that follows.
    ASSERT_EQ(qalSimAdvanceTime(5000), eQALAPI_STATUS_SUCCESS);
    qalSimDeliverPending();

    const auto messages = m_window.drain();
    ASSERT_EQ(messages.size(), 1u);
    const CScanNfy* scan = messages[0].as<CScanNfy>();
    ASSERT_NE(scan, nullptr);
    ASSERT_FALSE(scan->m_entries.empty());
    // A set drops duplicates, so the equal sizes checked after the loop prove that no access point
    // is listed twice.
    std::set<std::string> bssids;
    for (const CBssEntry& entry : scan->m_entries) {
        bssids.insert(entry.bssidText());
        EXPECT_GE(entry.level(), 1);
        EXPECT_LE(entry.level(), 5);
        EXPECT_FALSE(entry.ratesTextA().empty()) << entry.bssidText();
    }
    EXPECT_EQ(bssids.size(), scan->m_entries.size());

    // Records injected through the library reach the same callback.
    const std::vector<std::uint8_t> records = Concat({scanEntry("x"), radio(false)});
    // The scan entry is injected ahead of the radio record, yet the radio message must arrive
    // first, as in the direct calls.
    ASSERT_EQ(qalSimInjectRecords(monitor, records.data(), static_cast<std::uint32_t>(records.size())),
              eQALAPI_STATUS_SUCCESS);
    qalSimDeliverPending();
    const auto injected = m_window.drain();
    ASSERT_EQ(injected.size(), 2u);
    EXPECT_EQ(injected[0].message, WM_NFY_RADIO);
    EXPECT_EQ(names(injected[1]), (std::vector<std::string>{"x"}));

    // The monitor was opened on the adapter, so it is closed first.
    EXPECT_EQ(qalCloseMonitor(monitor), eQALAPI_STATUS_SUCCESS);
    EXPECT_EQ(qalCloseAdapter(adapter), eQALAPI_STATUS_SUCCESS);
}

} // namespace
