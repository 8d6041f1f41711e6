#pragma once
// A row of the network list: one network name with every access point of it that the scans since
// the list was last emptied reported.

#include "networks/BssEntry.h"
#include "networks/KivListCtrlItem.h"
#include "networks/Ssid.h"

// The row's name, security code, channel, mode and feature text are those of the access point
// that created it and never change; its signal level follows the strongest access point.
class CSsidItem : public CKivListCtrlItem
{
    DECLARE_DYNAMIC(CSsidItem)
public:
    // A row for the entry's network: name, security code, channel (the record's channel byte),
    // infrastructure (the ESS capability bit) and feature text come from the entry; the row is
    // in range. The entry becomes the network's first.
    CSsidItem(CBssEntry entry, bool current, bool hasProfile);
    ~CSsidItem() override = default;

    // The level of the strongest access point; 0 for a network without any.
    int GetSignalLevel() const override;

    // Adds the entry to the network (replacing the entry of the same access point) and takes the
    // two flags. The shown attributes other than the signal stay as they were.
    void Update(CBssEntry entry, bool current, bool hasProfile);

    CSsid GetNetwork() const { return m_network; }
    const CSsid& network() const { return m_network; }

private:
    CSsid m_network;
};
