#pragma once
// Where the test seams step in. The seams themselves (message boxes answered at once, popup
// menus chosen without showing them, a look into a real menu) live in the test-support library
// (src/platform/testing), which only tests link; a seam that a test turns on installs its hook
// here. In the program every hook stays empty, and the platform goes its usual way: it shows the
// real box or menu. A hook may also decline (nullopt), which means the same.
// Private to src/platform.

#include "platform/PopupMenuItemView.h"
#include "platform/Window.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace seam_hooks {

// A message box about to be shown: the answer it gives instead.
using MessageBoxHook = std::optional<int> (*)(HWND owner, const std::string& text, const std::string& caption,
                                              UINT type, int defaultAnswer);
// A popup menu about to be tracked, after the owner's WM_INITMENUPOPUP: the command chosen
// instead (0: dismissed).
using PopupMenuHook = std::optional<UINT> (*)(HMENU menu, HWND owner, UINT flags, POINT point,
                                              std::vector<PopupMenuItemView> items);
// A real popup menu, filled and about to run its own loop.
using MenuShownHook = void (*)(QMenu& menu);

std::atomic<MessageBoxHook>& messageBox();
std::atomic<PopupMenuHook>& popupMenu();
std::atomic<MenuShownHook>& menuShown();

} // namespace seam_hooks
