#include "ui/main/KivDlg.h"

#include "adapter/ConnNfy.h"
#include "adapter/NotifyMessages.h"
#include "adapter/WzcService.h"
#include "app/Kiv2App.h"
#include "app/KivError.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <memory>
#include <new>

namespace {

constexpr UINT kTitleString = 1002;

} // namespace

BEGIN_MESSAGE_MAP(CKivDlg, CDialog)
ON_COMMAND(CKivDlg::kRefreshButton, OnRefresh)
ON_COMMAND(CKivDlg::ID_TRAY_SHOW, OnTrayShow)
ON_COMMAND(CKivDlg::ID_RADIO_ON, OnRadioOn)
ON_COMMAND(CKivDlg::ID_RADIO_OFF, OnRadioOff)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_MESSAGE(WM_NFY_CONNECTION, OnConnectionNotify)
ON_MESSAGE(WM_NFY_STATS, OnStatsNotify)
ON_MESSAGE(WM_NFY_DEVICE, OnDeviceArrivalRemoval)
ON_MESSAGE(WM_NFY_DEVICE_UNHOLD, OnDeviceUnhold)
ON_MESSAGE(WM_NFY_DEVICE_HOLD, OnDeviceHold)
ON_MESSAGE(WM_NFY_WZC, OnWzcState)
ON_MESSAGE(WM_NFY_RADIO, OnRadioNotify)
ON_MESSAGE(WM_NFY_SCAN, OnScanNotify)
ON_MESSAGE(WM_NFY_EXIT, OnNfyExit)
ON_MESSAGE(WM_NFY_SHOW, OnNfyShow)
ON_WM_TIMER()
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivDlg::CKivDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// The handles close themselves in reverse order of declaration: monitor, device monitor, adapter.
CKivDlg::~CKivDlg() = default;

INT_PTR CKivDlg::DoModal()
{
    // Only the dialog style's own no-idle flag is passed on; without MLF_SHOWONIDLE the dialog
    // stays hidden until it shows itself.
    const ResourceName name =
        m_lpszTemplateName != nullptr ? ResourceName(m_lpszTemplateName) : ResourceName(m_nIDTemplate);
    const auto dialogTemplate = LoadDialogTemplate(AfxGetResourceHandle(), name);
    const bool noIdleMessage = dialogTemplate && (dialogTemplate->style & DS_NOIDLEMSG) != 0;
    return DoModalWithFlags(noIdleMessage ? MLF_NOIDLEMSG : 0);
}

void CKivDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    int wzcManaging = m_bWzcManaging ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(dx, kWzcCheckBox, wzcManaging);
    if (dx->m_bSaveAndValidate) {
        m_bWzcManaging = wzcManaging == BST_CHECKED;
    }
}

LRESULT CKivDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG current{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT reply = 0;
    try {
        return CDialog::WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        reply = AfxGetApp()->ProcessWndProcException(e, &current);
        e->Delete();
    } catch (const kiv_error& e) {
        throw kiv_error(e);
    } catch (const std::bad_alloc& e) {
        reply = CKiv2App::ProcessStdException(e, &current);
    } catch (const std::exception& e) {
        reply = CKiv2App::ProcessStdException(e, &current);
    }
    ResetAdapterSession();
    return reply;
}

