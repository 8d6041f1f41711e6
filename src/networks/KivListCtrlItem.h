#pragma once
// One row of the main window's lists: the attributes that the list control shows in its columns
// and encodes in the row icon's overlay.

#include "platform/Object.h"

#include <cstdint>
#include <string>

// Abstract: the network rows and the profile rows derive from it and say where their signal
// level comes from. Owners recover the concrete class with DYNAMIC_DOWNCAST.
//
// The owners change the three flags (current, has profile, in range) and then ask the list to
// show them (CKivListCtrl::UpdateOverlay); the other attributes are refilled by UpdateItem.
class CKivListCtrlItem : public CObject
{
    DECLARE_DYNAMIC(CKivListCtrlItem)
public:
    CKivListCtrlItem(const std::string& name, int security, int channel, bool infrastructure,
                     const std::string& featureText, bool current, bool hasProfile, bool inRange);
    ~CKivListCtrlItem() override = default;
    CKivListCtrlItem(const CKivListCtrlItem&) = delete;
    CKivListCtrlItem& operator=(const CKivListCtrlItem&) = delete;

    // The level 0 to 5 whose picture the signal column shows (0: nothing seen).
    virtual int GetSignalLevel() const = 0;

    std::int32_t m_channel = 0;    // the channel column
    bool m_current = false;        // the connected network, or the profile in use
    std::int32_t m_security = 0;   // the security column's code 0 to 3
    bool m_hasProfile = false;     // a profile exists for the row's network
    bool m_inRange = false;        // the latest scans saw the row's network
    bool m_infrastructure = false; // the mode column: infrastructure, or ad hoc
    std::string m_featureText;     // the feature column
    std::string m_name;            // the first column
};
