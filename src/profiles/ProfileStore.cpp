#include "profiles/ProfileStore.h"

#include "app/QalapiError.h"
#include "platform/Clock.h"
#include "profiles/SecureZero.h"

#include "qalapi.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The library is asked again this often, this far apart, while it answers NO_ADAPTER to a write.
constexpr int kWriteRetries = 10;
// Ten retries at 250 ms hold the calling thread for about 2.5 seconds of sleep at most.
constexpr DWORD kWriteRetrySleepMs = 250;

// Back-to-back profile records for one library call. Written records carry WEP keys, so the
// bytes are wiped before they are released, on every path.
class RecordArray
{
public:
    // The buffer gets its full size here and never grows, so no reallocation leaves an unwiped
    // copy of keys behind.
    explicit RecordArray(std::size_t count) : m_bytes(count * QALAPI_PROFILE::kSize) {}
    ~RecordArray() { SecureZero(m_bytes.data(), m_bytes.size()); }
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;

    std::uint8_t* record(std::size_t index) { return m_bytes.data() + index * QALAPI_PROFILE::kSize; }
    // Null for an empty array, as the library expects with a count of 0.
    std::uint8_t* data() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

void CProfileStore::Attach(CWnd* owner, UINT controlId)
{
    m_owner = owner;
    m_list.BindToDialogItem(owner, controlId);
}

void CProfileStore::Load(std::uint32_t adapter)
{
    m_list.DeleteAllItems();
    m_adapter = adapter;

    std::uint32_t count = 0;
    // Without a buffer this asks only for the number of records: success means none, and the
    // buffer-size status means `count` now says how many to make room for.
    const std::int32_t sizeStatus = qalGetProfiles(adapter, nullptr, &count);
    if (sizeStatus == eQALAPI_STATUS_SUCCESS) {
        return; // no profiles
    }
    if (sizeStatus != eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE) {
        vekutils::qalapi_error check(sizeStatus);
    }

    // The second call may overwrite `count`, so the buffer's size is kept apart. If 3 were
    // allocated and 5 came back, the loop would stop at 3 and stay within the array.
    const std::uint32_t capacity = count;
    RecordArray records(capacity);
    vekutils::qalapi_error check(qalGetProfiles(adapter, records.data(), &count));
    const std::uint32_t reported = std::min(count, capacity);
    for (std::uint32_t i = 0; i < reported; ++i) {
        CProfile profile = CProfile::FromData(QALAPI_PROFILE::FromBytes(records.record(i)));
        m_list.InsertItem(std::make_unique<CProfileItem>(profile, false), -1);
    }
}

void CProfileStore::Save()
{
    const int rows = m_list.GetItemCount();
    RecordArray records(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        QALAPI_PROFILE data = rowItem(i)->GetProfile().ToData();
        data.ToBytes(records.record(static_cast<std::size_t>(i)));
        SecureZero(&data, sizeof data);
    }

    const auto count = static_cast<std::uint32_t>(rows);
    std::int32_t status = qalSetProfiles(m_adapter, records.data(), count);
    for (int retry = 0; status == eQALAPI_STATUS_NO_ADAPTER && retry < kWriteRetries; ++retry) {
        Sleep(kWriteRetrySleepMs);
        status = qalSetProfiles(m_adapter, records.data(), count);
    }
    vekutils::qalapi_error check(status);
    for (int i = 0; i < rows; ++i) {
        rowItem(i)->GetProfile().ConfirmWritten();
    }
    m_modified = false;
}

void CProfileStore::SaveIfModified()
{
    if (m_modified) {
        Save();
    }
}

std::shared_ptr<CProfileItem> CProfileStore::FindByName(std::string_view name) const
{
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        std::shared_ptr<CProfileItem> item = rowItem(i);
        if (item != nullptr && item->GetProfile().Name() == name) {
            return item;
        }
    }
    return nullptr;
}

bool CProfileStore::FindForNetwork(const CSsid& network, CProfile& profile) const
{
    const std::shared_ptr<CProfileItem> item = FindByName(network.GetName());
    if (item == nullptr) {
        return false;
    }
    profile = item->GetProfile();
    return true;
}

