#pragma once
// The network list of the main window: one row per network name that the scans since the list
// was last emptied found, with every access point of it, the connected network and the networks
// with a profile marked on their icons.

#include "networks/BssEntry.h"
#include "networks/KivListCtrl.h"
#include "networks/Ssid.h"
#include "networks/SsidItem.h"
#include "networks/TextHash.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CProfile;
class CWnd;

// Owns the list control (channel and feature columns, sorted) and is the only way rows get in and
// out of it: the operations keep an index of the rows by network name, so that a scan of n access
// points costs n look-ups instead of n walks over the list. Everything runs on the user-interface
// thread.
//
// A scan result goes in like this, so that the list is sorted once for the whole result rather
// than once per access point (the rows come out the same):
//
//     CKivListCtrl::CSortDeferral deferral(networkList.GetListCtrl());
//     for (CBssEntry& entry : scan.entries())
//         networkList.AddOrUpdateNetwork(std::move(entry), current, hasProfile);
//     deferral.Finish();
//
// where `current` must be false for every entry while no connection is shown: the nameless
// networks would otherwise all compare equal to the empty connected name.
class CNetworkList
{
public:
    CNetworkList() = default;
    CNetworkList(const CNetworkList&) = delete;
    CNetworkList& operator=(const CNetworkList&) = delete;

    // Takes over the dialog's list-view control (1003 in the main window); see
    // CKivListCtrl::BindToDialogItem.
    void BindToDialogItem(CWnd* dialog, UINT id) { m_list.BindToDialogItem(dialog, id); }
    CKivListCtrl& GetListCtrl() { return m_list; }
    const CKivListCtrl& GetListCtrl() const { return m_list; }

    // Puts one scanned access point into its network's row, or makes a row for a new network.
    // `current`: the entry's network is the one the adapter is connected to; `hasProfile`: the
    // profile list holds a profile of that name. An existing row takes the entry into its network
    // and the two flags, refreshes its cells and overlay, and the list is re-sorted (or later, see
    // above); its name, security, channel, mode and feature text stay those of its first entry.
    // The row keeps the entry: a caller that is done with it hands it over (std::move).
    void AddOrUpdateNetwork(CBssEntry entry, bool current, bool hasProfile);
    // The row whose name is `name`, byte for byte (letter case counts); null when there is none.
    CSsidItem* FindItemByName(std::string_view name) const;
    // Makes the row named `name` the only current one (none when no row has that name).
    void MarkCurrentNetwork(std::string_view name);
    // No row is current any more.
    void ClearCurrentNetwork();
    // A copy of the first selected row's network; an empty network when no row is selected.
    CSsid GetSelectedNetwork() const;
    // Copies of the networks of every selected row, top row first.
    std::vector<CSsid> GetSelectedNetworks() const;
    // Empties the list; the rows' networks live on with whoever still holds them.
    void RemoveAllNetworks();
    // Looks for a network with an access point that the profile accepts (its network name, and
    // its access point address unless it accepts any), strongest access point first. On success
    // `network` receives a copy of that whole network and the result is true; otherwise `network`
    // is left as it was.
    bool FindNetworkForProfile(const CProfile& profile, CSsid& network) const;

private:
    // The first row whose current flag is set; null when there is none.
    CSsidItem* FindCurrentItem() const;

    CKivListCtrl m_list{true, true, true};
    // Looked up by the entries' names as they are, without a copy of each name.
    std::unordered_map<std::string, CSsidItem*, TextHash, std::equal_to<>> m_byName;
    // The control's removals when the index was last emptied (see FindItemByName).
    std::uint64_t m_removalsSeen = 0;
};
