#include "platform/ShellIcon.h"

#include "TrayIcons.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

ShellIconState stateOf(const TrayEntry& e)
{
    return ShellIconState{e.hWnd, e.uID, e.callbackMessage, e.hIcon, e.tip, e.shown};
}

} // namespace

std::vector<ShellIconState> ShellIconSeam::icons()
{
    std::vector<ShellIconState> icons;
    for (const TrayEntry& e : trayState().entries)
        icons.push_back(stateOf(e));
    return icons;
}

std::optional<ShellIconState> ShellIconSeam::find(HWND hwnd, UINT id)
{
    TrayEntry* e = findTrayEntry(hwnd, id);
    return e ? std::optional<ShellIconState>(stateOf(*e)) : std::nullopt;
}

void ShellIconSeam::setTrayAvailable(std::optional<bool> available)
{
    trayState().availableOverride = available;
    // A tray that goes away takes nothing with it (Qt keeps the icons and re-docks them); one
    // that comes is found by the next look.
    bool waiting = std::any_of(trayState().entries.begin(), trayState().entries.end(),
                               [](const TrayEntry& e) { return !e.shown && e.hasPicture; });
    if (waiting)
        if (HWND w = trayPollWindow())
            SetTimer(w, kTrayPollTimer, kTrayPollMs);
}

bool ShellIconSeam::click(HWND hwnd, UINT id, TrayClick click)
{
    TrayEntry* e = findTrayEntry(hwnd, id);
    if (!e)
        return false;
    if (!e->tray)
        return deliverTrayClick(hwnd, id, click);
    // Through Qt's own signal, so that the click takes the way of a real one.
    emit e->tray->activated(activationReasonOf(click));
    return true;
}
