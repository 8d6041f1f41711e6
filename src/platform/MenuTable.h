#pragma once
// What the platform keeps of a menu, shared by the menu functions and popup tracking. Private to
// src/platform.
//
// All menu records are read and changed under one lock (menuMutex): menus are small, and the
// lock lets a menu handle be used from any thread without tearing an item list.

#include "HandleTable.h"
#include "platform/PopupMenuItemView.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMenu;

struct MenuItemRecord
{
    UINT flags = 0; // type and state MF_ bits, without MF_BYPOSITION
    UINT id = 0;
    std::string text;
    HMENU submenu = nullptr;    // MF_POPUP items: owned by this menu
    const char* data = nullptr; // MF_BITMAP / MF_OWNERDRAW items: the caller's value
};

struct MenuRecord
{
    std::vector<MenuItemRecord> items;
    std::unique_ptr<CMenu> wrapper; // the temporary CMenu of FromHandle
    ~MenuRecord();
};

using MenuTable = HandleTable<HMENU, MenuRecord>;
MenuTable& menuTable();
std::recursive_mutex& menuMutex();

// The menu's items as they would be shown, submenus included. Empty for a dead handle.
std::vector<PopupMenuItemView> menuSnapshot(HMENU menu);
