#pragma once
// One row of the profile list: a profile, shown with the same pictures as a network row.

#include "networks/KivListCtrlItem.h"
#include "profiles/Profile.h"

// The row's attributes follow its profile: the name and security class are taken again whenever
// the profile is replaced (SetProfile), the channel only when the row is made (the profile list
// shows no channel column). A profile row always "has a profile" and shows no feature text; the
// store sets its current and in-range flags.
class CProfileItem : public CKivListCtrlItem
{
    DECLARE_DYNAMIC(CProfileItem)
public:
    // A row for `profile`: the name is the text of its Ssid (up to the first NUL within the
    // field's 33 bytes), the security code SecurityClassOf its WepMode, the channel its Channel,
    // infrastructure when its NetworkMode is 0; not current, in range as given.
    CProfileItem(const CProfile& profile, bool inRange);
    ~CProfileItem() override = default;

    // The level 0 to 5 of the strongest access point that has matched the profile so far.
    int GetSignalLevel() const override;

    // Replaces the row's profile and takes its name (m_networkName), its security class and its
    // mode. The caller refreshes the row (CKivListCtrl::UpdateItem and UpdateOverlay).
    void SetProfile(const CProfile& profile);

    // The row's profile. The store changes it in place only to write it out (ToData commits
    // the pending key edits into the profile itself).
    const CProfile& GetProfile() const { return m_profile; }
    CProfile& GetProfile() { return m_profile; }

private:
    CProfile m_profile;
};