BOOL CKivDlg::OnInitDialog()
{
    loadPictures();
    const auto title = LoadStringText(AfxGetResourceHandle(), kTitleString);
    if (!title) {
        AfxThrowResourceException();
    }
    SetWindowText(*title);

    CDialog::OnInitDialog();
    bindLists();
    if (!IsWzcInstalled()) {
        ::EnableWindow(GetDlgItemHandle(kWzcCheckBox), FALSE);
    }
    loadWindowSettings();
    PrepareConnectionList();
    applySkin();
    m_bRadioOn = false;
    createTrayIcon();
    prepareDetails();

    OpenDeviceMonitor();
    m_nScanTimer = SetTimer(kScanTimer, kScanPeriodMs);
    m_nConnectionTimer = SetTimer(kConnectionTimer, kConnectionPeriodMs);
    m_nStatsTimer = SetTimer(kStatisticsTimer, kStatisticsPeriodMs);

    fitPictures();
    restorePlacement();
    ::SetFocus(GetDlgItemHandle(kRefreshButton));

    bool adapterPresent = false;
    vekutils::qalapi_error check;
    switch (const std::int32_t status = qalIsAdapterPresent(0)) {
    case eQALAPI_STATUS_SUCCESS:
        OpenAdapterSession();
        adapterPresent = true;
        break;
    case eQALAPI_STATUS_NO_ADAPTER:
        OnWzcState(0, FALSE);
        break;
    default:
        check = status;
    }
    refreshNetworkButtons();
    refreshProfileButtons();
    enableApplyButton(false);

    if (m_bWindowVisible && adapterPresent) {
        ShowWindow(SW_SHOWNORMAL);
        SetForegroundWindow();
    } else {
        ShowWindow(SW_HIDE);
    }
    return FALSE; // the focus is set
}

void CKivDlg::OnOK()
{
    Apply();
    Hide();
}

void CKivDlg::OnCancel()
{
    if (m_bExitRequested) {
        CDialog::OnCancel();
    } else {
        Hide();
    }
}

LRESULT CKivDlg::OnConnectionNotify(WPARAM wParam, LPARAM)
{
    const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
    if (const auto* connection = DYNAMIC_DOWNCAST(CConnNfy, object.get())) {
        if (!connection->m_networkName.empty()) {
            ShowConnected(*connection);
        } else {
            ShowDisconnected();
        }
    }
    return 0;
}

LRESULT CKivDlg::OnStatsNotify(WPARAM wParam, LPARAM)
{
    // The counters are shown with the main window's connection display.
    const std::unique_ptr<CObject> object(reinterpret_cast<CObject*>(wParam));
    return 0;
}

void CKivDlg::OnRefresh()
{
    StartUserScan();
}

void CKivDlg::OnTrayShow()
{
    Show();
}

void CKivDlg::OnRadioOn()
{
    SetRadio(true);
}

void CKivDlg::OnRadioOff()
{
    SetRadio(false);
}

void CKivDlg::OnAppExit()
{
    Exit();
}

LRESULT CKivDlg::OnNfyExit(WPARAM, LPARAM)
{
    Exit();
    return 0;
}

LRESULT CKivDlg::OnNfyShow(WPARAM, LPARAM)
{
    if (m_adapter.IsOpen()) {
        Show();
    }
    return 0;
}

void CKivDlg::OnTimer(UINT_PTR id)
{
    if (!m_adapter.IsOpen()) {
        return;
    }
    switch (id) {
    case kScanTimer:
        if (!m_bTimerScanPending && !m_bUserScanPending) {
            RequestScan(true);
        }
        break;
    case kConnectionTimer:
        QueryConnection();
        break;
    case kStatisticsTimer:
        QueryStatistics();
        break;
    default:
        break;
    }
}

void CKivDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Only the exact codes: the system adds flags in the low bits of commands it makes itself.
    if (id == SC_CLOSE || id == SC_MINIMIZE) {
        Hide();
    } else {
        CDialog::OnSysCommand(id, lParam);
    }
}

void CKivDlg::OnDestroy()
{
    KillTimer(m_nScanTimer);
    KillTimer(m_nConnectionTimer);
    KillTimer(m_nStatsTimer);
    if (m_adapter.IsOpen()) {
        CloseAdapterSession();
    }
    saveWindowSettings();
    CDialog::OnDestroy();
}

void CKivDlg::Show()
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    m_bWindowVisible = true;
}

void CKivDlg::Hide()
{
    m_bWindowVisible = false;
    ShowWindow(SW_HIDE);
}

