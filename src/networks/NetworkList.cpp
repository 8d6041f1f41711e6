#include "networks/NetworkList.h"

#include "profiles/Profile.h"

#include <memory>
#include <utility>

void CNetworkList::AddOrUpdateNetwork(CBssEntry entry, bool current, bool hasProfile)
{
    if (CSsidItem* item = FindItemByName(entry.ssid())) {
        item->Update(std::move(entry), current, hasProfile);
        m_list.UpdateItem(item);
        m_list.UpdateOverlay(item);
        return;
    }
    auto item = std::make_unique<CSsidItem>(std::move(entry), current, hasProfile);
    CSsidItem* row = item.get();
    m_byName[row->m_name] = row;
    m_list.InsertItem(std::move(item), -1);
}

CSsidItem* CNetworkList::FindItemByName(std::string_view name) const
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) {
        return nullptr;
    }
    // The index is only a short cut: an item that the list no longer holds is no row. While no
    // item has left the list since the index was emptied, every item in it is still held; only
    // after a removal by another way (the list control's own DeleteItem) is each one checked.
    CSsidItem* item = found->second;
    return m_list.GetRemovals() == m_removalsSeen || m_list.Holds(item) ? item : nullptr;
}

CSsidItem* CNetworkList::FindCurrentItem() const
{
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const std::shared_ptr<CKivListCtrlItem> item = m_list.GetItemAt(row);
        if (item && item->m_current) {
            return DYNAMIC_DOWNCAST(CSsidItem, item.get());
        }
    }
    return nullptr;
}

void CNetworkList::MarkCurrentNetwork(std::string_view name)
{
    CSsidItem* previous = FindCurrentItem();
    CSsidItem* named = FindItemByName(name);
    // Covers both being null as well; a row that is already current is not redrawn.
    if (previous == named) {
        return;
    }
    if (previous != nullptr) {
        previous->m_current = false;
        m_list.UpdateOverlay(previous);
    }
    if (named != nullptr) {
        named->m_current = true;
        m_list.UpdateOverlay(named);
    }
}

void CNetworkList::ClearCurrentNetwork()
{
    if (CSsidItem* item = FindCurrentItem()) {
        item->m_current = false;
        m_list.UpdateOverlay(item);
    }
}

CSsid CNetworkList::GetSelectedNetwork() const
{
    const std::shared_ptr<CKivListCtrlItem> item = m_list.GetSelectedItem();
    const CSsidItem* row = DYNAMIC_DOWNCAST(CSsidItem, item.get());
    return row != nullptr ? row->GetNetwork() : CSsid();
}

std::vector<CSsid> CNetworkList::GetSelectedNetworks() const
{
    std::vector<CSsid> networks;
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        const std::shared_ptr<CKivListCtrlItem> item = m_list.GetItemAt(row);
        if (const CSsidItem* network = DYNAMIC_DOWNCAST(CSsidItem, item.get())) {
            networks.push_back(network->GetNetwork());
        }
    }
    return networks;
}

void CNetworkList::RemoveAllNetworks()
{
    m_list.DeleteAllItems();
    m_byName.clear();
    m_removalsSeen = m_list.GetRemovals();
}

bool CNetworkList::FindNetworkForProfile(const CProfile& profile, CSsid& network) const
{
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const std::shared_ptr<CKivListCtrlItem> item = m_list.GetItemAt(row);
        const CSsidItem* ssidItem = DYNAMIC_DOWNCAST(CSsidItem, item.get());
        if (ssidItem == nullptr) {
            continue;
        }
        // The first match in row order ends the search, even when a later row has a stronger one.
        for (const CBssEntry& entry : ssidItem->network().entries()) {
            if (profile.MatchesBss(entry)) {
                network = ssidItem->GetNetwork();
                return true;
            }
        }
    }
    return false;
}
