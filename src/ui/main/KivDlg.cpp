#include "ui/main/KivDlg.h"

#include "platform/ListViewApi.h"

#include "adapter/NotifyMessages.h"
#include "app/Kiv2App.h"
#include "app/KivError.h"
#include "app/QalapiError.h"
#include "networks/DibPicture.h"
#include "platform/ControlEndpoint.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <string>

namespace {

// The toolkit's own words for a failure that has no description the user may see (the system's
// error texts are never shown).
constexpr const char* kInternalErrorText = "Internal application error.";

} // namespace

BEGIN_MESSAGE_MAP(CKivDlg, CDialog)
ON_COMMAND(CKivDlg::kApplyButton, OnApply)
ON_COMMAND(CKivDlg::kRefreshButton, OnRefresh)
ON_COMMAND(CKivDlg::kDetailsButton, OnDetails)
ON_COMMAND(CKivDlg::kWzcCheckBox, OnWzcClicked)
ON_COMMAND(CKivDlg::ID_TRAY_SHOW, OnTrayShow)
ON_COMMAND(CKivDlg::ID_RADIO_ON, OnRadioOn)
ON_COMMAND(CKivDlg::ID_RADIO_OFF, OnRadioOff)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(CKivDlg::kProfileForNetworkButton, OnCreateProfileForNetwork)
ON_COMMAND(CKivDlg::kPropertiesButton, OnProperties)
ON_COMMAND(CKivDlg::kMoveUpButton, OnMoveProfileUp)
ON_COMMAND(CKivDlg::kMoveDownButton, OnMoveProfileDown)
ON_COMMAND(CKivDlg::kNewProfileButton, OnNewProfile)
ON_COMMAND(CKivDlg::kDeleteProfileButton, OnDeleteProfile)
ON_COMMAND(CKivDlg::kEditProfileButton, OnEditProfile)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_NOTIFY(NM_DBLCLK, CKivDlg::kNetworkList, OnNetworkDblClk)
ON_NOTIFY(NM_DBLCLK, CKivDlg::kProfileList, OnProfileDblClk)
ON_NOTIFY(LVN_ITEMCHANGED, CKivDlg::kNetworkList, OnNetworkItemChanged)
ON_NOTIFY(LVN_ITEMCHANGED, CKivDlg::kProfileList, OnProfileItemChanged)
ON_NOTIFY(PLN_CHANGED, CKivDlg::kProfileList, OnProfilesChanged)
ON_MESSAGE(WM_TRAY_CLICK, OnTrayClick)
ON_MESSAGE(WM_TRAY_MENU, OnTrayMenu)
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
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_ENDSESSION()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivDlg::CKivDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_bSkinned(templateId != kStandardTemplate)
{}

// The handles close themselves in reverse order of declaration: monitor, device monitor, adapter;
// the tray icon goes before them.
CKivDlg::~CKivDlg() = default;

INT_PTR CKivDlg::DoModal()
{
    // Only the dialog style's own no-idle flag is passed on; without MLF_SHOWONIDLE the dialog
    // stays hidden until it shows itself.
    const ResourceName name =
        m_lpszTemplateName != nullptr ? ResourceName(m_lpszTemplateName) : ResourceName(m_nIDTemplate);
    const auto dialogTemplate = LoadDialogTemplate(AfxGetResourceHandle(), name);
    const bool noIdleMessage = dialogTemplate && (dialogTemplate->style & DS_NOIDLEMSG) != 0;
    const INT_PTR result = dialogTemplate ? DoModalWithFlags(noIdleMessage ? MLF_NOIDLEMSG : 0) : -1;
    if (result == -1 && !m_bBuilt) {
        // The template is missing or could not be built into a window.
        CException* missing = new CResourceException;
        missing->ReportError(MB_ICONSTOP);
        const std::string description = missing->GetErrorMessageText();
        missing->Delete();
        endFailedStart(description);
    }
    return result;
}

void CKivDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The check-box exchange works on an int, so the bool is copied out before it and copied back
    // only when the dialog is being read.
    int wzcManaging = m_bWzcManaging ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(dx, kWzcCheckBox, wzcManaging);
    if (dx->m_bSaveAndValidate) {
        m_bWzcManaging = wzcManaging == BST_CHECKED;
    }
    if (!m_bSkinned) {
        DDX_Control(dx, kLogoPicture, m_stcLogo);
    }
    if (!m_bNoSignalPictures) {
        DDX_Control(dx, kSignalPicture, m_stcSignal);
    }
    DDX_Control(dx, kConnectionList, m_lstConnection);
}

