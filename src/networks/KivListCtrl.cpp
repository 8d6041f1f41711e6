/*
 * Runs a list view whose columns can be hidden and shown and whose rows stand for items owned by
 * m_items. Each row's item data is its item's address, which leads from a row to the map, from an
 * item to its row, and into the sort comparison. Writing a row re-sorts a sortable list, so row
 * numbers may be out of date afterwards; a CSortDeferral postpones that for a batch of updates.
 * Hiding or showing a column shifts the stored positions of the columns after it and the sort
 * position along with them.
 */
#include "networks/KivListCtrl.h"

#include "app/Win32Error.h"
#include "networks/ListImages.h"
#include "networks/TextOrder.h"
#include "platform/Exceptions.h"
#include "platform/HeaderCtrl.h"
#include "platform/Menu.h"

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr UINT ID_COLUMN_NAME = 32755;
constexpr UINT ID_COLUMN_SIGNAL = 32756;
constexpr UINT ID_COLUMN_SECURITY = 32757;
constexpr UINT ID_COLUMN_CHANNEL = 32758;
constexpr UINT ID_COLUMN_MODE = 32781;
constexpr UINT ID_COLUMN_FEATURE = 32782;

constexpr UINT kFullColumnMenu = 153;
constexpr UINT kShortColumnMenu = 154;

int compareNumbers(int a, int b)
{
    // Gives -1, 0 or 1 without subtracting, which could overflow: for 3 and 5 it is 0 - 1 = -1.
    return (a > b) - (a < b);
}

} // namespace

// The header is a child of the list, so its right click arrives as an ordinary notification; the
// column click is the list's own message to its parent, reflected back. The name column has no
// command here, so the menu cannot hide it.
BEGIN_MESSAGE_MAP(CKivListCtrl, CListCtrl)
ON_COMMAND(ID_COLUMN_SIGNAL, OnColumnSignal)
ON_COMMAND(ID_COLUMN_SECURITY, OnColumnSecurity)
ON_COMMAND(ID_COLUMN_CHANNEL, OnColumnChannel)
ON_COMMAND(ID_COLUMN_MODE, OnColumnMode)
ON_COMMAND(ID_COLUMN_FEATURE, OnColumnFeature)
ON_NOTIFY(NM_RCLICK, 0, OnHeaderRightClick)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

CKivListCtrl::CKivListCtrl(bool channelAllowed, bool featureAllowed, bool sortable)
    : m_modeColumn(this, 4, true, 3038, LVCFMT_LEFT, 60, 5),
      m_channelColumn(this, 3, channelAllowed, 3011, LVCFMT_LEFT, 60, 4),
      m_securityColumn(this, 2, true, 3010, LVCFMT_CENTER, 40, 3),
      m_featureColumn(this, 5, featureAllowed, 3039, LVCFMT_LEFT, 60, 6),
      m_signalColumn(this, 1, true, 3009, LVCFMT_CENTER, 40, 2),
      m_nameColumn(this, 0, true, 3008, LVCFMT_LEFT, 100, 0), m_sortable(sortable),
      m_channelAllowed(channelAllowed), m_featureAllowed(featureAllowed)
{}

