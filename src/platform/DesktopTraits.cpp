#include "DesktopTraits.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether the X tray's selection of the screen has an owner (the tray host holds it for as long
// as it runs). The screen is the one that DISPLAY names, as Qt's.
bool xTraySelectionOwned()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    // Only an existing atom: a selection that no tray host ever named has no owner.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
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

bool qtTrayAvailable()
{
    if (!trayIsStatusNotifierItem() && xTraySelectionOwned())
        return true;
    return QSystemTrayIcon::isSystemTrayAvailable();
}
