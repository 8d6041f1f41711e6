// Notification objects: their classes, their copies, and their journey through the queue.

#include "BssRecordBuilder.h"
#include "MessageRecorder.h"
#include "ResourceModuleScope.h"

#include "adapter/ConnNfy.h"
#include "adapter/NotifyMessages.h"
#include "adapter/RadioNfy.h"
#include "adapter/ScanNfy.h"
#include "adapter/StatsNfy.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each source is cloned, and the scan and connection sources are changed afterwards. A copy that
// shared data with its source would show the change.
TEST(Notifications, ClonesAreWholeCopiesOfTheirOwnClass)
{
    ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
    const ResourceModuleScope texts("kiv_test_bss_texts");
    testing_bss::ApFields apFields;
    apFields.ssid = "cloned";
    const std::vector<std::uint8_t> record = testing_bss::BuildBssRecord(apFields);

    CScanNfy scan;
    // The entry is decoded here from the raw record, which needs the texts loaded above.
    scan.m_entries.emplace_back(record.data());
    const std::unique_ptr<CScanNfy> scanCopy(scan.Clone());
    // Emptying the source leaves the clone's list alone only if the entries themselves were
    // copied.
    scan.m_entries.clear();
    ASSERT_EQ(scanCopy->m_entries.size(), 1u);
    EXPECT_EQ(scanCopy->m_entries[0].ssid(), "cloned");
    EXPECT_EQ(scanCopy->m_entries[0].channelPowerText(), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13(20 U)");

    CConnNfy conn;
    conn.m_networkName = "home";
    conn.m_rate1Text = "54.0 Mbit/s";
    conn.m_signal = -3;
    const std::unique_ptr<CConnNfy> connCopy(conn.Clone());
    conn.m_networkName = "changed";
    EXPECT_EQ(connCopy->m_networkName, "home");
    EXPECT_EQ(connCopy->m_rate1Text, "54.0 Mbit/s");
    EXPECT_EQ(connCopy->m_signal, -3);

    const CStatsNfy stats("12.00 KB", "3 Bytes");
    const std::unique_ptr<CStatsNfy> statsCopy(stats.Clone());
    EXPECT_EQ(statsCopy->m_counter55Text, "12.00 KB");
    EXPECT_EQ(statsCopy->m_counter22Text, "3 Bytes");

    const CRadioNfy radio(true);
    const std::unique_ptr<CRadioNfy> radioCopy(radio.Clone());
    EXPECT_TRUE(radioCopy->m_radioOn);

    // Seen through the base, each copy knows its class.
    const std::unique_ptr<CCommonNfy> copies[] = {
        std::unique_ptr<CCommonNfy>(static_cast<const CCommonNfy&>(scan).Clone()),
        std::unique_ptr<CCommonNfy>(static_cast<const CCommonNfy&>(conn).Clone()),
        std::unique_ptr<CCommonNfy>(static_cast<const CCommonNfy&>(stats).Clone()),
        std::unique_ptr<CCommonNfy>(static_cast<const CCommonNfy&>(radio).Clone()),
    };
    // In the same order as `copies`, because the loops below pair the two arrays by index.
    const CRuntimeClass* classes[] = {RUNTIME_CLASS(CScanNfy), RUNTIME_CLASS(CConnNfy),
                                      RUNTIME_CLASS(CStatsNfy), RUNTIME_CLASS(CRadioNfy)};
    for (std::size_t i = 0; i < 4; ++i) {
        // A class has one CRuntimeClass object, so comparing the pointers shows that Clone, called
        // through the base, made the derived class.
        EXPECT_EQ(copies[i]->GetRuntimeClass(), classes[i]);
        EXPECT_TRUE(copies[i]->IsKindOf(RUNTIME_CLASS(CCommonNfy)));
        for (std::size_t j = 0; j < 4; ++j) {
            // Only the diagonal may match: the scan copy (i = 0) is no CConnNfy (j = 1). This also
            // shows that none of the four classes derives from another. The comparison with FALSE
            // turns the BOOL into a bool.
            EXPECT_EQ(copies[i]->IsKindOf(classes[j]) != FALSE, i == j);
        }
    }
}

// Counts its deletions, wherever they happen.
class CountedNfy : public CRadioNfy
{
public:
    // Shared by all instances, so the test sets it to 0 before it starts counting.
    static inline int s_deleted = 0;
    // The override compiles only with a virtual base destructor, which is what lets a delete
    // through a base pointer be counted here.
    ~CountedNfy() override { ++s_deleted; }
};

// Follows the ownership of a posted object along its three ways out: delivered, still queued when
// the window dies, and refused. The count goes from 0 to 3, one step for each.
TEST(Notifications, NoObjectOutlivesItsWindow)
{
    const CRadioNfy any;
    // These four messages carry an object that someone must delete; the second list carries none.
    for (const UINT message : {WM_NFY_CONNECTION, WM_NFY_RADIO, WM_NFY_SCAN, WM_NFY_STATS}) {
        EXPECT_TRUE(IsObjectMessage(message)) << message;
    }
    for (const UINT message :
         {WM_NFY_DEVICE, WM_NFY_DEVICE_HOLD, WM_NFY_DEVICE_UNHOLD, WM_NFY_WZC, WM_NFY_EXIT, WM_NFY_SHOW}) {
        EXPECT_FALSE(IsObjectMessage(message)) << message;
    }

    CountedNfy::s_deleted = 0;
    auto window = std::make_unique<MessageRecorder>();
    // Kept apart from the recorder, because the handle is still used after the window is gone.
    const HWND hwnd = window->hwnd();

    // Posted, delivered: the handler owns it.
    EXPECT_TRUE(PostNotification(hwnd, WM_NFY_RADIO, new CountedNfy));
    auto delivered = window->drain();
    ASSERT_EQ(delivered.size(), 1u);
    // Draining only hands the object over. It lives as long as the recorded message, and clearing
    // the list deletes it.
    EXPECT_EQ(CountedNfy::s_deleted, 0);
    delivered.clear();
    EXPECT_EQ(CountedNfy::s_deleted, 1);

    // Posted, but the window dies first: the queue deletes it.
    EXPECT_TRUE(PostNotification(hwnd, WM_NFY_SCAN, new CountedNfy));
    // The message is still in the queue at this point, and the count is checked only after the
    // pump has run.
    window.reset();
    AfxPumpMessages();
    EXPECT_EQ(CountedNfy::s_deleted, 2);

    // The window is gone: posting fails and deletes it at once.
    EXPECT_FALSE(PostNotification(hwnd, WM_NFY_CONNECTION, new CountedNfy));
    // PostNotification takes ownership even when it returns false, so the caller must not delete
    // the object again.
    EXPECT_EQ(CountedNfy::s_deleted, 3);
    EXPECT_FALSE(PostNotification(hwnd, WM_NFY_STATS, nullptr));
}

} // namespace