CKivListCtrl::~CKivListCtrl()
{
    // The window goes first, while the items that its rows point at are still alive for whoever
    // reacts to its last notifications.
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

// The index in this array is the column kind, and the order is also the columns' order by
// position. UpdateItemAt, KindAtPosition and ToggleColumn rely on both, so a new kind must take
// the same place here and in the overload below.
std::array<CKivListColumn*, CKivListCtrl::kKindCount> CKivListCtrl::columnsInOrder()
{
    return {&m_nameColumn,    &m_signalColumn, &m_securityColumn,
            &m_channelColumn, &m_modeColumn,   &m_featureColumn};
}

std::array<const CKivListColumn*, CKivListCtrl::kKindCount> CKivListCtrl::columnsInOrder() const
{
    return {&m_nameColumn,    &m_signalColumn, &m_securityColumn,
            &m_channelColumn, &m_modeColumn,   &m_featureColumn};
}

// ---- Set-up ------------------------------------------------------------------------------------

void CKivListCtrl::BindToDialogItem(CWnd* dialog, UINT id)
{
    vekutils::win32_error::check(SubclassDlgItem(id, dialog));
    SetUpControl();
}

void CKivListCtrl::SetUpControl()
{
    CListImages& images = CListImages::Shared();
    // Both lists show the one shared image list, which outlives them: a list view destroys its
    // image lists with itself unless told that they are shared.
    ModifyStyle(0, LVS_SHAREIMAGELISTS);
    SetImageList(images.GetImageList(), LVSIL_SMALL);

    // Inserted by rising position, because each Insert takes over the index that the list returns.
    // Without the channel column, the mode column asks for 4 while only three columns exist, and
    // ends up with 3.
    m_nameColumn.Insert();
    m_signalColumn.Insert();
    m_securityColumn.Insert();
    if (m_channelAllowed) {
        m_channelColumn.Insert();
    }
    m_modeColumn.Insert();
    if (m_featureAllowed) {
        m_featureColumn.Insert();
    }

    // Signal, security and mode are shown as images in sub-items, which a list view draws only
    // with the first of these styles. Dragging a header changes the display order, not the column
    // indexes that the positions stand for.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_SUBITEMIMAGES | LVS_EX_HEADERDRAGDROP);

    if (m_sortable) {
        images.ShowSortArrow(GetHeaderCtrl(), m_sortPosition, true);
    }
}

// ---- Rows --------------------------------------------------------------------------------------

void CKivListCtrl::InsertItem(std::unique_ptr<CKivListCtrlItem> item, int position)
{
    // Taken before the pointer is moved into the map, where the address becomes the key.
    CKivListCtrlItem* address = item.get();
    // The map owns the item before a row refers to it, so GetItemAt can resolve the new row as
    // soon as it has its item data.
    m_items.emplace(address, std::shared_ptr<CKivListCtrlItem>(std::move(item)));
    InsertRow(address, position);
}

void CKivListCtrl::InsertRow(CKivListCtrlItem* item, int position)
{
    const CListImages& images = CListImages::Shared();
    LVITEM row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    // A position past the last row inserts at the end, which spares asking for the count.
    row.iItem = position == -1 ? std::numeric_limits<int>::max() : position;
    row.pszText = const_cast<char*>(item->m_name.c_str());
    row.iImage = 0;
    row.state =
        INDEXTOOVERLAYMASK(images.OverlayForFlags(item->m_inRange, item->m_current, item->m_hasProfile));
    row.stateMask = LVIS_OVERLAYMASK;
    const int index = CListCtrl::InsertItem(&row);
    // Must come before UpdateItemAt: its sort hands each row's item data to CompareItems, which
    // uses it as a pointer at once.
    SetItemData(index, reinterpret_cast<DWORD_PTR>(item));
    UpdateItemAt(index, item);
}

void CKivListCtrl::WriteCell(int row, int subItem, int kind, const CKivListCtrlItem& item)
{
    const CListImages& images = CListImages::Shared();
    LVITEM cell{};
    cell.iItem = row;
    cell.iSubItem = subItem;
    // Declared outside the switch because the cell points into it until SetItem has run.
    std::string text;
    switch (kind) {
    case kSignal:
        cell.mask = LVIF_IMAGE;
        cell.iImage = images.ImageForLevel(item.GetSignalLevel());
        break;
    case kSecurity:
        cell.mask = LVIF_IMAGE;
        cell.iImage = images.ImageForSecurity(item.m_security);
        break;
    case kChannel:
        cell.mask = LVIF_TEXT;
        text = std::to_string(item.m_channel);
        cell.pszText = text.data();
        break;
    case kMode:
        cell.mask = LVIF_IMAGE;
        cell.iImage = images.ImageForMode(item.m_infrastructure);
        break;
    case kFeature:
        cell.mask = LVIF_TEXT;
        cell.pszText = const_cast<char*>(item.m_featureText.c_str());
        break;
    // The name is no sub-item; InsertRow writes it as the row's own text.
    default:
        return;
    }
    vekutils::win32_error::check(SetItem(&cell));
}

void CKivListCtrl::UpdateItem(CKivListCtrlItem* item)
{
    UpdateItemAt(FindIndex(item), item);
}

void CKivListCtrl::UpdateItemAt(int row, CKivListCtrlItem* item)
{
    const auto columns = columnsInOrder();
    // Hidden columns do not exist in the list, so the shown ones are numbered without gaps. With
    // the signal column hidden, security is written to sub-item 1. Sub-item 0 is the name.
    int subItem = 1;
    for (int kind = kSignal; kind < kKindCount; ++kind) {
        if (columns[kind]->m_visible) {
            WriteCell(row, subItem++, kind, *item);
        }
    }
    // Comes last, since the sort may move the row and `row` would then name another one.
    SortIfSortable();
}

void CKivListCtrl::UpdateOverlay(CKivListCtrlItem* item)
{
    const int row = FindIndex(item);
    // The list-view control reads row -1 as every row.
    if (row == -1) {
        return;
    }
    const int overlay =
        CListImages::Shared().OverlayForFlags(item->m_inRange, item->m_current, item->m_hasProfile);
    // The mask limits the change to the overlay bits, so the selection stays. No sort is needed,
    // as none of the three flags is compared.
    SetItemState(row, INDEXTOOVERLAYMASK(overlay), LVIS_OVERLAYMASK);
}

int CKivListCtrl::FindIndex(const CKivListCtrlItem* item) const
{
    LVFINDINFO find{};
    // Finds the row by its item data, searching from the top; -1 means that no row has this item.
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(item);
    return FindItem(&find, -1);
}

void CKivListCtrl::DeleteItem(CKivListCtrlItem* item)
{
    const int row = FindIndex(item);
    if (row != -1) {
        // The row goes before the item, so that no row is left pointing at a released one.
        CListCtrl::DeleteItem(row);
    }
    // erase returns 0 or 1, so the counter changes only when an item was really removed.
    m_removals += m_items.erase(item);
}

void CKivListCtrl::DeleteAllItems()
{
    CListCtrl::DeleteAllItems();
    // Emptying the list counts as one removal however many items go, and as none when there were
    // none.
    m_removals += m_items.empty() ? 0 : 1;
    m_items.clear();
}

void CKivListCtrl::DeleteSelectedItems()
{
    std::vector<int> selected;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row != -1; row = GetNextItem(row, LVNI_SELECTED)) {
        selected.push_back(row);
    }
    // Deleted from the bottom up, because a deletion moves the rows below it: with rows 1 and 3
    // selected, deleting 1 first would turn 3 into 2.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        if (const std::shared_ptr<CKivListCtrlItem> item = GetItemAt(*row)) {
            DeleteItem(item.get());
        }
    }
}

