// The adapter session of the main dialog: opening, closing and resetting its three library
// handles, the radio and scan requests, and the device events.

#include "adapter/MonitorCallbacks.h"
#include "app/KivError.h"
#include "app/QalapiError.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "ui/main/KivDlg.h"

#include <cstdint>
#include <exception>

namespace {

// The notification codes registered on every monitor: scan results and status indications.
constexpr std::uint32_t kMonitorCodes[] = {QAL_NOTIFY_SCAN, QAL_NOTIFY_STATUS};
constexpr std::uint32_t kMonitorCodeCount = 2;

// A scan for every network: the empty name and the broadcast address.
constexpr std::uint8_t kEmptyName[1] = {0};
constexpr std::uint8_t kBroadcastAddress[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

void* windowContext(HWND hwnd)
{
    return static_cast<void*>(hwnd);
}

void writeRadioSetting(std::uint8_t* record, std::uint32_t setting)
{
    for (unsigned i = 0; i < 4; ++i) {
        record[QAL_RADIO_OFF_SETTING + i] = static_cast<std::uint8_t>(setting >> (8 * i));
    }
}

} // namespace

void CKivDlg::OpenDeviceMonitor()
{
    if (m_deviceMonitor.IsOpen()) {
        m_deviceMonitor.Close();
    }
    vekutils::qalapi_error check(qalOpenDeviceMonitorCallback(0, &DeviceMonitorCallback,
                                                              windowContext(m_hWnd), m_deviceMonitor.Out()));
}

void CKivDlg::OpenAdapterSession()
{
    std::int32_t status = eQALAPI_STATUS_NO_ADAPTER;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (m_adapter.IsOpen()) {
            m_adapter.Close();
            // The library closed the adapter's monitor with it, and the scans it was running: no
            // answer comes for them, and a request still waiting for one would hold back every
            // scan from now on.
            m_monitor.Abandon();
            m_bUserScanPending = false;
            m_bTimerScanPending = false;
        }
        status = qalOpenAdapter(0, m_adapter.Out());
        // Every attempt is followed by a pause, a successful one too, so that the adapter has
        // settled before the first query.
        Sleep(kOpenAttemptSleepMs);
        if (status != eQALAPI_STATUS_NO_ADAPTER) {
            break;
        }
    }
    vekutils::qalapi_error check(status);

    std::uint32_t driverVersion = 0;
    std::uint32_t returnedSize = 0;
    if (qalIssueQueryOid(m_adapter.Get(), QAL_OID_DRIVER_VERSION, &driverVersion, sizeof driverVersion,
                         &returnedSize) == 0) {
        check = eQALAPI_STATUS_OID_FAILURE;
    }
    // A driver that does not tell its version (0) is given the benefit of the doubt.
    if (driverVersion != 0 && driverVersion < kMinimumDriverVersion) {
        throw kiv_error(2018);
    }

    if (m_monitor.IsOpen()) {
        m_monitor.Close();
    }
    std::uint8_t radio[QAL_RADIO_STATE_SIZE] = {};
    check = qalOpenMonitorCallback(m_adapter.Get(), &MonitorCallback, windowContext(m_hWnd), m_monitor.Out());
    check = qalRegisterMonitorNotification(m_monitor.Get(), kMonitorCodes, kMonitorCodeCount);
    check = qalSetRadioStateMonitor(m_monitor.Get(), 1);
    check = qalGetRadioState(m_adapter.Get(), radio);
    m_bRadioOn = radio[QAL_RADIO_OFF_ON] != 0;

    QueryConnection();
    QueryStatistics();
    StartUserScan();
    loadProfiles();
    if (m_bWindowVisible) {
        ShowWindow(SW_SHOW);
    }
}

void CKivDlg::CloseAdapterSession()
{
    if (m_adapter.IsZero()) {
        return;
    }
    // Closing the monitor ends its notifications anyway; a failure to cancel them changes nothing.
    qalCancelMonitorNotification(m_monitor.Get(), kMonitorCodes, kMonitorCodeCount);
    if (m_monitor.IsOpen()) {
        m_monitor.Close();
    }
    if (m_adapter.IsOpen()) {
        m_adapter.Close();
    }
    m_bUserScanPending = false;
    m_bTimerScanPending = false;
    m_bRadioOn = false;
    ShowWindow(SW_HIDE);
}

