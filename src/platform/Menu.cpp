/*
 * Keeps menus as records in a process-wide table, with plain functions that work on handles and a
 * CMenu class that wraps one handle. An item refers to its submenu by handle, so moving down a
 * level means another table lookup, which may find nothing. Functions that read or change items
 * take menuMutex first, then resolve the handle and, where needed, the item, by position or by
 * command. Destroying a menu takes its submenus with it, and that happens after the lock is
 * released. CMenu methods forward to the global functions; a CMenu destroys the handle it still
 * holds when it dies.
 */
#include "platform/Menu.h"

#include "MenuTable.h"
#include "platform/LastError.h"
#include "platform/Wnd.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// The state bits that an item keeps; MF_BYPOSITION only says how the caller addressed it.
constexpr UINT kItemBits = ~MF_BYPOSITION;
// Serves both as the "no such item" result and, as a position, as a value past the end of a menu,
// which InsertMenu treats as "append".
constexpr UINT kNoItem = 0xFFFFFFFFu;

using Lock = std::lock_guard<std::recursive_mutex>;

// The returned shared_ptr keeps the record alive even if the menu leaves the table meanwhile.
// Callers can return at once on null, because the last error is already set.
std::shared_ptr<MenuRecord> findMenu(HMENU menu)
{
    std::shared_ptr<MenuRecord> record = menuTable().find(menu);
    if (!record)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return record;
}

// An item found in a menu or, by command, in one of its submenus.
struct ItemRef
{
    std::shared_ptr<MenuRecord> menu;
    // Valid only while the lock is held and the menu's items are not inserted or erased, since it
    // is a plain position.
    std::size_t index = 0;
    MenuItemRecord* operator->() const { return &menu->items[index]; }
    explicit operator bool() const { return menu != nullptr; }
};

// Searches depth first in item order, so the first match wins, even one deep in an early submenu
// over a later item of the top menu. The result names the menu that really holds the item, which
// may not be the one passed in.
ItemRef findByCommand(const std::shared_ptr<MenuRecord>& menu, UINT id, int depth)
{
    // Menus that hold each other cannot be built (see adoptSubmenu), but a bound keeps a broken
    // chain from recursing forever.
    if (depth > 64)
        return {};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemRecord& item = menu->items[i];
        // An item with a submenu is never matched by id itself; only its contents are searched. A
        // submenu handle that is no longer in the table is passed over.
        if (item.submenu) {
            if (std::shared_ptr<MenuRecord> sub = menuTable().find(item.submenu))
                if (ItemRef found = findByCommand(sub, id, depth + 1))
                    return found;
        } else if (item.id == id) {
            return ItemRef{menu, i};
        }
    }
    return {};
}

// The item that `item` and `flags` name; sets the last error when there is none.
ItemRef locate(HMENU menu, UINT item, UINT flags)
{
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    if (!record)
        return {};
    ItemRef found;
    // A position counts only within this menu, while a command is looked for in the submenus too.
    // MF_BYCOMMAND is zero, so it is the absence of MF_BYPOSITION that selects the command search.
    if (flags & MF_BYPOSITION) {
        if (item < record->items.size())
            found = ItemRef{record, item};
    } else {
        found = findByCommand(record, item, 0);
    }
    if (!found)
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return found;
}

// True when `inner` is `outer` or holds it somewhere below, so that putting `inner` into
// `outer` would make a menu contain itself.
bool holds(HMENU inner, HMENU outer, int depth = 0)
{
    if (inner == outer)
        return true;
    std::shared_ptr<MenuRecord> record = menuTable().find(inner);
    // A handle without a record holds nothing, so the answer is false. Past the depth bound the
    // answer is true, which makes the caller refuse the item rather than go on descending.
    if (!record || depth > 64)
        return depth > 64;
    for (const MenuItemRecord& item : record->items)
        if (item.submenu && holds(item.submenu, outer, depth + 1))
            return true;
    return false;
}