void CKivDlg::Exit()
{
    m_bExitRequested = true;
    OnCancel();
}

void CKivDlg::Apply()
{
    saveModifiedProfiles();
    if (m_bWzcChangePending) {
        ApplyWzcManaging();
        m_bWzcChangePending = false;
    }
    enableApplyButton(false);
}

void CKivDlg::StartUserScan()
{
    if (!m_bUserScanPending) {
        removeAllNetworks();
        RequestScan(false);
    }
}

void CKivDlg::UpdateRefreshButton()
{
    ::EnableWindow(GetDlgItemHandle(kRefreshButton), !m_bUserScanPending && m_bRadioOn);
}

void CKivDlg::ShowConnected(const CConnNfy& connection)
{
    // Scan results compare their network names with this one; the controls, the connection list
    // and the pictures follow with the main window's connection display.
    m_connectedNetworkName = connection.m_networkName;
}

void CKivDlg::ShowDisconnected()
{
    // As ShowConnected: the display itself follows with the connection display.
    m_connectedNetworkName.clear();
}

// ---- Call sites of the main window's later parts -------------------------------------------------

void CKivDlg::loadPictures()
{
    // Will load the window icon and, as the look asks, the signal and logo bitmaps and the tray pictures.
}

void CKivDlg::bindLists()
{
    // Will bind the network list to control 1003 and the profile store to control 1007.
}

void CKivDlg::loadWindowSettings()
{
    // Will read "ShowDetails" and "UiState" from the settings.
}

void CKivDlg::PrepareConnectionList()
{
    // Will insert the two columns and the four labelled rows of the connection list (1001).
}

void CKivDlg::applySkin()
{
    // Will give the skinned look its window region and background picture.
}

void CKivDlg::createTrayIcon()
{
    // Will create the notification-area icon with the radio-off picture and menu 131.
}

void CKivDlg::prepareDetails()
{
    // Will fold or unfold the details area of the standard look as "ShowDetails" says.
}

void CKivDlg::fitPictures()
{
    // Will fit the signal picture (1000) and the logo (1002) to their bitmaps.
}

void CKivDlg::restorePlacement()
{
    // Will put the window back where the settings say it was.
}

void CKivDlg::saveWindowSettings()
{
    // Will write "ShowDetails", "UiState" and "Placement" to the settings.
}

void CKivDlg::refreshTrayPicture()
{
    // Will give the tray icon the picture of the adapter's and the connection's state.
}

void CKivDlg::refreshNetworkButtons()
{
    // Will enable the buttons of the network list by its selection.
}

void CKivDlg::refreshProfileButtons()
{
    // Will enable the buttons of the profile list by its selection.
}

void CKivDlg::enableApplyButton(bool)
{
    // Will enable or disable the Apply button (control 3).
}

void CKivDlg::enableProfileList(bool)
{
    // Will enable or disable the profile list (control 1007).
}

void CKivDlg::removeAllNetworks()
{
    // Will empty the network list.
}

void CKivDlg::addOrUpdateNetwork(const CBssEntry&, bool, bool)
{
    // Will add the entry to the row of its network in the network list, or make a row for it.
}

bool CKivDlg::hasProfileFor(const std::string&) const
{
    // Will ask the profile store for a profile of that network name.
    return false;
}

void CKivDlg::applyScanEntryToProfiles(const CBssEntry&)
{
    // Will let the profile rows of the entry's network show its signal.
}

void CKivDlg::loadProfiles()
{
    // Will read the adapter's profile list into the profile store.
}

void CKivDlg::saveProfiles()
{
    // Will write the profile store's list back to the adapter.
}

void CKivDlg::saveModifiedProfiles()
{
    // Will write the profile list back to the adapter when the user changed it.
}

void CKivDlg::QueryConnection()
{
    // Will read the connection state and post it as WM_NFY_CONNECTION.
}

void CKivDlg::QueryStatistics()
{
    // Will read the two traffic counters and post them as WM_NFY_STATS.
}
