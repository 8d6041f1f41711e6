#pragma once
// Window placement in tests: the desktop's answer to whether the program may place its top-level
// windows, pretended.

#include <optional>

class WindowPlacementSeam
{
public:
    // Pretends that the desktop lets the program place its top-level windows (true) or places
    // them itself (false), as on Wayland; nullopt asks Qt's platform again (the default).
    static void setTopLevelsPlaceable(std::optional<bool> placeable);
};