void CKivListCtrl::MoveSelectedDown()
{
    // `blocked` is the first row below which nothing can move: the end, or a selected row that
    // stayed at the end, so that a selected block at the bottom keeps its order.
    int blocked = GetItemCount();
    // Runs from the bottom so that each selected row moves into a place already left: with rows 1
    // and 2 of five selected, 2 goes to 3, then 1 to 2. With 3 and 4 selected, `blocked` goes from
    // 5 to 4 to 3 and nothing moves.
    for (int row = blocked - 1; row >= 0; --row) {
        if ((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) {
            continue;
        }
        if (row + 1 == blocked) {
            blocked = row;
            continue;
        }
        MoveRow(row, row + 1);
    }
}

void CKivListCtrl::MoveSelectedUp()
{
    // The mirror image of MoveSelectedDown: the walk starts at the top, and -1 is the place above
    // the first row, so a selected row 0 stays.
    int blocked = -1;
    for (int row = 0; row < GetItemCount(); ++row) {
        if ((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) {
            continue;
        }
        if (row - 1 == blocked) {
            blocked = row;
            continue;
        }
        MoveRow(row, row - 1);
    }
}

void CKivListCtrl::MoveRow(int from, int to)
{
    const std::shared_ptr<CKivListCtrlItem> item = GetItemAt(from);
    if (!item) {
        return;
    }
    // The base class's DeleteItem removes only the row; the one of this class would also release
    // the item and count a removal.
    CListCtrl::DeleteItem(from);
    // `to` is counted after the deletion. Moving 2 to 3 first turns the old row 3 into 2, and the
    // insertion then lands behind it.
    InsertRow(item.get(), to);
    // The new row starts unselected. It is looked up again because the insertion may have sorted
    // the list.
    SetItemState(FindIndex(item.get()), LVIS_SELECTED, LVIS_SELECTED);
}

std::shared_ptr<CKivListCtrlItem> CKivListCtrl::GetSelectedItem() const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    return row == -1 ? nullptr : GetItemAt(row);
}

std::shared_ptr<CKivListCtrlItem> CKivListCtrl::GetItemAt(int index) const
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    // The address is looked up, not followed, so a row whose item is not in the map gives null.
    const auto found = m_items.find(reinterpret_cast<CKivListCtrlItem*>(GetItemData(index)));
    return found == m_items.end() ? nullptr : found->second;
}

