#include "SeamHooks.h"

namespace seam_hooks {

std::atomic<MessageBoxHook>& messageBox()
{
    static std::atomic<MessageBoxHook> hook{nullptr};
    return hook;
}

std::atomic<PopupMenuHook>& popupMenu()
{
    static std::atomic<PopupMenuHook> hook{nullptr};
    return hook;
}

std::atomic<MenuShownHook>& menuShown()
{
    static std::atomic<MenuShownHook> hook{nullptr};
    return hook;
}

} // namespace seam_hooks
