// What the main dialog asks of its two lists: the networks found (control 1003) and the adapter's
// profiles (control 1007). The lists themselves, their rows and the commands on them join the
// dialog with their own classes; until then each request is answered here without them, so that
// the session, the notifications and the connection display already call them where they must.

#include "ui/main/KivDlg.h"

void CKivDlg::bindLists()
{
    // Binds the network list to control 1003 and the profile store to control 1007.
}

void CKivDlg::refreshNetworkButtons()
{
    // Enables 1005 and 1006 by the network list's selection.
}

void CKivDlg::refreshProfileButtons()
{
    // Enables 1008 to 1012 by the profile list's selection and the wireless service's state.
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
    // Empties the network list.
}

void CKivDlg::addOrUpdateNetwork(const CBssEntry&, bool, bool)
{
    // Adds the entry to the row of its network in the network list, or makes a row for it.
}

void CKivDlg::markCurrentNetwork(const std::string&)
{
    // Marks the connected network's row in the network list and its profile as the one in use.
}

void CKivDlg::clearCurrentNetwork()
{
    // Takes the marks of the connected network off the network list and the profile list.
}

bool CKivDlg::hasProfileFor(const std::string&) const
{
    // Asks the profile store for a profile of that network name.
    return false;
}

void CKivDlg::applyScanEntryToProfiles(const CBssEntry&)
{
    // Lets the profile rows of the entry's network show its signal.
}

void CKivDlg::loadProfiles()
{
    // Reads the adapter's profile list into the profile store.
}

void CKivDlg::saveProfiles()
{
    // Writes the profile store's list back to the adapter.
}

void CKivDlg::saveModifiedProfiles()
{
    // Writes the profile list back to the adapter when the user changed it.
}
