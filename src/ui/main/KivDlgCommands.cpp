// The user's commands on the two lists and the about box: each opens its modal dialog inside the
// handler, on copies, and hands what the user confirmed to the profile store. Failures go on to
// WindowProc like those of every other handler.

#include "ui/main/KivDlg.h"

#include "app/Win32Error.h"
#include "networks/SsidItem.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/NoAdapterDlg.h"
#include "ui/dialogs/ProfileEditor.h"
#include "ui/dialogs/PropertiesDlg.h"

#include <memory>
#include <string>

namespace {

// The notices of a double click on a network.
constexpr UINT kOtherSecurityNotice = 3076;
constexpr UINT kServiceManagesNotice = 3077;
// The question before a new profile replaces one of the same name.
constexpr UINT kReplaceProfileQuestion = 3079;

} // namespace

void CKivDlg::CreateProfileForNetwork()
{
    const CSsid network = m_networkList.GetSelectedNetwork();
    CProfile profile;
    std::unique_ptr<CProfileEditor> editor;
    if (m_profileStore.FindForNetwork(network, profile)) {
        editor = std::make_unique<CProfileEditor>(m_adapter.Get(), profile, network, this);
    } else {
        editor = std::make_unique<CProfileEditor>(m_adapter.Get(), network, this);
    }
    if (editor->DoModal() == IDOK) {
        m_profileStore.AddOrUpdate(editor->GetProfile(), true);
    }
}

void CKivDlg::OnCreateProfileForNetwork()
{
    CreateProfileForNetwork();
}

void CKivDlg::OnProperties()
{
    const std::vector<CSsid> networks = m_networkList.GetSelectedNetworks();
    CPropertiesDlg dialog(networks.data(), networks.data() + networks.size(), this);
    dialog.DoModal();
}

void CKivDlg::OnMoveProfileUp()
{
    m_profileStore.GetListCtrl().MoveSelectedUp();
    m_profileStore.NotifyChanged();
}

void CKivDlg::OnMoveProfileDown()
{
    m_profileStore.GetListCtrl().MoveSelectedDown();
    m_profileStore.NotifyChanged();
}

void CKivDlg::OnNewProfile()
{
    CProfileEditor editor(m_adapter.Get(), CProfile(), this);
    if (editor.DoModal() != IDOK) {
        return;
    }
    const CProfile& profile = editor.GetProfile();
    if (m_profileStore.FindByName(profile.Name()) != nullptr &&
        AfxMessageBox(kReplaceProfileQuestion, MB_YESNO | MB_ICONHAND) != IDYES) {
        return;
    }
    CSsid network;
    const bool inRange = m_networkList.FindNetworkForProfile(profile, network);
    m_profileStore.AddOrUpdate(profile, inRange);
}

void CKivDlg::OnDeleteProfile()
{
    m_profileStore.DeleteSelected();
}

void CKivDlg::editSelectedProfile()
{
    CProfile profile;
    m_profileStore.GetSelected(profile);
    // The editor keeps the profile's name, and the edit goes to the row of that name: while the
    // editor runs, the window goes on handling its messages, and an adapter that goes and comes
    // back, or a session reset, reloads the list with no row selected or without the profile.
    // Without a row to start from, there is no name to look for.
    const bool fromRow = m_profileStore.GetListCtrl().GetSelectedCount() > 0;
    const std::string name = profile.Name();
    CProfileEditor editor(m_adapter.Get(), profile, this);
    if (editor.DoModal() != IDOK) {
        return;
    }
    const CProfile& edited = editor.GetProfile();
    if (!fromRow || m_profileStore.SelectByName(name)) {
        m_profileStore.UpdateSelected(edited);
        return;
    }
    CSsid network;
    const bool inRange = m_networkList.FindNetworkForProfile(edited, network);
    m_profileStore.AddOrUpdate(edited, inRange);
    m_profileStore.SelectByName(name);
}

void CKivDlg::OnEditProfile()
{
    editSelectedProfile();
}

void CKivDlg::OnAppAbout()
{
    // The tray menu's command is handled inside whichever of this window's dialogs runs (the
    // window is disabled exactly then), and one box at a time is enough.
    if (::IsWindowEnabled(m_hWnd) == FALSE) {
        return;
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    vekutils::win32_error::check(::GetWindowPlacement(m_hWnd, &placement));
    // A hidden or minimised window makes no parent: the box would share its fate. The placement
    // reports a hidden window as shown normally, so its visibility is asked as well.
    const bool usable = ::IsWindowVisible(m_hWnd) != FALSE && placement.showCmd != SW_HIDE &&
                        placement.showCmd != SW_SHOWMINIMIZED;
    CAboutDlg about(m_adapter.Get(), usable ? this : nullptr);
    about.DoModal();
}

void CKivDlg::OnNetworkDblClk(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_bWzcManaging) {
        CNoAdapterDlg notice(kServiceManagesNotice, MAKEINTRESOURCE(IDI_EXCLAMATION), this);
        notice.DoModal();
        return;
    }
    if (m_networkList.GetListCtrl().GetSelectedCount() == 0) {
        return;
    }
    if (!offersProfile(m_networkList.GetSelectedNetwork())) {
        CNoAdapterDlg notice(kOtherSecurityNotice, MAKEINTRESOURCE(IDI_EXCLAMATION), this);
        notice.DoModal();
        return;
    }
    CreateProfileForNetwork();
}

void CKivDlg::OnProfileDblClk(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_profileStore.GetListCtrl().GetSelectedCount() > 0) {
        editSelectedProfile();
    }
}