LRESULT CKivDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG current{m_hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT reply = 0;
    try {
        return CDialog::WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        reply = AfxGetApp()->ProcessWndProcException(e, &current);
        const std::string description = message == WM_INITDIALOG ? e->GetErrorMessageText() : std::string();
        e->Delete();
        if (message == WM_INITDIALOG) {
            endFailedStart(description);
        }
    } catch (const kiv_error& e) {
        throw kiv_error(e);
    } catch (const vekutils::qalapi_error& e) {
        // The adapter's failures, at start as later, are what the reset is for.
        reply = CKiv2App::ProcessStdException(e, &current);
    } catch (const std::exception& e) {
        reply = CKiv2App::ProcessStdException(e, &current);
        if (message == WM_INITDIALOG) {
            AfxMessageBox(kInternalErrorText, MB_ICONSTOP);
            endFailedStart(e.what());
        }
    }
    ResetAdapterSession();
    return reply;
}

void CKivDlg::endFailedStart(const std::string& description)
{
    throw kiv_error(kStartFailedMessage, description.c_str());
}

void CKivDlg::OnOK()
{
    // When applying throws, the line after it is skipped and the failure goes to WindowProc.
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

void CKivDlg::OnApply()
{
    Apply();
}

void CKivDlg::OnRefresh()
{
    StartUserScan();
}

void CKivDlg::OnDetails()
{
    // The skinned look has no details area to fold.
    if (!m_bSkinned) {
        FoldDetails(!m_bShowDetails);
    }
}

void CKivDlg::OnWzcClicked()
{
    // Only remembered here: the adapter is handed over when the user applies the change.
    UpdateData(TRUE);
    enableApplyButton(true);
    m_bWzcChangePending = true;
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
    // The timers keep running while there is no session, so a tick then has to be ignored.
    if (!m_adapter.IsOpen()) {
        return;
    }
    switch (id) {
    case kScanTimer:
        // A scan of either kind that still awaits its result makes this tick pass without a
        // request; the next tick tries again.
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

void CKivDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A press anywhere on the surface drags the window, as on its title bar; the skinned look has
    // no other.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(flags, point);
}

BOOL CKivDlg::OnEraseBkgnd(CDC* dc)
{
    if (!m_bSkinned) {
        return CDialog::OnEraseBkgnd(dc);
    }
    CRect client;
    GetClientRect(&client);
    backgroundPicture().Draw(dc, client);
    // Tells the system that the background is done, so it does not paint over the picture.
    return TRUE;
}

void CKivDlg::OnEndSession(BOOL ending)
{
    // The message also comes with FALSE, when the end of the login session was called off; no
    // restart may be registered then.
    if (ending) {
        RegisterRestart();
    }
    CDialog::OnEndSession(ending);
}

void CKivDlg::OnDestroy()
{
    CloseControlEndpoint();
    KillTimer(m_nScanTimer);
    KillTimer(m_nConnectionTimer);
    KillTimer(m_nStatsTimer);
    if (m_adapter.IsOpen()) {
        CloseAdapterSession();
    }
    if (m_bSettingsInPlace) {
        SaveWindowSettings();
    }
    CDialog::OnDestroy();
}

void CKivDlg::Show()
{
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
    // Records the user's choice, which is kept apart from what is on screen: closing a session
    // hides the window without clearing this flag.
    m_bWindowVisible = true;
}

void CKivDlg::Hide()
{
    m_bWindowVisible = false;
    ShowWindow(SW_HIDE);
}

void CKivDlg::Exit()
{
    // Must be set before the call below, which would otherwise just hide the window.
    m_bExitRequested = true;
    OnCancel();
}

void CKivDlg::Apply()
{
    // Modified profiles are written before the adapter may change hands. If either step throws,
    // the lines after it do not run, so a pending change stays pending and the Apply button is not
    // disabled here.
    saveModifiedProfiles();
    if (m_bWzcChangePending) {
        ApplyWzcManaging();
        m_bWzcChangePending = false;
    }
    enableApplyButton(false);
}

void CKivDlg::StartUserScan()
{
    // A second press while a scan is pending does nothing, so the list is not emptied again under
    // results that are arriving. RequestScan sets the flag itself once a scan has started.
    if (!m_bUserScanPending) {
        removeAllNetworks();
        RequestScan(false);
    }
}

void CKivDlg::UpdateRefreshButton()
{
    ::EnableWindow(GetDlgItemHandle(kRefreshButton), !m_bUserScanPending && m_bRadioOn);
}
