#pragma once
// The list-view control of the main window's two lists (networks and profiles): it owns its rows'
// items, fills six column kinds from the items' common attributes, lets the user hide and show
// columns through a menu on the column header, sorts by a clicked column with an arrow in the
// header, and marks each row's icon with the overlay of the item's three flags.

#include "networks/KivListColumn.h"
#include "networks/KivListCtrlItem.h"
#include "platform/ListCtrl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

class CWnd;

// Column kinds, in their fixed order (the full set's positions 0 to 5):
//   name      text 3008, left,   100 px, the item's name with icon 0 and the overlay; sorted by
//                                         name, letter case ignored
//   signal    text 3009, centre,  40 px, the picture of GetSignalLevel; sorted by it
//   security  text 3010, centre,  40 px, the picture of the security code; sorted by it
//   channel   text 3011, left,    60 px, the channel number; sorted by it (network list only)
//   mode      text 3038, left,    60 px, the infrastructure or ad hoc picture; not sortable
//   feature   text 3039, left,    60 px, the feature text; not sortable (network list only)
// Hidden columns close the gap; cells are addressed by the columns' current positions.
//
// Items: every row's item parameter is its item's address, and the control holds a shared owner
// of every item it shows. The items that the control hands out are further shared owners, so an
// item lives on after its row is gone for as long as a caller holds it.
//
// Everything runs on the user-interface thread.
class CKivListCtrl : public CListCtrl
{
public:
    // The network list is built with (true, true, true), the profile list with (false, false,
    // false): no channel or feature column, rows in the owner's order.
    CKivListCtrl(bool channelAllowed, bool featureAllowed, bool sortable);
    ~CKivListCtrl() override;

    // Takes over the dialog's list-view control `id` and sets it up: the shared pictures as its
    // small image list, the columns, sub-item images and header drag and drop, and on a sortable
    // list the ascending arrow on the name column. Raises vekutils::win32_error when the dialog
    // has no such control or a column cannot be inserted, the toolkit's resource exception for a
    // missing column title or picture.
    void BindToDialogItem(CWnd* dialog, UINT id);

    // ---- Rows ----------------------------------------------------------------------------------
    // Takes ownership of `item` (which the control must not hold yet), adds its row at `position`
    // (-1: at the end) and fills it; a sortable list then moves it to its sorted place. Raises
    // vekutils::win32_error when a cell cannot be written.
    void InsertItem(std::unique_ptr<CKivListCtrlItem> item, int position);
    // Refills the item's cells in the shown columns from its attributes and re-sorts a sortable
    // list. Raises vekutils::win32_error when the item has no row.
    void UpdateItem(CKivListCtrlItem* item);
    // Shows the overlay of the item's current flags on its row's icon. An item without a row is
    // left alone.
    void UpdateOverlay(CKivListCtrlItem* item);
    // The row of the item; -1 when it has none.
    int FindIndex(const CKivListCtrlItem* item) const;
    // Deletes the item's row and drops the control's ownership.
    void DeleteItem(CKivListCtrlItem* item);
    // Deletes every row and drops every item.
    void DeleteAllItems();
    // Deletes the selected rows and drops their items; the other rows keep their order.
    void DeleteSelectedItems();
    // Move every selected row one place up or down, keeping it selected. A selected row at the
    // top (bottom) stays there, and so do the selected rows right after (before) it, in their
    // order. The owner offers the commands only when the first selected row is not at the top
    // (the last not at the bottom).
    void MoveSelectedUp();
    void MoveSelectedDown();

    // The item of the first selected row; empty when no row is selected.
    std::shared_ptr<CKivListCtrlItem> GetSelectedItem() const;
    // The item of row `index`; empty when there is no such row.
    std::shared_ptr<CKivListCtrlItem> GetItemAt(int index) const;
    // True when the control holds the item (it has, or had, a row and was not deleted).
    bool Holds(const CKivListCtrlItem* item) const { return m_items.find(item) != m_items.end(); }
    // How many times items have left the control (DeleteItem, DeleteAllItems). Whoever keeps
    // pointers to items and finds this count as it was knows, without asking Holds for each, that
    // the control still holds every one of them.
    std::uint64_t GetRemovals() const { return m_removals; }
    bool IsFirstSelectedAtTop() const;
    bool IsLastSelectedAtBottom() const;

