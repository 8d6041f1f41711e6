#include "DesktopTraits.h"

#include <QGuiApplication>

#include <optional>

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

std::optional<bool>& topLevelsPlaceableOverride()
{
    static std::optional<bool> placeable;
    return placeable;
}

bool topLevelsPlaceable()
{
    const std::optional<bool>& placeable = topLevelsPlaceableOverride();
    return placeable ? *placeable : !onWayland();
}

bool regionsShapeWindows()
{
    return !onWayland();
}

bool trayIsStatusNotifierItem()
{
    return QGuiApplication::platformName() != QLatin1String("xcb");
}
