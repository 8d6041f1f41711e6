#pragma once
// A window with a profile list in it (list-view control 1007), the real resource library for the
// list's titles and pictures, the simulated adapter in test mode with one open handle, and the
// platform's virtual clock, so that the store's pauses are recorded instead of waited for.

#include "ResourceModuleScope.h"
#include "Toolkit.h"

#include "networks/KivListCtrl.h"
#include "networks/ListImages.h"
#include "profiles/Profile.h"
#include "profiles/ProfileItem.h"
#include "profiles/ProfileStore.h"

#include "platform/Clock.h"
#include "platform/ListCtrl.h"
#include "platform/MessageMap.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"

#include "qalapi_sim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_profiles {

constexpr UINT kProfileListId = 1007;

class Toolkit : public test_support::Toolkit
{
public:
    Toolkit() : test_support::Toolkit("kiv_profile_list_test") {}
};

// One change notification as the owner received it.
struct Change
{
    HWND from = nullptr;
    std::uintptr_t id = 0;
    WPARAM wParam = 0;
    bool operator==(const Change&) const = default;
};

// The main window's part: it hears PLN_CHANGED from its profile list and only records it.
class COwnerWnd : public CWnd
{
public:
    std::vector<Change> changes;

    std::vector<Change> take()
    {
        std::vector<Change> taken;
        taken.swap(changes);
        return taken;
    }

protected:
    void OnProfilesChanged(NMHDR* header, LRESULT* result)
    {
        changes.push_back({header->hwndFrom, header->idFrom, GetCurrentMessage()->wParam});
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
ON_NOTIFY(PLN_CHANGED, kProfileListId, OnProfilesChanged)
END_MESSAGE_MAP()

// Installs a virtual clock for its lifetime; declared before any window so that no timer outlives
// the clock that armed it.
class VirtualClockScope
{
public:
    VirtualClockScope() { SetClock(&m_clock); }
    ~VirtualClockScope() { SetClock(nullptr); }
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;
    VirtualClock& clock() { return m_clock; }

private:
    VirtualClock m_clock;
};

// A profile the simulated adapter accepts: the given names, infrastructure, no WEP.
inline CProfile MakeProfile(const std::string& name, std::int32_t wepMode = 0, std::int32_t networkMode = 0)
{
    CProfile profile;
    profile.SetName(name);
    profile.data().NetworkMode = networkMode;
    profile.data().WepMode = wepMode;
    profile.setSecurityClass(SecurityClassOf(wepMode));
    return profile;
}

// A WEP profile "wep" whose key 1 is typed as 0123456789 and chosen as the default key.
inline CProfile WepProfileWithKey1()
{
    CProfile wep = MakeProfile("wep", 1);
    wep.SetKey(0, false, WEP_KEY_TYPED, "0123456789");
    wep.SetDefaultKeyIndex(0);
    return wep;
}

class ProfileListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qalSimReset(), eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalOpenAdapter(0, &m_adapter), eQALAPI_STATUS_SUCCESS);
        ASSERT_TRUE(m_owner.CreateEx(0, "KivWidget", "owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400,
                                     300, nullptr, nullptr));
        m_listWindow = CreateWindowEx(
            0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 10, 10, 360, 240,
            m_owner.m_hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kProfileListId)), nullptr,
            nullptr);
        ASSERT_NE(m_listWindow, nullptr);
    }

    // Replaces the adapter's profiles, then forgets the calls that did it.
    void Seed(const std::vector<CProfile>& profiles)
    {
        std::vector<std::uint8_t> records(profiles.size() * QALAPI_PROFILE::kSize);
        for (std::size_t i = 0; i < profiles.size(); ++i) {
            CProfile copy = profiles[i];
            copy.ToData().ToBytes(records.data() + i * QALAPI_PROFILE::kSize);
        }
        ASSERT_EQ(qalSetProfiles(m_adapter, records.empty() ? nullptr : records.data(),
                                 static_cast<std::uint32_t>(profiles.size())),
                  eQALAPI_STATUS_SUCCESS);
        ASSERT_EQ(qalSimClearCalls(), eQALAPI_STATUS_SUCCESS);
    }

    // Record `index` of the adapter's profile list (a default record when there is none).
    QALAPI_PROFILE AdapterRecord(std::size_t index)
    {
        std::uint32_t count = 0;
        if (qalGetProfiles(m_adapter, nullptr, &count) != eQALAPI_STATUS_INVALID_OUTPUT_BUFFER_SIZE ||
            index >= count) {
            ADD_FAILURE() << "the adapter has no profile " << index;
            return {};
        }
        std::vector<std::uint8_t> records(count * QALAPI_PROFILE::kSize);
        EXPECT_EQ(qalGetProfiles(m_adapter, records.data(), &count), eQALAPI_STATUS_SUCCESS);
        return QALAPI_PROFILE::FromBytes(records.data() + index * QALAPI_PROFILE::kSize);
    }

    // The adapter's profile names, in its order.
    std::vector<std::string> AdapterNames()
    {
        std::uint32_t count = 0;
        if (qalGetProfiles(m_adapter, nullptr, &count) == eQALAPI_STATUS_SUCCESS) {
            return {};
        }
        std::vector<std::uint8_t> records(count * QALAPI_PROFILE::kSize);
        EXPECT_EQ(qalGetProfiles(m_adapter, records.data(), &count), eQALAPI_STATUS_SUCCESS);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            names.emplace_back(
                reinterpret_cast<const char*>(records.data() + i * QALAPI_PROFILE::kSize + 33));
        }
        return names;
    }

    static CProfileItem* ItemAt(const CKivListCtrl& list, int row)
    {
        return DYNAMIC_DOWNCAST(CProfileItem, list.GetItemAt(row).get());
    }

    // The profile names of the list's rows, top first.
    static std::vector<std::string> RowNames(const CKivListCtrl& list)
    {
        std::vector<std::string> names;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const CProfileItem* item = ItemAt(list, row);
            names.push_back(item != nullptr ? item->GetProfile().Name() : "(not a profile row)");
        }
        return names;
    }

    // The picture of a cell: sub-item 1 signal, 2 security, 3 mode in the profile list.
    static int CellImage(const CKivListCtrl& list, int row, int subItem)
    {
        LVITEM cell{};
        cell.mask = LVIF_IMAGE;
        cell.iItem = row;
        cell.iSubItem = subItem;
        EXPECT_TRUE(list.GetItem(&cell)) << "row " << row << ", sub-item " << subItem;
        return cell.iImage;
    }

    static int Overlay(const CKivListCtrl& list, int row)
    {
        return static_cast<int>((list.GetItemState(row, LVIS_OVERLAYMASK) & LVIS_OVERLAYMASK) >> 8);
    }

    static void Select(CKivListCtrl& list, std::initializer_list<int> rows)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows) {
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }

    static CListImages& Images() { return CListImages::Shared(); }

    ResourceModuleScope m_resources{"kivres.so"};
    VirtualClockScope m_clockScope;
    std::uint32_t m_adapter = 0;
    COwnerWnd m_owner;
    HWND m_listWindow = nullptr;
};

} // namespace testing_profiles