    // ---- Sorting -------------------------------------------------------------------------------
    // Sorts by the column at `position` and puts the arrow on its header. Unless `keepDirection`,
    // a column other than the sorted one sorts ascending and the sorted one reverses its
    // direction (a header click). The mode and feature columns leave the rows as they are.
    void SortByColumn(int position, bool keepDirection);

    int GetSortPosition() const { return m_sortPosition; }
    bool IsSortAscending() const { return m_sortAscending; }
    bool IsSortable() const { return m_sortable; }

    // Sorting a list of n rows after each of n updates costs n sorts where one gives the same
    // rows. While at least one deferral is open, the re-sort of InsertItem and UpdateItem waits;
    // closing the last one sorts once when anything asked for it meanwhile. Deferrals nest.
    class CSortDeferral
    {
    public:
        explicit CSortDeferral(CKivListCtrl& list);
        // Closes the deferral when Finish did not: standard and toolkit exceptions of the sort are
        // ignored here, since a destructor cannot pass them on.
        ~CSortDeferral();
        CSortDeferral(const CSortDeferral&) = delete;
        CSortDeferral& operator=(const CSortDeferral&) = delete;
        // Closes the deferral now, sorting if needed; failures of the sort pass to the caller.
        void Finish();

    private:
        CKivListCtrl* m_list = nullptr;
    };

    // ---- Columns -------------------------------------------------------------------------------
    // The column kinds in their fixed order: 0 name, 1 signal, 2 security, 3 channel, 4 mode,
    // 5 feature.
    const CKivListColumn& GetColumnOfKind(int kind) const { return *columnsInOrder()[kind]; }

protected:
    // The set-up of a freshly bound control (see BindToDialogItem).
    void SetUpControl();

    // Column menu: a right click on the column header.
    void OnHeaderRightClick(NMHDR* header, LRESULT* result);
    // LVN_COLUMNCLICK, reflected by the parent: sorts a sortable list by the clicked column.
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnColumnSignal();
    void OnColumnSecurity();
    void OnColumnChannel();
    void OnColumnMode();
    void OnColumnFeature();

    DECLARE_MESSAGE_MAP()

private:
    // The column kinds, by their index in the fixed order.
    enum Kind
    {
        kName,
        kSignal,
        kSecurity,
        kChannel,
        kMode,
        kFeature,
        kKindCount
    };

    std::array<CKivListColumn*, kKindCount> columnsInOrder();
    std::array<const CKivListColumn*, kKindCount> columnsInOrder() const;
    // The kind of the shown column at `position`; kKindCount when none is there.
    int KindAtPosition(int position) const;
    // Writes the cell of column `kind` for the item at row `row`, sub-item `subItem`.
    void WriteCell(int row, int subItem, int kind, const CKivListCtrlItem& item);
    // Inserts the item's row at `position` and fills it (InsertItem without the ownership).
    void InsertRow(CKivListCtrlItem* item, int position);
    // UpdateItem for the item's row `row`, known already.
    void UpdateItemAt(int row, CKivListCtrlItem* item);
    // Moves the row `from` to `to` (an index of the list without it) and selects it.
    void MoveRow(int from, int to);
    void ToggleColumn(int kind);
    void SortIfSortable();
    void ResumeSorting();
    static int CompareItems(LPARAM first, LPARAM second, LPARAM list);

    CKivListColumn m_modeColumn;
    CKivListColumn m_channelColumn;
    CKivListColumn m_securityColumn;
    CKivListColumn m_featureColumn;
    CKivListColumn m_signalColumn;
    CKivListColumn m_nameColumn;
    bool m_sortable = false;
    std::int32_t m_sortPosition = 0;
    // Asked on every row a scan touches: a hash, not a tree, so that a big list costs no more per row.
    std::unordered_map<const CKivListCtrlItem*, std::shared_ptr<CKivListCtrlItem>> m_items;
    std::uint64_t m_removals = 0;
    bool m_sortAscending = true;
    bool m_channelAllowed = false;
    bool m_featureAllowed = false;

    int m_comparedKind = kName; // the kind of the sorted column, while a sort runs
    int m_sortDeferrals = 0;
    bool m_sortWanted = false; // a sort waits for the last deferral to close
};
