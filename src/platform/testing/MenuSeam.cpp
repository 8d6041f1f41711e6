/*
 * Records popup menus and answers them from a queue instead of a user. Enabling installs the hook
 * and switches on the shared state; after that each menu is stored with its items and answered
 * with the next command queued by chooseNext. Disabling leaves the hook installed, and the state
 * then decides that it gives no answer.
 */
#include "platform/MenuSeam.h"

#include "SeamHooks.h"
#include "SeamState.h"

namespace {

SeamState<UINT, PopupMenuCall>& seam()
{
    static SeamState<UINT, PopupMenuCall> state;
    return state;
}

const PopupMenuItemView* findIn(const std::vector<PopupMenuItemView>& items, UINT id)
{
    for (const PopupMenuItemView& item : items) {
        // An item that opens a submenu is never a match itself, only its children are. The first
        // match in depth-first order wins.
        if (item.state & MF_POPUP) {
            if (const PopupMenuItemView* found = findIn(item.children, id))
                return found;
        } else if (!item.isSeparator() && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// TrackPopupMenu's hook: while the seam is on, the menu is recorded and answered here.
std::optional<UINT> answerMenu(HMENU menu, HWND owner, UINT flags, POINT point,
                               std::vector<PopupMenuItemView> items)
{
    PopupMenuCall call;
    call.menu = menu;
    call.owner = owner;
    call.flags = flags;
    call.point = point;
    call.items = std::move(items);
    return seam().recordIfEnabled(std::move(call), 0, [](PopupMenuCall& c, UINT wanted) {
        // Only what a user could click is chosen.
        const PopupMenuItemView* item = wanted ? c.find(wanted) : nullptr;
        // A command that is missing or greyed becomes 0, the same answer as choosing nothing.
        c.chosen = item && item->isEnabled() ? wanted : 0;
        return c.chosen;
    });
}

} // namespace

const PopupMenuItemView* PopupMenuCall::find(UINT id) const
{
    return findIn(items, id);
}

void MenuSeam::enable()
{
    seam_hooks::popupMenu() = &answerMenu;
    seam().enable();
}

void MenuSeam::disable()
{
    seam().disable(true);
}

bool MenuSeam::isEnabled()
{
    return seam().isEnabled();
}

void MenuSeam::chooseNext(UINT command)
{
    seam().queueAnswer(command);
}

std::vector<PopupMenuCall> MenuSeam::takeCalls()
{
    return seam().takeCalls();
}

std::size_t MenuSeam::callCount()
{
    return seam().callCount();
}
