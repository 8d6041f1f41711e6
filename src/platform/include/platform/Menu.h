#pragma once
// Menus: the Win32 menu functions on menu handles, popup menus tracked at a point, and the
// toolkit's CMenu wrapper.
//
// A menu is a list of items; an item is a command (text and identifier), a separator, or a popup
// that opens a submenu. A submenu belongs to the menu that holds it: DestroyMenu and DeleteMenu
// destroy it with its parent, RemoveMenu only takes it out. Every menu has an HMENU resolved
// through the platform's typed handle table, so a handle that outlived its menu resolves to
// nothing, and every function fails cleanly on it (FALSE, -1 or null, with
// ERROR_INVALID_MENU_HANDLE as the last error).
//
// Items are addressed either by zero-based position (MF_BYPOSITION) in the menu given, or by
// command identifier (MF_BYCOMMAND, the default), in which case the menu and its submenus are
// searched depth first and the first item with that identifier counts.
//
// Item flags and states are the MF_ values (some of them live in Resources.h, since menu templates
// use them too). A menu has at most one default item, which is shown in bold; MF_GRAYED and
// MF_DISABLED items cannot be chosen (both are shown greyed); MF_CHECKED items carry a tick.
//
// TrackPopupMenu shows a real popup menu at a point and runs its own event loop until the user has
// chosen an item or dismissed the menu; messages keep being delivered meanwhile. The chosen command
// is then posted to the owner window as WM_COMMAND (wParam = MAKEWPARAM(id, 0), lParam 0), as
// Win32 does, so that it arrives after TrackPopupMenu has returned; with TPM_RETURNCMD it is
// returned instead, and with TPM_NONOTIFY nothing is posted. Before the menu shows, the owner
// receives WM_INITMENUPOPUP (wParam the menu, lParam MAKELPARAM(0, FALSE)) and may still change
// the items. Tests never see a menu: see MenuSeam.h.
//
// Menus may be used from any thread, but TrackPopupMenu runs on the thread of the owner window.

#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/Window.h"

#include <string>

class CWnd;

// Further item flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_DEFAULT,
// MF_MENUBREAK, MF_MENUBARBREAK and MF_HELP are in Resources.h).
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;

// GetMenuDefaultItem flags.
constexpr UINT GMDI_USEDISABLED = 0x0001;
constexpr UINT GMDI_GOINTOPOPUPS = 0x0002;

// TrackPopupMenu flags. The horizontal and vertical alignment say where the point lies on the
// menu: TPM_LEFTALIGN puts the menu's left edge there, TPM_RIGHTALIGN its right edge, and so on.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;
constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;

struct TPMPARAMS
{
    UINT cbSize;
    RECT rcExclude; // an area of the screen that the menu should not cover
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Builds a menu from the template of menu resource `name` in `module` (null: the application
// module); null with the resource lookup's last error when there is none.
HMENU LoadMenu(HINSTANCE module, const char* name);
HMENU LoadMenu(HINSTANCE module, const ResourceName& name);
// Builds a menu from a template held by the caller.
HMENU LoadMenuIndirect(const MenuTemplate* menuTemplate);

// The submenu opened by the item at `position`; null when that item opens none.
HMENU GetSubMenu(HMENU menu, int position);
// -1 for a bad handle.
int GetMenuItemCount(HMENU menu);
// The command identifier of the item at `position`; 0xFFFFFFFF for a popup item or a bad position.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags (MF_CHECKED, MF_DISABLED, MF_GRAYED, MF_SEPARATOR, MF_DEFAULT, ...). For a
// popup item the low byte holds its flags and the next byte the number of items of its submenu.
// 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (always zero-terminated) and returns its length; with a null buffer only
// the length. 0 when there is no such item.
int GetMenuString(HMENU menu, UINT item, char* buffer, int bufferSize, UINT flags);
std::string GetMenuStringText(HMENU menu, UINT item, UINT flags);

// Makes the item the menu's default item (0xFFFFFFFF: no default item). The item must be one of
// this menu's own items, not one of its submenus'.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// The identifier (or position) of the default item; 0xFFFFFFFF when there is none (or it is
// disabled, unless GMDI_USEDISABLED). With GMDI_GOINTOPOPUPS a default popup item leads to its
// submenu's default item.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);

// Adding and changing items. `newItem` is the item's text (null: empty) unless the flags say
// MF_BITMAP or MF_OWNERDRAW, where it is the caller's value and is only kept; with MF_POPUP
// `idNewItem` is the HMENU of the submenu, which then belongs to this menu. The flags give the
// whole new state of the item: ModifyMenu without MF_GRAYED enables the item, and so on.
// ModifyMenu replacing a popup item destroys the submenu it opened.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, const char* newItem);
// Inserts before the item named by `position` (by position: 0xFFFFFFFF or a position past the end
// appends).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, const char* newItem);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, const char* newItem);
// Takes the item out; a submenu it opened lives on.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Takes the item out and destroys a submenu it opened.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

// `enable` is MF_ENABLED, MF_GRAYED or MF_DISABLED (the last two may be combined) together with
// MF_BYCOMMAND or MF_BYPOSITION. Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED)
// or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// `check` is MF_CHECKED or MF_UNCHECKED with MF_BYCOMMAND or MF_BYPOSITION. Returns the previous
// state (MF_CHECKED or MF_UNCHECKED) or 0xFFFFFFFF when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);

// Shows `menu` as a popup at (x, y), screen coordinates, and waits until the user is done with it
// (see the top of this file). Without TPM_RETURNCMD the result is TRUE, also when the user
// dismissed the menu; with it, the chosen command identifier or 0. FALSE (0) on failure: a bad
// menu or window handle, or another popup already being tracked (ERROR_POPUP_ALREADY_ACTIVE).
// `reserved` must be 0; `exclude` may be null.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* exclude);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);

// The toolkit's menu object: owns the menu it is attached to (the destructor destroys it), except
// for the temporary objects that FromHandle and GetSubMenu hand out, which belong to the menu and
// die with it.
class CMenu : public CObject
{
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;

    // The temporary object for `menu`; null for a null or dead handle.
    static CMenu* FromHandle(HMENU menu);

    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the current resource module (AfxGetResourceHandle).
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(const char* name);
    BOOL LoadMenuIndirect(const MenuTemplate* menuTemplate);
    BOOL DestroyMenu();

    CMenu* GetSubMenu(int position) const;
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, char* buffer, int bufferSize, UINT flags) const;
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    UINT GetDefaultItem(UINT flags, BOOL byPosition = FALSE) const;

    BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, const char* newItem = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, const char* newItem = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, const char* newItem = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT CheckMenuItem(UINT item, UINT check);

    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT exclude = nullptr) const;
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, const TPMPARAMS* params) const;
};
