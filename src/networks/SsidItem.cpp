#include "networks/SsidItem.h"

#include <utility>

IMPLEMENT_DYNAMIC(CSsidItem, CKivListCtrlItem)

// The base reads the entry before the member takes it over.
CSsidItem::CSsidItem(CBssEntry entry, bool current, bool hasProfile)
    : CKivListCtrlItem(entry.ssid(), entry.security(), entry.record().Channel,
                       (entry.record().Capability & BSS_CAPABILITY_ESS) != 0, entry.featureText(), current,
                       hasProfile, true),
      m_network(std::move(entry))
{}

int CSsidItem::GetSignalLevel() const
{
    return m_network.GetLevel();
}

void CSsidItem::Update(CBssEntry entry, bool current, bool hasProfile)
{
    m_network.AddOrUpdate(std::move(entry));
    m_current = current;
    m_hasProfile = hasProfile;
}