bool CProfileStore::SelectByName(std::string_view name)
{
    const std::shared_ptr<CKivListCtrlItem> selected = m_list.GetSelectedItem();
    if (const CProfileItem* item = DYNAMIC_DOWNCAST(CProfileItem, selected.get());
        item != nullptr && item->GetProfile().Name() == name) {
        return true;
    }
    const std::shared_ptr<CProfileItem> named = FindByName(name);
    if (named == nullptr) {
        return false;
    }
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    const int row = m_list.FindIndex(named.get());
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
    return true;
}

void CProfileStore::GetSelected(CProfile& profile) const
{
    // Without a selected profile row, `profile` stays as the caller passed it.
    if (CProfileItem* item = DYNAMIC_DOWNCAST(CProfileItem, m_list.GetSelectedItem().get())) {
        profile = item->GetProfile();
    }
}

void CProfileStore::UpdateSelected(const CProfile& profile)
{
    const std::shared_ptr<CKivListCtrlItem> selected = m_list.GetSelectedItem();
    CProfileItem* item = DYNAMIC_DOWNCAST(CProfileItem, selected.get());
    if (item == nullptr) {
        return;
    }
    item->SetProfile(profile);
    m_list.UpdateItem(item);
    m_list.UpdateOverlay(item);
    NotifyChanged();
}

void CProfileStore::AddOrUpdate(const CProfile& profile, bool inRange)
{
    if (const std::shared_ptr<CProfileItem> item = FindByName(profile.Name())) {
        item->SetProfile(profile);
        // SetProfile does not touch the in-range flag, so it is set here, before the row is
        // refreshed.
        item->m_inRange = inRange;
        m_list.UpdateItem(item.get());
        m_list.UpdateOverlay(item.get());
    } else {
        m_list.InsertItem(std::make_unique<CProfileItem>(profile, inRange), 0);
    }
    NotifyChanged();
}

void CProfileStore::DeleteSelected()
{
    m_list.DeleteSelectedItems();
    NotifyChanged();
}

void CProfileStore::NotifyChanged()
{
    // Set before the message goes out, so a handler that calls SaveIfModified does save.
    m_modified = true;
    if (m_owner == nullptr) {
        return;
    }
    const int id = m_list.GetDlgCtrlID();
    NMHDR header{m_list.m_hWnd, static_cast<std::uintptr_t>(id), PLN_CHANGED};
    // SendMessage returns only after the owner has handled the message, so the header can live on
    // the stack.
    m_owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
}

void CProfileStore::ApplyScanEntry(const CBssEntry& entry)
{
    const std::shared_ptr<CProfileItem> item = FindByName(entry.ssid());
    if (item == nullptr) {
        return;
    }
    CProfile profile = item->GetProfile();
    if (!profile.MatchesBss(entry)) {
        return;
    }
    profile.AddBss(entry);
    item->SetProfile(profile);
    item->m_inRange = true;
    m_list.UpdateItem(item.get());
    m_list.UpdateOverlay(item.get());
}

void CProfileStore::SetCurrent(std::string_view name)
{
    std::shared_ptr<CProfileItem> old;
    std::shared_ptr<CProfileItem> named;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        std::shared_ptr<CProfileItem> item = rowItem(i);
        if (item == nullptr) {
            continue;
        }
        if (old == nullptr && item->m_current) {
            old = item;
        }
        if (named == nullptr && item->m_name == name) {
            named = item;
        }
    }
    // Equal when the named row is already current, and also when both are null; neither needs a
    // redraw. An unknown name while some row is current goes on and clears that row.
    if (old == named) {
        return;
    }
    if (old != nullptr) {
        old->m_current = false;
        m_list.UpdateOverlay(old.get());
    }
    if (named != nullptr) {
        named->m_current = true;
        m_list.UpdateOverlay(named.get());
    }
}

void CProfileStore::ClearCurrent()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        std::shared_ptr<CProfileItem> item = rowItem(i);
        if (item != nullptr && item->m_current) {
            item->m_current = false;
            m_list.UpdateOverlay(item.get());
            return;
        }
    }
}

std::shared_ptr<CProfileItem> CProfileStore::rowItem(int row) const
{
    std::shared_ptr<CKivListCtrlItem> item = m_list.GetItemAt(row);
    // DYNAMIC_DOWNCAST gives null for a null item or another row type, so the static cast below is
    // reached only for a CProfileItem.
    if (DYNAMIC_DOWNCAST(CProfileItem, item.get()) == nullptr) {
        return nullptr;
    }
    return std::static_pointer_cast<CProfileItem>(item);
}
