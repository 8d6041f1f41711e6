#pragma once
// Popup menus in tests: while the seam is enabled, TrackPopupMenu shows nothing. It records the
// menu as it would have appeared and "chooses" the command queued with chooseNext(), exactly as a
// user could: a command that is not in the menu, or whose item is greyed, disabled, a separator or
// a popup, cannot be chosen, and the menu counts as dismissed. Everything else happens as with a
// real menu: the owner gets WM_INITMENUPOPUP first, the chosen command is posted to it as
// WM_COMMAND (or returned with TPM_RETURNCMD), and nothing blocks.

#include "platform/Menu.h"
#include "platform/PopupMenuItemView.h"

#include <cstddef>
#include <string>
#include <vector>

// One TrackPopupMenu call.
struct PopupMenuCall
{
    HMENU menu = nullptr;
    HWND owner = nullptr;
    UINT flags = 0;
    POINT point{0, 0};
    std::vector<PopupMenuItemView> items; // after the owner's WM_INITMENUPOPUP
    UINT chosen = 0;                      // 0: dismissed

    // The first item with this command identifier, depth first; null when there is none.
    const PopupMenuItemView* find(UINT id) const;
};

class MenuSeam
{
public:
    // From now on popup menus are answered without showing anything, until disable().
    static void enable();
    // Also forgets queued choices and recorded calls.
    static void disable();
    static bool isEnabled();
    // The choice for the next menu (queued: several calls answer several menus in order); 0
    // dismisses. A menu without a queued choice is dismissed.
    static void chooseNext(UINT command);
    // Every menu since enable() or the last takeCalls(), in order; clears the record.
    static std::vector<PopupMenuCall> takeCalls();
    static std::size_t callCount();
};