bool CKivListCtrl::IsFirstSelectedAtTop() const
{
    return GetNextItem(-1, LVNI_SELECTED) == 0;
}

bool CKivListCtrl::IsLastSelectedAtBottom() const
{
    int last = -1;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row != -1; row = GetNextItem(row, LVNI_SELECTED)) {
        last = row;
    }
    // In an empty list both `last` and the count less one are -1, hence the separate test for no
    // selection.
    return last != -1 && last == GetItemCount() - 1;
}

// ---- Sorting -----------------------------------------------------------------------------------

void CKivListCtrl::SortIfSortable()
{
    if (!m_sortable) {
        return;
    }
    // While a deferral is open, the request is only noted; ResumeSorting carries it out.
    if (m_sortDeferrals > 0) {
        m_sortWanted = true;
        return;
    }
    SortByColumn(m_sortPosition, true);
}

void CKivListCtrl::SortByColumn(int position, bool keepDirection)
{
    const CListImages& images = CListImages::Shared();
    CHeaderCtrl* header = GetHeaderCtrl();

    if (!keepDirection) {
        // Another column starts ascending, the same one turns round. This has to be decided before
        // m_sortPosition is overwritten below.
        m_sortAscending = position != m_sortPosition ? true : !m_sortAscending;
    }
    images.ShowSortArrow(header, position, m_sortAscending);

    if (position != m_sortPosition) {
        CListImages::HideSortArrow(header, m_sortPosition);
        m_sortPosition = position;
    }

    // The column kind is found once for the whole sort rather than once per comparison.
    m_comparedKind = KindAtPosition(m_sortPosition);
    // The control passes the item data of two rows and this pointer to CompareItems, which is
    // static and reads the kind and the direction through it.
    SortItems(&CKivListCtrl::CompareItems, reinterpret_cast<DWORD_PTR>(this));
}

int CKivListCtrl::KindAtPosition(int position) const
{
    const auto columns = columnsInOrder();
    for (int kind = 0; kind < kKindCount; ++kind) {
        // Visibility has to be tested too, as a hidden column keeps its position: once signal is
        // hidden at 1, security sits at 1 as well.
        if (columns[kind]->m_visible && columns[kind]->m_position == position) {
            return kind;
        }
    }
    // No column there: CompareItems then takes its default branch and treats the rows as equal.
    return kKindCount;
}

int CKivListCtrl::CompareItems(LPARAM first, LPARAM second, LPARAM list)
{
    const auto* self = reinterpret_cast<const CKivListCtrl*>(list);
    const auto* a = reinterpret_cast<const CKivListCtrlItem*>(first);
    const auto* b = reinterpret_cast<const CKivListCtrlItem*>(second);
    int order = 0;
    switch (self->m_comparedKind) {
    case kName:
        order = CompareTextIgnoringCase(a->m_name, b->m_name);
        break;
    case kSignal:
        order = compareNumbers(a->GetSignalLevel(), b->GetSignalLevel());
        break;
    case kSecurity:
        order = compareNumbers(a->m_security, b->m_security);
        break;
    case kChannel:
        order = compareNumbers(a->m_channel, b->m_channel);
        break;
    default:
        order = 0; // mode and feature: every pair of rows is equal
        break;
    }
    return self->m_sortAscending ? order : -order;
}

CKivListCtrl::CSortDeferral::CSortDeferral(CKivListCtrl& list) : m_list(&list)
{
    // A count rather than a flag, so deferrals can be nested and only the end of the last one
    // sorts.
    ++m_list->m_sortDeferrals;
}

CKivListCtrl::CSortDeferral::~CSortDeferral()
{
    // An exception must not leave a destructor, as that would end the program. The toolkit's
    // exceptions are thrown as pointers, so they need their own handler and a Delete. A caller
    // that wants to see a failed sort calls Finish itself.
    try {
        Finish();
    } catch (const std::exception&) {
    } catch (CException* e) {
        e->Delete();
    }
}

void CKivListCtrl::CSortDeferral::Finish()
{
    if (m_list == nullptr) {
        return;
    }
    CKivListCtrl* list = m_list;
    // Cleared before the sort, so that the destructor does not lower the count a second time, even
    // if the sort throws.
    m_list = nullptr;
    list->ResumeSorting();
}

void CKivListCtrl::ResumeSorting()
{
    // The count goes down on each call, whether or not a sort was asked for.
    if (--m_sortDeferrals > 0 || !m_sortWanted) {
        return;
    }
    m_sortWanted = false;
    SortIfSortable();
}

