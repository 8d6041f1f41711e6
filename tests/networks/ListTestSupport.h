#pragma once
// What the list tests share: the toolkit, a modeless dialog that holds one list-view control for
// a list to bind to, scanned access points made from real BSS records, and readers of the rows.

#include "BssRecordBuilder.h"
#include "ListDialogTemplate.h"
#include "ResourceModuleScope.h"
#include "Toolkit.h"

#include "networks/BssEntry.h"
#include "networks/ListImages.h"
#include "platform/Dialog.h"
#include "platform/HeaderCtrl.h"
#include "platform/ListCtrl.h"
#include "platform/MessageQueue.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace list_test {

class Toolkit : public test_support::Toolkit
{
public:
    Toolkit() : test_support::Toolkit("kiv_list_test", AtEnd::KeepRunning) {}
};

using test_support::kListId;
using test_support::ListDialogTemplate;

// The resource library with the titles, pictures and menus, and a dialog to put a list into.
class ListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_resources = std::make_unique<ResourceModuleScope>("kivres.so");
        m_dialog = std::make_unique<CDialog>();
        ASSERT_TRUE(m_dialog->CreateIndirect(ListDialogTemplate()));
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->m_hWnd != nullptr) {
            m_dialog->DestroyWindow();
        }
        m_dialog.reset();
        AfxPumpMessages();
        m_resources.reset();
    }

    CDialog& dialog() { return *m_dialog; }

    std::unique_ptr<ResourceModuleScope> m_resources;
    std::unique_ptr<CDialog> m_dialog;
};

// One access point as a scan reports it; `last` is the last byte of its address.
struct Ap
{
    std::string name;
    std::uint8_t last = 1;
    std::int8_t signal = 80; // 80: level 5, 50: 4, 30: 3, 10: 2, 3: 1
    std::uint8_t channel = 6;
    std::uint16_t capability = 0x0001;
    bool rsn = false;
    bool wmm = false;
};

inline CBssEntry Entry(const Ap& ap)
{
    testing_bss::ApFields apFields;
    apFields.ssid = ap.name;
    apFields.bssid = {0x00, 0x0a, 0x1b, 0x2c, 0x3d, ap.last};
    apFields.signal = ap.signal;
    apFields.channel = ap.channel;
    apFields.capability = ap.capability;
    apFields.rsn = ap.rsn;
    apFields.wmm = ap.wmm;
    const std::vector<std::uint8_t> record = testing_bss::BuildBssRecord(apFields);
    return CBssEntry(record.data());
}

// ---- Reading rows back -------------------------------------------------------------------------

inline std::string CellText(CListCtrl& list, int row, int subItem)
{
    char buffer[256] = {};
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    EXPECT_TRUE(list.GetItem(&item)) << "row " << row << ", sub-item " << subItem;
    return buffer;
}

inline int CellImage(CListCtrl& list, int row, int subItem)
{
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = subItem;
    EXPECT_TRUE(list.GetItem(&item)) << "row " << row << ", sub-item " << subItem;
    return item.iImage;
}

inline int RowOverlay(CListCtrl& list, int row)
{
    return static_cast<int>((list.GetItemState(row, LVIS_OVERLAYMASK) & LVIS_OVERLAYMASK) >> 8);
}

// The first column's texts, top to bottom.
inline std::vector<std::string> Names(CListCtrl& list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        names.push_back(CellText(list, row, 0));
    }
    return names;
}

// The titles of the columns, left to right by index.
inline std::vector<std::string> ColumnTitles(CListCtrl& list)
{
    std::vector<std::string> titles;
    CHeaderCtrl* header = list.GetHeaderCtrl();
    for (int i = 0; i < header->GetItemCount(); ++i) {
        char buffer[161] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        EXPECT_TRUE(header->GetItem(i, &item));
        titles.push_back(buffer);
    }
    return titles;
}

struct HeaderPicture
{
    int format = 0;
    HBITMAP bitmap = nullptr;
};

inline HeaderPicture HeaderPictureAt(CListCtrl& list, int position)
{
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    EXPECT_TRUE(list.GetHeaderCtrl()->GetItem(position, &item));
    return {item.fmt, item.hbm};
}

inline void SelectRows(CListCtrl& list, const std::vector<int>& rows)
{
    for (int row = 0; row < list.GetItemCount(); ++row) {
        list.SetItemState(row, 0, LVIS_SELECTED);
    }
    for (int row : rows) {
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

inline std::vector<int> SelectedRows(CListCtrl& list)
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = list.GetNextItem(row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    return rows;
}

} // namespace list_test