bool CKivDlg::OpenAdapterSessionIfPresent()
{
    const std::int32_t status = qalIsAdapterPresent(0);
    if (status == eQALAPI_STATUS_SUCCESS) {
        OpenAdapterSession();
        return true;
    }
    if (status != eQALAPI_STATUS_NO_ADAPTER) {
        vekutils::qalapi_error raise(status); // any other status is a failure
    }
    OnWzcState(0, FALSE);
    return false;
}

void CKivDlg::ResetAdapterSession()
{
    try {
        if (m_monitor.IsOpen()) {
            m_monitor.Close();
        }
        if (m_adapter.IsOpen()) {
            m_adapter.Close();
        }
        if (m_deviceMonitor.IsOpen()) {
            m_deviceMonitor.Close();
        }
        m_bUserScanPending = false;
        m_bTimerScanPending = false;
        m_bRadioOn = false;
        m_bWzcChangePending = false;
        m_bWzcManaging = false;
        m_bRadioEventSeen = false;
        m_bDeviceEventSeen = false;

        OpenDeviceMonitor();
        const bool show = OpenAdapterSessionIfPresent();
        refreshNetworkButtons();
        refreshProfileButtons();
        refreshTrayPicture();

        // After a failure the user is shown at once that the adapter is back, whatever the
        // window's state was.
        if (show) {
            ShowWindow(SW_SHOWNORMAL);
            SetForegroundWindow();
        } else {
            ShowWindow(SW_HIDE);
        }
    } catch (const std::exception& e) {
        throw kiv_error(2012, e.what());
    }
}

void CKivDlg::SetRadio(bool on)
{
    std::uint8_t radio[QAL_RADIO_STATE_SIZE] = {};
    vekutils::qalapi_error check(qalGetRadioState(m_adapter.Get(), radio));
    writeRadioSetting(radio, on ? 1 : 0);
    check = qalSetRadioState(m_adapter.Get(), radio);
}

void CKivDlg::RequestScan(bool timerScan)
{
    std::int32_t status = eQALAPI_STATUS_SUCCESS;
    for (int attempt = 0; attempt < kScanAttempts; ++attempt) {
        status = qalScan(m_monitor.Get(), sizeof kEmptyName, kEmptyName, 3, kBroadcastAddress, 0, 0, 100, 200,
                         0, 1, timerScan ? 1 : 0);
        if (status == eQALAPI_STATUS_SUCCESS) {
            break;
        }
        Sleep(kScanRetrySleepMs);
    }
    if (status == eQALAPI_STATUS_SUCCESS) {
        (timerScan ? m_bTimerScanPending : m_bUserScanPending) = true;
    }
    UpdateRefreshButton();
    vekutils::qalapi_error check(status);
}

void CKivDlg::ApplyWzcManaging()
{
    // Handing the adapter over can take the library a while.
    const CWaitCursor wait;
    vekutils::qalapi_error check(qalSetWZCManaging(0, m_bWzcManaging ? 1 : 0));
}

LRESULT CKivDlg::OnDeviceArrivalRemoval(WPARAM, LPARAM lParam)
{
    if (lParam != 0) {
        // The device monitor reports the adapter's presence as its first event; a session that
        // is open already is not thrown away for that.
        if (!m_adapter.IsOpen() || m_bDeviceEventSeen) {
            OpenAdapterSession();
        }
    } else if (m_bDeviceEventSeen && !m_bDeviceHeld) {
        CloseAdapterSession();
    }
    m_bDeviceEventSeen = true;
    refreshTrayPicture();
    return 0;
}

LRESULT CKivDlg::OnDeviceUnhold(WPARAM, LPARAM)
{
    m_bDeviceHeld = false;
    return 0;
}

LRESULT CKivDlg::OnDeviceHold(WPARAM, LPARAM)
{
    m_bDeviceHeld = true;
    CloseAdapterSession();
    return 0;
}

LRESULT CKivDlg::OnWzcState(WPARAM, LPARAM lParam)
{
    const bool managing = lParam != 0;
    if (managing) {
        enableProfileList(false);
    } else {
        // The service may have changed the adapter's profiles; ours are written back.
        if (m_adapter.IsOpen()) {
            saveProfiles();
        }
        enableProfileList(true);
    }
    m_bWzcManaging = managing;
    refreshNetworkButtons();
    refreshProfileButtons();
    UpdateData(FALSE);
    return 0;
}