// ---- Columns -----------------------------------------------------------------------------------

void CKivListCtrl::ToggleColumn(int kind)
{
    const auto columns = columnsInOrder();
    CKivListColumn& column = *columns[kind];
    const bool hiding = column.m_visible;
    // Kept for the sort adjustment at the end, which needs to know where a hidden column was.
    const int oldPosition = column.m_position;
    if (hiding) {
        column.Delete();
    } else {
        column.Insert();
        const int count = GetItemCount();
        for (int row = 0; row < count; ++row) {
            if (const std::shared_ptr<CKivListCtrlItem> item = GetItemAt(row)) {
                // Fills the new column cell by cell. UpdateItemAt would sort after each row, and
                // the loop could then miss some rows and write others twice.
                WriteCell(row, column.m_position, kind, *item);
            }
        }
    }
    // Set only after the list has changed, so an exception from Insert leaves the column marked as
    // hidden.
    column.m_visible = !hiding;
    for (int later = kind + 1; later < kKindCount; ++later) {
        // Hidden columns are shifted as well, so that they come back in the right place. Hiding
        // security at 2 takes channel from 3 to 2, mode from 4 to 3 and feature from 5 to 4;
        // showing it reverses this.
        columns[later]->m_position += hiding ? -1 : 1;
    }

    // The sort belongs to a column kind, not to a place: it follows its column when columns
    // before it come and go (the header's arrow moves with its item by itself). When the sorted
    // column itself is hidden, the name column takes the sort over, ascending.
    if (!m_sortable) {
        return;
    }
    if (hiding) {
        if (oldPosition == m_sortPosition) {
            // Set before the call, so SortByColumn sees no change of position and does not try to
            // clear an arrow at the old place, where another column may now stand.
            m_sortPosition = 0;
            m_sortAscending = true;
            SortByColumn(0, true);
        } else if (oldPosition < m_sortPosition) {
            // Sorted by channel at 3, hiding signal at 1 leaves the sort at 2.
            --m_sortPosition;
        }
    } else if (column.m_position <= m_sortPosition) {
        // A column inserted at the sort position itself also pushes the sorted one to the right.
        ++m_sortPosition;
    }
}

void CKivListCtrl::OnColumnSignal()
{
    ToggleColumn(kSignal);
}

void CKivListCtrl::OnColumnSecurity()
{
    ToggleColumn(kSecurity);
}

void CKivListCtrl::OnColumnChannel()
{
    ToggleColumn(kChannel);
}

void CKivListCtrl::OnColumnMode()
{
    ToggleColumn(kMode);
}

void CKivListCtrl::OnColumnFeature()
{
    ToggleColumn(kFeature);
}

void CKivListCtrl::OnHeaderRightClick(NMHDR* /*header*/, LRESULT* result)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    POINT client = cursor;
    ScreenToClient(&client);
    HDHITTESTINFO hit{};
    hit.pt = client;
    // -1 means that the point is on no header item; no menu is shown then.
    if (GetHeaderCtrl()->SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == -1) {
        return;
    }

    CMenu menu;
    if (!menu.LoadMenu(m_channelAllowed ? kFullColumnMenu : kShortColumnMenu)) {
        AfxThrowResourceException();
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) {
        AfxThrowResourceException();
    }
    // The menu comes fresh from the resources: only the ticks of the shown columns are set.
    const auto tickIf = [popup](UINT id, bool shown) {
        if (shown) {
            popup->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
        }
    };
    // Ticked without a test, since no command here hides the name column.
    tickIf(ID_COLUMN_NAME, true);
    tickIf(ID_COLUMN_SIGNAL, m_signalColumn.m_visible);
    tickIf(ID_COLUMN_SECURITY, m_securityColumn.m_visible);
    tickIf(ID_COLUMN_MODE, m_modeColumn.m_visible);
    tickIf(ID_COLUMN_CHANNEL, m_channelAllowed && m_channelColumn.m_visible);
    tickIf(ID_COLUMN_FEATURE, m_featureAllowed && m_featureColumn.m_visible);
    // This window owns the menu, so the choice comes back as a command to the message map above,
    // which calls ToggleColumn through the handlers.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    *result = 1;
}

void CKivListCtrl::OnColumnClick(NMHDR* header, LRESULT* result)
{
    if (m_sortable) {
        // The clicked column's index is comparable with m_sortPosition; `false` lets a second
        // click on the same column reverse the order.
        SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem, false);
    }
    *result = 0;
}
