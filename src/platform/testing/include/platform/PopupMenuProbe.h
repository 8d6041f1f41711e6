#pragma once
// A look into the real popup menu that TrackPopupMenu shows (with MenuSeam disabled), for tests
// and diagnostics, without Qt: what the user sees (texts, greyed items, ticks, the bold default
// item, where the menu is) and what the user does (choose an item with the keyboard, dismiss the
// menu). The look runs inside the menu's own event loop, so the test never blocks.

#include "platform/WinTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ShownMenuItem
{
    std::string text; // with its "&" mnemonic marks and any "\t" shortcut text
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool bold = false;
    bool submenu = false;
};

class PopupMenuProbe
{
public:
    // Runs `look` once, inside the loop of the next real popup menu, as soon as it is shown.
    static void whenShown(std::function<void(PopupMenuProbe&)> look);

    std::vector<ShownMenuItem> items() const;
    // The menu's frame on the screen.
    RECT geometry() const;
    // Highlights the item at `position` (separators count) and presses Enter, as a user would;
    // false when there is no such item. A greyed item is not chosen by it.
    bool choose(std::size_t position);
    // Presses Escape.
    void dismiss();

    explicit PopupMenuProbe(void* menu) : m_menu(menu) {}

private:
    void* m_menu; // the QMenu being shown
};
