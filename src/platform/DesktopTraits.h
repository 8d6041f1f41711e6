#pragma once
// What the desktop that Qt runs on lets a program do with its windows. X11 lets a program place
// its top-level windows and shape them; a Wayland compositor places top-level windows itself,
// and there a window's mask only limits where it takes input.

#include <optional>

// Whether MoveWindow's position reaches a top-level window (false on Wayland).
bool topLevelsPlaceable();
// What a test pretends topLevelsPlaceable answers (WindowPlacementSeam); nullopt: Qt's platform.
std::optional<bool>& topLevelsPlaceableOverride();
// Whether a window region cuts the window's shape on the screen (false on Wayland, where the area
// outside the region has to be drawn transparent instead).
bool regionsShapeWindows();
// Whether Qt's tray icon is a StatusNotifierItem on the session bus (every platform but X11,
// where Qt docks the icon into the X tray).
bool trayIsStatusNotifierItem();
// Whether Qt can show a tray icon now. On X11 an owned tray selection of the screen answers at
// once, with two round trips to the X server; only without one is Qt asked, whose first answer
// on a desktop costs a connection to the session bus and a call there (Qt also docks into a
// StatusNotifierItem host on X11).
bool qtTrayAvailable();
