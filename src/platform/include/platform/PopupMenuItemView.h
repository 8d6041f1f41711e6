#pragma once
// One item of a popup menu as it is shown: what TrackPopupMenu turns into the real menu, and
// what the menu seam of the tests records.

#include "platform/Menu.h"

#include <string>
#include <vector>

struct PopupMenuItemView
{
    std::string text;
    UINT id = 0;
    UINT state = 0; // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
    std::vector<PopupMenuItemView> children;

    bool isEnabled() const { return (state & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool isChecked() const { return (state & MF_CHECKED) != 0; }
    bool isDefault() const { return (state & MF_DEFAULT) != 0; }
    bool isSeparator() const { return (state & MF_SEPARATOR) != 0; }
};
