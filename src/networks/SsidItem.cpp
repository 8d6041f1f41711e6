/*
 * Joins a row's fixed attributes, kept by the base class from the first entry, with a network that
 * grows by later scans and supplies the signal level at each call.
 */
#include "networks/SsidItem.h"

IMPLEMENT_DYNAMIC(CSsidItem, CKivListCtrlItem)

CSsidItem::CSsidItem(const CBssEntry& entry, bool current, bool hasProfile)
    : CKivListCtrlItem(entry.ssid(), entry.security(), entry.record().Channel,
                       (entry.record().Capability & BSS_CAPABILITY_ESS) != 0, entry.featureText(), current,
                       hasProfile, true),
      m_network(entry)
{}

int CSsidItem::GetSignalLevel() const
{
    return m_network.GetLevel();
}

// The list is not told about the change: the caller refreshes the row's cells and overlay
// afterwards.
void CSsidItem::Update(const CBssEntry& entry, bool current, bool hasProfile)
{
    m_network.AddOrUpdate(entry);
    m_current = current;
    m_hasProfile = hasProfile;
}
