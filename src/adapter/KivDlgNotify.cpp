// The main dialog's handlers of the radio and scan notifications that the monitor callback posts.

#include "adapter/RadioNfy.h"
#include "adapter/ScanNfy.h"
#include "platform/Clock.h"
#include "ui/main/KivDlg.h"

#include <memory>
#include <utility>

LRESULT CKivDlg::OnRadioNotify(WPARAM wParam, LPARAM lParam)
{
    const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
    // lParam 1: the radio could not be switched on; the state has not changed.
    if (lParam == 1) {
        return 0;
    }
    const auto* radio = DYNAMIC_DOWNCAST(CRadioNfy, object.get());
    if (radio == nullptr) {
        return 0;
    }
    m_bRadioOn = radio->m_radioOn;
    refreshTrayPicture();
    // The first radio event after a reset only tells the state. A later one that reports the
    // radio on means it was off meanwhile, so the adapter is given its profiles again and the
    // networks around are looked for anew, once the radio has settled.
    if (m_bRadioOn && m_bRadioEventSeen) {
        Sleep(kRadioRewriteDelayMs);
        saveProfiles();
        enableApplyButton(m_bWzcChangePending);
        StartUserScan();
    }
    m_bRadioEventSeen = true;
    UpdateRefreshButton();
    return 0;
}

LRESULT CKivDlg::OnScanNotify(WPARAM wParam, LPARAM lParam)
{
    const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
    if (lParam == 1) {
        m_bUserScanPending = false;
        m_bTimerScanPending = false;
        UpdateRefreshButton();
        return 0;
    }
    if (!m_bTimerScanPending && !m_bUserScanPending) {
        return 0;
    }
    // One result answers one request; the timer's scan is answered first.
    if (m_bTimerScanPending) {
        m_bTimerScanPending = false;
    } else {
        m_bUserScanPending = false;
    }
    if (auto* scan = DYNAMIC_DOWNCAST(CScanNfy, object.get())) {
        // The rows are sorted once, after the whole scan, rather than after every entry.
        CKivListCtrl::CSortDeferral oneSort(m_networkList.GetListCtrl());
        for (CBssEntry& entry : scan->m_entries) {
            // While no connection is shown no network is the current one, not even one whose
            // name is empty (a hidden network's beacon).
            const bool current = !m_connectedNetworkName.empty() && entry.ssid() == m_connectedNetworkName;
            const bool hasProfile = hasProfileFor(entry.ssid());
            // The notification ends with this handler, so the network list takes the entry over
            // unless the profiles read it next. Its texts then change hands untouched: a scan's
            // texts are no longer in the cache by the time the notification is deleted.
            addOrUpdateNetwork(hasProfile ? CBssEntry(entry) : std::move(entry), current, hasProfile);
            if (hasProfile) {
                applyScanEntryToProfiles(entry);
            }
        }
        oneSort.Finish();
    }
    UpdateRefreshButton();
    return 0;
}
