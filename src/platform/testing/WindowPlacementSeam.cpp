/*
 * Stores the given placement answer as the override, nullopt included.
 */
#include "platform/WindowPlacementSeam.h"

#include "DesktopTraits.h"

void WindowPlacementSeam::setTopLevelsPlaceable(std::optional<bool> placeable)
{
    topLevelsPlaceableOverride() = placeable;
}
