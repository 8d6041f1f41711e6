#include "DesktopTraits.h"

#include "platform/Window.h"

#include <QGuiApplication>

#include <optional>

namespace {

std::optional<bool> g_placeableOverride;

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

bool topLevelsPlaceable()
{
    return g_placeableOverride ? *g_placeableOverride : !onWayland();
}

bool regionsShapeWindows()
{
    return !onWayland();
}

bool trayIsStatusNotifierItem()
{
    return QGuiApplication::platformName() != QLatin1String("xcb");
}

void WindowPlacementSeam::setTopLevelsPlaceable(std::optional<bool> placeable)
{
    g_placeableOverride = placeable;
}
