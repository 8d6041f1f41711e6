// TrackPopupMenu: a menu record shown as a real QMenu, or answered by the test seam's hook.

#include "Dispatch.h"
#include "MenuTable.h"
#include "SeamHooks.h"
#include "WindowRecord.h"
#include "platform/LastError.h"
#include "platform/Menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <atomic>
#include <map>
#include <optional>

namespace {

// Win32 tracks one popup menu at a time; a second one while the first is open fails.
std::atomic<bool> g_tracking{false};

struct TrackingScope
{
    bool entered = !g_tracking.exchange(true);
    ~TrackingScope()
    {
        if (entered)
            g_tracking = false;
    }
};

void fillMenu(QMenu& menu, const std::vector<PopupMenuItemView>& items, std::map<QAction*, UINT>& commands)
{
    for (const PopupMenuItemView& item : items) {
        if (item.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        // Win32 and Qt agree on "&" for mnemonics and on "\t" before the shortcut text.
        QString text = QString::fromStdString(item.text);
        QAction* action = nullptr;
        if (item.state & MF_POPUP) {
            QMenu* sub = menu.addMenu(text);
            fillMenu(*sub, item.children, commands);
            action = sub->menuAction();
        } else {
            action = menu.addAction(text);
            commands[action] = item.id;
        }
        action->setEnabled(item.isEnabled());
        if (item.isChecked()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.isDefault()) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
}

// Where the menu's top-left corner goes so that (x, y) lies where the alignment flags say.
QPoint menuOrigin(const QMenu& menu, UINT flags, int x, int y)
{
    QSize size = menu.sizeHint();
    if (flags & TPM_RIGHTALIGN)
        x -= size.width();
    else if (flags & TPM_CENTERALIGN)
        x -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        y -= size.height() / 2;
    return QPoint(x, y);
}

UINT showMenu(const std::vector<PopupMenuItemView>& items, UINT flags, int x, int y)
{
    QMenu menu;
    std::map<QAction*, UINT> commands;
    fillMenu(menu, items, commands);
    if (seam_hooks::MenuShownHook shown = seam_hooks::menuShown().load())
        shown(menu);
    // The menu is a modal loop of its own: an exception that reaches the event loop, the end of
    // the application, or the end of a dialog whose loop runs outside it closes it.
    QPointer<QMenu> guard(&menu);
    int token = pushModalLoop([guard](int) {
        if (guard)
            guard->close();
    });
    QAction* chosen = nullptr;
    if (!hasPendingException() && !quitRequested() && !anyLoopEnded())
        chosen = menu.exec(menuOrigin(menu, flags, x, y));
    popModalLoop(token);
    rethrowPendingException();
    auto found = commands.find(chosen);
    return found == commands.end() ? 0 : found->second;
}

} // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* /*params*/)
{
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!findOwnWindow(owner))
        return FALSE;
    TrackingScope scope;
    if (!scope.entered) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }

    std::vector<PopupMenuItemView> items = menuSnapshot(menu);
    std::optional<UINT> chosen;
    if (seam_hooks::PopupMenuHook seam = seam_hooks::popupMenu().load())
        chosen = seam(menu, owner, flags, POINT{x, y}, items);
    if (!chosen) {
        if (!ensureApplication()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        chosen = showMenu(items, flags, x, y);
    }

    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(*chosen);
    if (*chosen != 0 && !(flags & TPM_NONOTIFY))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(*chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, const RECT* exclude)
{
    TPMPARAMS params{sizeof(TPMPARAMS), exclude ? *exclude : RECT{0, 0, 0, 0}};
    return TrackPopupMenuEx(menu, flags, x, y, owner, exclude ? &params : nullptr);
}
