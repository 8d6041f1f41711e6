// What the main dialog asks of its two lists: the networks found (control 1003) and the adapter's
// profiles (control 1007), and the enabling of the buttons that belong to them.

#include "ui/main/KivDlg.h"

#include "platform/ListViewApi.h"

void CKivDlg::bindLists()
{
    m_networkList.BindToDialogItem(this, kNetworkList);
    m_profileStore.Attach(this, kProfileList);
}

void CKivDlg::refreshNetworkButtons()
{
    const UINT selected = m_networkList.GetListCtrl().GetSelectedCount();
    const bool profileForNetwork =
        selected == 1 && !m_bWzcManaging && offersProfile(m_networkList.GetSelectedNetwork());
    ::EnableWindow(GetDlgItemHandle(kProfileForNetworkButton), profileForNetwork ? TRUE : FALSE);
    ::EnableWindow(GetDlgItemHandle(kPropertiesButton), selected > 0 ? TRUE : FALSE);
}

bool CKivDlg::offersProfile(const CSsid& network)
{
    // Kiv's profiles know no security but WEP; a network of unknown class counts as open.
    const int security = network.entries().empty() ? 0 : network.entries().front().security();
    return security != 2 && security != 3;
}

void CKivDlg::refreshProfileButtons(int topHint, int bottomHint)
{
    const auto enable = [this](int id, bool on) { ::EnableWindow(GetDlgItemHandle(id), on ? TRUE : FALSE); };
    if (m_bWzcManaging) {
        for (int id :
             {kNewProfileButton, kDeleteProfileButton, kEditProfileButton, kMoveUpButton, kMoveDownButton}) {
            enable(id, false);
        }
        return;
    }
    const CKivListCtrl& list = m_profileStore.GetListCtrl();
    const UINT selected = list.GetSelectedCount();
    enable(kNewProfileButton, true);
    enable(kDeleteProfileButton, selected > 0);
    enable(kEditProfileButton, selected == 1);
    if (selected == 0) {
        enable(kMoveUpButton, false);
        enable(kMoveDownButton, false);
        return;
    }
    enable(kMoveUpButton, topHint == -1 ? !list.IsFirstSelectedAtTop() : topHint == 0);
    enable(kMoveDownButton, bottomHint == -1 ? !list.IsLastSelectedAtBottom() : bottomHint == 0);
}

void CKivDlg::OnNetworkItemChanged(NMHDR*, LRESULT* result)
{
    refreshNetworkButtons();
    *result = 0;
}

void CKivDlg::OnProfileItemChanged(NMHDR* header, LRESULT* result)
{
    // The notification may be about to change the top or the bottom row; the list's own answer
    // would then still describe the state before the change, so the change itself is the hint.
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    int topHint = -1;
    int bottomHint = -1;
    if ((change->uChanged & 0xFF) != 0) {
        const int hint = (change->uNewState & LVIS_SELECTED) != 0 ? 1 : 0;
        if (change->iItem == 0) {
            topHint = hint;
        }
        if (change->iItem == m_profileStore.GetListCtrl().GetItemCount() - 1) {
            bottomHint = hint;
        }
    }
    refreshProfileButtons(topHint, bottomHint);
    *result = 0;
}

void CKivDlg::OnProfilesChanged(NMHDR*, LRESULT* result)
{
    enableApplyButton(true);
    *result = 0;
}

void CKivDlg::enableApplyButton(bool enable)
{
    ::EnableWindow(GetDlgItemHandle(kApplyButton), enable ? TRUE : FALSE);
}

void CKivDlg::enableProfileList(bool enable)
{
    ::EnableWindow(GetDlgItemHandle(kProfileList), enable ? TRUE : FALSE);
}

void CKivDlg::removeAllNetworks()
{
    m_networkList.RemoveAllNetworks();
}

void CKivDlg::addOrUpdateNetwork(CBssEntry entry, bool current, bool hasProfile)
{
    m_networkList.AddOrUpdateNetwork(std::move(entry), current, hasProfile);
}

void CKivDlg::markCurrentNetwork(const std::string& networkName)
{
    m_networkList.MarkCurrentNetwork(networkName);
    m_profileStore.SetCurrent(networkName);
}

void CKivDlg::clearCurrentNetwork()
{
    m_networkList.ClearCurrentNetwork();
    m_profileStore.ClearCurrent();
}

bool CKivDlg::hasProfileFor(const std::string& networkName) const
{
    return m_profileStore.FindByName(networkName) != nullptr;
}

void CKivDlg::applyScanEntryToProfiles(const CBssEntry& entry)
{
    m_profileStore.ApplyScanEntry(entry);
}

void CKivDlg::loadProfiles()
{
    m_profileStore.Load(m_adapter.Get());
}

void CKivDlg::saveProfiles()
{
    m_profileStore.Save();
}

void CKivDlg::saveModifiedProfiles()
{
    m_profileStore.SaveIfModified();
}