// Builds an item from the arguments of AppendMenu, InsertMenu and ModifyMenu.
bool makeItem(HMENU owner, UINT flags, UINT_PTR idNewItem, const char* newItem, MenuItemRecord& item)
{
    // The caller's flags become the item's whole state, so MF_CHECKED, MF_GRAYED or MF_DEFAULT
    // passed here take effect at once.
    item.flags = flags & kItemBits;
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idNewItem);
        if (!menuTable().contains(sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        // Example: menu A already has B as a popup. Adding A to B calls holds(A, B), which finds B
        // among A's items and returns true, so the call fails with ERROR_INVALID_PARAMETER.
        if (holds(sub, owner)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        item.submenu = sub;
    } else {
        item.id = static_cast<UINT>(idNewItem);
    }
    // For bitmap and owner-drawn items the argument is not a string to copy, so it goes into data
    // and the text stays empty. A separator's argument is ignored.
    if (flags & (MF_BITMAP | MF_OWNERDRAW))
        item.data = newItem;
    else if (!(flags & MF_SEPARATOR) && newItem)
        item.text = newItem;
    return true;
}

// A menu has one default item at most: the newest one wins.
void keepOneDefault(MenuRecord& menu, std::size_t keep)
{
    // Passing the item count as `keep` matches no index and so clears the default from the whole
    // menu, which SetMenuDefaultItem uses.
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (i != keep)
            menu.items[i].flags &= ~MF_DEFAULT;
}

void destroySubmenu(HMENU sub)
{
    if (sub)
        DestroyMenu(sub);
}

// Takes an item out of its menu; its submenu, if it has one, is the caller's to keep or destroy.
bool takeItem(HMENU menu, UINT position, UINT flags, HMENU& submenu)
{
    // The lock ends with this function, so DeleteMenu destroys the submenu without holding it. By
    // command, the item may be erased from a submenu of `menu`.
    Lock lock(menuMutex());
    ItemRef found = locate(menu, position, flags);
    if (!found)
        return false;
    submenu = found->submenu;
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    return true;
}

HMENU buildMenu(const std::vector<MenuItemTemplate>& items)
{
    HMENU menu = CreatePopupMenu();
    for (const MenuItemTemplate& t : items) {
        UINT flags = t.flags;
        UINT_PTR id = t.id;
        // A popup's children are built first, because AppendMenu accepts a popup only if its
        // submenu handle is already in the table. For such an item the template's id is replaced
        // by that handle.
        if (flags & MF_POPUP)
            id = reinterpret_cast<UINT_PTR>(buildMenu(t.children));
        AppendMenu(menu, flags, id, t.text.c_str());
    }
    return menu;
}

void snapshotInto(const MenuRecord& record, std::vector<PopupMenuItemView>& out, int depth)
{
    for (const MenuItemRecord& item : record.items) {
        PopupMenuItemView view;
        view.text = item.text;
        view.id = item.submenu ? 0 : item.id;
        view.state =
            item.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
        // The copy stops descending at the depth bound. A submenu that is no longer in the table
        // leaves the view with no children, but the item itself still appears.
        if (item.submenu && depth < 64)
            if (std::shared_ptr<MenuRecord> sub = menuTable().find(item.submenu))
                snapshotInto(*sub, view.children, depth + 1);
        out.push_back(std::move(view));
    }
}

} // namespace

// ---- The table -----------------------------------------------------------------------------------

MenuTable& menuTable()
{
    static MenuTable table;
    return table;
}

std::recursive_mutex& menuMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// This body runs before the wrapper member is destroyed, so ~CMenu then sees a null handle and
// skips DestroyMenu.
MenuRecord::~MenuRecord()
{
    // The temporary wrapper must not destroy the menu a second time.
    if (wrapper)
        wrapper->m_hMenu = nullptr;
}

// The result is a copy that can be used without the lock and does not follow later changes to the
// menu. An unknown handle gives an empty list and leaves the last error alone.
std::vector<PopupMenuItemView> menuSnapshot(HMENU menu)
{
    Lock lock(menuMutex());
    std::vector<PopupMenuItemView> items;
    if (std::shared_ptr<MenuRecord> record = menuTable().find(menu))
        snapshotInto(*record, items, 0);
    return items;
}

