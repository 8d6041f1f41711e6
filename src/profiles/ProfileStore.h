#pragma once
// The adapter's list of connection profiles as the main window keeps it: read whole from the
// adapter library, changed in the profile list, written back whole.

#include "networks/BssEntry.h"
#include "networks/KivListCtrl.h"
#include "networks/Ssid.h"
#include "profiles/Profile.h"
#include "profiles/ProfileItem.h"

#include "platform/Wnd.h"

#include <cstdint>
#include <memory>
#include <string_view>

// WM_NOTIFY code of the profile list's change notification. The header carries the list's window
// and identifier; the message's wParam is the identifier too.
constexpr UINT PLN_CHANGED = static_cast<UINT>(-99);

// The one object that reads and writes the adapter's profiles. It owns the profile list control
// (no channel or feature column, not sortable: the row order is the adapter's profile order)
// whose rows are CProfileItems, remembers whether the list was changed since it was last
// written, and tells its owner window about every change the user makes (PLN_CHANGED, sent, so
// the header lives only during the call). What the owner does with the news (enabling its Apply
// button) is its own business.
//
// User-interface thread only. Library failures raise vekutils::qalapi_error with the status.
class CProfileStore
{
public:
    // Not attached, no adapter (handle 0xFFFFFFFF), clean.
    CProfileStore() = default;
    ~CProfileStore() = default;
    CProfileStore(const CProfileStore&) = delete;
    CProfileStore& operator=(const CProfileStore&) = delete;

    // Binds the list to the owner's list-view control `controlId` (1007 in the main window) and
    // makes the owner the receiver of the change notifications.
    void Attach(CWnd* owner, UINT controlId);

    // Empties the list, then reads the adapter's profiles into it in the adapter's order, each
    // row out of range. The handle is kept for Save. An adapter without profiles gives an empty
    // list; a failure raises qalapi_error and leaves the list empty. The modified flag stays as
    // it is.
    void Load(std::uint32_t adapter);
    // Writes every row, top first, to the adapter of the last Load; the rows' pending key edits
    // are committed into their profiles first (for every row, even when the write then fails).
    // While the library answers NO_ADAPTER (2) the write is retried up to ten times, 250 ms
    // apart on the platform clock (at most 11 calls and 2.5 s). Success makes the store clean;
    // any other outcome raises qalapi_error and leaves the flag as it was. The buffer that carried
    // the records, keys included, is wiped before it is released.
    void Save();
    // Save, when something was changed since the last successful write.
    void SaveIfModified();
    bool IsModified() const { return m_modified; }

    // The row whose profile has this name (m_networkName, byte for byte), or null.
    std::shared_ptr<CProfileItem> FindByName(std::string_view name) const;
    // A copy of the profile named as the network (the name of its first access point) and true;
    // false, leaving `profile` alone, when there is none.
    bool FindForNetwork(const CSsid& network, CProfile& profile) const;
    // Keeps the selection when the selected row's profile has this name; otherwise selects the
    // first row of that name alone. False, the selection left as it is, when no row has the name.
    bool SelectByName(std::string_view name);
    // A copy of the selected row's profile. With no row selected `profile` is left alone (the
    // callers ask only while a row is selected).
    void GetSelected(CProfile& profile) const;

    // The user's changes; each one notifies the owner.
    // Gives the selected row this profile and refreshes it. Without a selected row nothing
    // changes and nobody is told. The row's name cell keeps its text (the editor does not
    // rename a profile).
    void UpdateSelected(const CProfile& profile);
    // Replaces the profile of the row with the same name in place (the row keeps its position)
    // and takes the in-range flag, or puts a new row at the top: a new profile comes first in the
    // adapter's order.
    void AddOrUpdate(const CProfile& profile, bool inRange);
    // Deletes every selected row.
    void DeleteSelected();
    // Marks the list changed and notifies the owner (for the list's own moves too).
    void NotifyChanged();

    // Scan state, no change of the list (no notification, the modified flag stays): an access
    // point that the row of its network name accepts (MatchesBss) joins that profile's access
    // points, and the row is in range and shows the profile's signal.
    void ApplyScanEntry(const CBssEntry& entry);
    // Moves the current mark to the row whose shown name (m_name) is `name`; with no such row
    // the old mark just goes. Marking the current row again changes nothing.
    void SetCurrent(std::string_view name);
    // The current row, if any, is current no more.
    void ClearCurrent();

    // The list control, for the owner's move commands and its enabling rules.
    CKivListCtrl& GetListCtrl() { return m_list; }
    const CKivListCtrl& GetListCtrl() const { return m_list; }

private:
    // The profile row at `row`; null past the end. Walks go by row, top first: where two rows
    // share a name, the one higher in the adapter's order wins.
    std::shared_ptr<CProfileItem> rowItem(int row) const;

    std::uint32_t m_adapter = 0xFFFFFFFF;
    CKivListCtrl m_list{false, false, false};
    bool m_modified = false;
    CWnd* m_owner = nullptr;
};
