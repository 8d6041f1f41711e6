#include "platform/MenuSeam.h"

#include "MenuTable.h"

#include <deque>
#include <mutex>

namespace {

struct SeamState
{
    std::mutex mutex;
    bool enabled = false;
    std::deque<UINT> choices;
    std::vector<PopupMenuCall> calls;
};

SeamState& seam()
{
    static SeamState state;
    return state;
}

// Searches depth first and gives the first match. A popup item's own id is not compared, only its
// children are searched.
const PopupMenuItemView* findIn(const std::vector<PopupMenuItemView>& items, UINT id)
{
    for (const PopupMenuItemView& item : items) {
        if (item.state & MF_POPUP) {
            if (const PopupMenuItemView* found = findIn(item.children, id))
                return found;
        } else if (!item.isSeparator() && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

const PopupMenuItemView* PopupMenuCall::find(UINT id) const
{
    return findIn(items, id);
}

void MenuSeam::enable()
{
    std::lock_guard lock(seam().mutex);
    seam().enabled = true;
}

void MenuSeam::disable()
{
    std::lock_guard lock(seam().mutex);
    seam().enabled = false;
    seam().choices.clear();
    seam().calls.clear();
}

bool MenuSeam::isEnabled()
{
    std::lock_guard lock(seam().mutex);
    return seam().enabled;
}

void MenuSeam::chooseNext(UINT command)
{
    std::lock_guard lock(seam().mutex);
    seam().choices.push_back(command);
}

std::vector<PopupMenuCall> MenuSeam::takeCalls()
{
    std::lock_guard lock(seam().mutex);
    std::vector<PopupMenuCall> calls;
    calls.swap(seam().calls);
    return calls;
}

std::size_t MenuSeam::callCount()
{
    std::lock_guard lock(seam().mutex);
    return seam().calls.size();
}

UINT seamTrack(PopupMenuCall call)
{
    std::lock_guard lock(seam().mutex);
    UINT wanted = 0;
    if (!seam().choices.empty()) {
        wanted = seam().choices.front();
        seam().choices.pop_front();
    }
    // Only what a user could click is chosen.
    const PopupMenuItemView* item = wanted ? call.find(wanted) : nullptr;
    call.chosen = item && item->isEnabled() ? wanted : 0;
    UINT chosen = call.chosen;
    seam().calls.push_back(std::move(call));
    return chosen;
}