// ---- Win32 functions ---------------------------------------------------------------------------

HMENU CreateMenu()
{
    return menuTable().add(std::make_shared<MenuRecord>());
}

// Creates the same kind of record as CreateMenu; the table makes no distinction between a menu bar
// and a popup.
HMENU CreatePopupMenu()
{
    return menuTable().add(std::make_shared<MenuRecord>());
}

BOOL DestroyMenu(HMENU menu)
{
    std::vector<HMENU> submenus;
    {
        Lock lock(menuMutex());
        // The record leaves the table before its submenus are visited, so a handle reached a
        // second time fails here instead of being destroyed twice.
        std::shared_ptr<MenuRecord> record = menuTable().remove(menu);
        if (!record) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        for (const MenuItemRecord& item : record->items)
            if (item.submenu)
                submenus.push_back(item.submenu);
    }
    for (HMENU sub : submenus)
        DestroyMenu(sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return menuTable().contains(menu) ? TRUE : FALSE;
}

HMENU LoadMenu(HINSTANCE module, const ResourceName& name)
{
    std::optional<MenuTemplate> found = LoadMenuTemplate(module, name);
    if (!found)
        return nullptr;
    return LoadMenuIndirect(&*found);
}

HMENU LoadMenu(HINSTANCE module, const char* name)
{
    return LoadMenu(module, ResourceName(name));
}

HMENU LoadMenuIndirect(const MenuTemplate* menuTemplate)
{
    if (!menuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return buildMenu(menuTemplate->items);
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    // A position out of range returns null without setting the last error; only a bad menu handle
    // sets it.
    if (!record || position < 0 || static_cast<std::size_t>(position) >= record->items.size())
        return nullptr;
    return record->items[static_cast<std::size_t>(position)].submenu;
}

int GetMenuItemCount(HMENU menu)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    if (!record || position < 0 || static_cast<std::size_t>(position) >= record->items.size())
        return kNoItem;
    const MenuItemRecord& item = record->items[static_cast<std::size_t>(position)];
    // An item with a submenu has no command id to return, so it gives the same value as a failed
    // lookup.
    return item.submenu ? kNoItem : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    Lock lock(menuMutex());
    ItemRef found = locate(menu, item, flags);
    if (!found)
        return kNoItem;
    if (found->submenu) {
        std::shared_ptr<MenuRecord> sub = menuTable().find(found->submenu);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // The submenu's item count goes into the high byte and the low eight flag bits stay below
        // it. A popup with 3 items and only MF_POPUP (0x10) set gives 0x310. Higher bits such as
        // MF_DEFAULT are lost, and the count wraps at 256.
        return ((count & 0xFF) << 8) | (found->flags & 0xFF);
    }
    return found->flags;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int bufferSize, UINT flags)
{
    Lock lock(menuMutex());
    // Done before the lookup, so the caller gets an empty string even when the item is not found.
    if (buffer && bufferSize > 0)
        buffer[0] = '\0';
    ItemRef found = locate(menu, item, flags);
    if (!found)
        return 0;
    const std::string& text = found->text;
    // Without a usable buffer the result is the full length in bytes, not counting the terminator,
    // so a caller can size its buffer first.
    if (!buffer || bufferSize <= 0)
        return static_cast<int>(text.size());
    // One byte is reserved for the terminator. Example: "aé" is the bytes 61 C3 A9; with a buffer
    // of 3, n starts at 2, where A9 is a continuation byte, so n drops to 1 and only "a" is
    // copied.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferSize - 1));
    // Never cut a UTF-8 character in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

std::string GetMenuStringText(HMENU menu, UINT item, UINT flags)
{
    Lock lock(menuMutex());
    ItemRef found = locate(menu, item, flags);
    return found ? found->text : std::string();
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    if (!record)
        return FALSE;
    // This value means "no default": any existing default is cleared and the call succeeds.
    if (item == kNoItem) {
        keepOneDefault(*record, record->items.size());
        return TRUE;
    }
    // The item count stands for "not found" until a search below replaces it.
    std::size_t index = record->items.size();
    if (byPosition) {
        if (item < record->items.size())
            index = item;
    } else {
        // Unlike locate, this looks only at the menu's own items; a command inside a submenu is
        // not found.
        for (std::size_t i = 0; i < record->items.size(); ++i)
            if (!record->items[i].submenu && record->items[i].id == item) {
                index = i;
                break;
            }
    }
    if (index == record->items.size()) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    record->items[index].flags |= MF_DEFAULT;
    keepOneDefault(*record, index);
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    // Each pass handles one menu level, and the bound ends the walk if the chain of default popups
    // is too long.
    for (int depth = 0; record && depth < 64; ++depth) {
        std::size_t i = 0;
        while (i < record->items.size() && !(record->items[i].flags & MF_DEFAULT))
            ++i;
        if (i == record->items.size())
            break;
        const MenuItemRecord& item = record->items[i];
        // A disabled default ends the search with "none", also when it was reached through a
        // popup; there is no return to the level above.
        if (!(flags & GMDI_USEDISABLED) && (item.flags & (MF_GRAYED | MF_DISABLED)))
            break;
        if (item.submenu && (flags & GMDI_GOINTOPOPUPS)) {
            std::shared_ptr<MenuRecord> sub = menuTable().find(item.submenu);
            // The walk goes down only if the submenu has a default of its own. Otherwise the popup
            // item is the answer: its index by position, or kNoItem by command, as it has no id.
            if (sub && std::any_of(sub->items.begin(), sub->items.end(),
                                   [](const MenuItemRecord& m) { return (m.flags & MF_DEFAULT) != 0; })) {
                record = sub;
                continue;
            }
        }
        // The index belongs to the menu the walk ended in, which may be a submenu of the one
        // passed in.
        if (byPosition)
            return static_cast<UINT>(i);
        return item.submenu ? kNoItem : item.id;
    }
    return kNoItem;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, const char* newItem)
{
    return InsertMenu(menu, kNoItem, flags | MF_BYPOSITION, idNewItem, newItem);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, const char* newItem)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = findMenu(menu);
    if (!record)
        return FALSE;
    MenuItemRecord item;
    // The item is built before the place is looked up, so a rejected one leaves the menu
    // unchanged.
    if (!makeItem(menu, flags, idNewItem, newItem, item))
        return FALSE;
    std::shared_ptr<MenuRecord> target = record;
    std::size_t index = record->items.size();
    // A position past the end appends, but an unknown command is an error. By command, the new
    // item goes in front of the one found, in whichever submenu holds that one.
    if (flags & MF_BYPOSITION) {
        if (position < record->items.size())
            index = position;
    } else {
        ItemRef found = findByCommand(record, position, 0);
        if (!found) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        target = found.menu;
        index = found.index;
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    if (target->items[index].flags & MF_DEFAULT)
        keepOneDefault(*target, index);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, const char* newItem)
{
    HMENU replaced = nullptr;
    {
        Lock lock(menuMutex());
        ItemRef found = locate(menu, position, flags);
        if (!found)
            return FALSE;
        // The new item replaces the old one completely: a check mark, grayed state or text not
        // passed again is lost.
        MenuItemRecord item;
        if (!makeItem(menu, flags, idNewItem, newItem, item))
            return FALSE;
        // Must be read before the assignment below overwrites the old handle. Passing the same
        // submenu again keeps it alive; a different one, or none, leaves the old one to be
        // destroyed.
        if (found->submenu != item.submenu)
            replaced = found->submenu;
        *found.operator->() = std::move(item);
        if (found->flags & MF_DEFAULT)
            keepOneDefault(*found.menu, found.index);
    }
    destroySubmenu(replaced);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    HMENU kept = nullptr;
    // The detached submenu is not destroyed: its handle stays valid and the caller now has to
    // destroy it or put it into another menu.
    return takeItem(menu, position, flags, kept) ? TRUE : FALSE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    HMENU sub = nullptr;
    if (!takeItem(menu, position, flags, sub))
        return FALSE;
    destroySubmenu(sub);
    return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    Lock lock(menuMutex());
    ItemRef found = locate(menu, item, enable);
    if (!found)
        return -1;
    UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // `enable` carries both the addressing flag and the new state. MF_ENABLED is zero, so passing
    // it simply clears both bits.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    Lock lock(menuMutex());
    ItemRef found = locate(menu, item, check);
    if (!found)
        return kNoItem;
    DWORD previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

// ---- CMenu ---------------------------------------------------------------------------------------

CMenu::~CMenu()
{
    // A CMenu owns its handle; call Detach first if the menu must outlive the object.
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    Lock lock(menuMutex());
    std::shared_ptr<MenuRecord> record = menuTable().find(menu);
    if (!record)
        return nullptr;
    // The wrapper is made once and kept in the record, so repeated calls return the same pointer.
    // It belongs to the record: callers must not delete it or use it after the menu is destroyed.
    if (!record->wrapper) {
        record->wrapper = std::make_unique<CMenu>();
        record->wrapper->m_hMenu = menu;
    }
    return record->wrapper.get();
}

BOOL CMenu::Attach(HMENU menu)
{
    // Refuses to replace a handle already held, which would otherwise be lost without being
    // destroyed.
    if (m_hMenu || !::IsMenu(menu))
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu()
{
    // The :: is needed in these forwarding methods, because the member of the same name hides the
    // global function.
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::LoadMenu(UINT id)
{
    return Attach(::LoadMenu(AfxGetResourceHandle(), ResourceName(id)));
}
BOOL CMenu::LoadMenu(const char* name)
{
    return Attach(::LoadMenu(AfxGetResourceHandle(), name));
}
BOOL CMenu::LoadMenuIndirect(const MenuTemplate* menuTemplate)
{
    return Attach(::LoadMenuIndirect(menuTemplate));
}

BOOL CMenu::DestroyMenu()
{
    // Detaching first leaves the object empty, so its destructor will not destroy the menu again.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

CMenu* CMenu::GetSubMenu(int position) const
{
    return FromHandle(::GetSubMenu(m_hMenu, position));
}
UINT CMenu::GetMenuItemCount() const
{
    // The global function's -1 for a bad handle becomes 0xFFFFFFFF here, so compare with that
    // rather than testing for a negative count.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int position) const
{
    return ::GetMenuItemID(m_hMenu, position);
}
UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    return ::GetMenuState(m_hMenu, item, flags);
}

int CMenu::GetMenuString(UINT item, char* buffer, int bufferSize, UINT flags) const
{
    return ::GetMenuString(m_hMenu, item, buffer, bufferSize, flags);
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const
{
    text = ::GetMenuStringText(m_hMenu, item, flags);
    // Zero can mean an item without text as well as a missing item.
    return static_cast<int>(text.size());
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition)
{
    return ::SetMenuDefaultItem(m_hMenu, item, byPosition);
}

UINT CMenu::GetDefaultItem(UINT flags, BOOL byPosition) const
{
    // The last two arguments are in the opposite order to this method's; swapping them would still
    // compile.
    return ::GetMenuDefaultItem(m_hMenu, byPosition, flags);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, const char* newItem)
{
    return ::AppendMenu(m_hMenu, flags, idNewItem, newItem);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem, const char* newItem)
{
    return ::InsertMenu(m_hMenu, position, flags, idNewItem, newItem);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem, const char* newItem)
{
    return ::ModifyMenu(m_hMenu, position, flags, idNewItem, newItem);
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags)
{
    return ::RemoveMenu(m_hMenu, position, flags);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags)
{
    return ::DeleteMenu(m_hMenu, position, flags);
}
UINT CMenu::EnableMenuItem(UINT item, UINT enable)
{
    // A missing item's -1 comes out as 0xFFFFFFFF.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}
UINT CMenu::CheckMenuItem(UINT item, UINT check)
{
    return ::CheckMenuItem(m_hMenu, item, check);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT exclude) const
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, exclude);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, const TPMPARAMS* params) const
{
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner ? owner->m_hWnd : nullptr, params);
}
