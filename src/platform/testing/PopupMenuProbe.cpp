/*
 * Lets a caller inspect and operate a real popup menu while it is open. whenShown has to come
 * before the menu is opened: it stores one look, which the hook takes and runs inside the menu's
 * loop with a probe on that menu. The probe reads the menu's actions and chooses or dismisses by
 * sending keys.
 */
#include "platform/PopupMenuProbe.h"

#include "Dispatch.h"
#include "SeamHooks.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <mutex>

namespace {

std::mutex g_lookMutex;
std::function<void(PopupMenuProbe&)> g_look;

void press(QMenu* menu, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &down);
    // The key press may already have closed the menu, which then gets no release.
    if (menu->isVisible()) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &up);
    }
}

// TrackPopupMenu's hook for a real menu: the look queued by whenShown runs once, inside the
// menu's own loop, as soon as the menu is up.
void lookWhenShown(QMenu& menu)
{
    std::function<void(PopupMenuProbe&)> look;
    {
        std::lock_guard lock(g_lookMutex);
        // The swap leaves g_look empty, so the next menu runs no look. The lock is released before
        // the look runs, which may therefore call whenShown itself.
        look.swap(g_look);
    }
    if (!look)
        return;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, look] {
        // aboutToShow comes before the menu is visible; the zero timer waits for the event loop.
        QTimer::singleShot(0, &menu, [&menu, look] {
            QtCallbackScope scope;
            atQtBoundary([&] {
                PopupMenuProbe probe(&menu);
                look(probe);
            });
        });
    });
}

} // namespace

void PopupMenuProbe::whenShown(std::function<void(PopupMenuProbe&)> look)
{
    std::lock_guard lock(g_lookMutex);
    // A second call before a menu opens replaces the waiting look.
    g_look = std::move(look);
    seam_hooks::menuShown() = &lookWhenShown;
}

std::vector<ShownMenuItem> PopupMenuProbe::items() const
{
    std::vector<ShownMenuItem> items;
    for (QAction* action : static_cast<QMenu*>(m_menu)->actions()) {
        ShownMenuItem item;
        item.text = action->text().toStdString();
        item.separator = action->isSeparator();
        item.enabled = action->isEnabled();
        item.checked = action->isCheckable() && action->isChecked();
        item.bold = action->font().bold();
        item.submenu = action->menu() != nullptr;
        items.push_back(item);
    }
    return items;
}

RECT PopupMenuProbe::geometry() const
{
    QRect r = static_cast<QMenu*>(m_menu)->geometry();
    // RECT's right and bottom are exclusive, unlike QRect::right(): left 10 and width 100 give
    // 110.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool PopupMenuProbe::choose(std::size_t position)
{
    auto* menu = static_cast<QMenu*>(m_menu);
    QList<QAction*> actions = menu->actions();
    if (position >= static_cast<std::size_t>(actions.size()))
        return false;
    QAction* action = actions[static_cast<qsizetype>(position)];
    if (action->isSeparator() || action->menu())
        return false;
    menu->setActiveAction(action);
    if (menu->activeAction() != action)
        return false; // Qt does not highlight greyed items, so Enter could not choose it
    press(menu, Qt::Key_Return);
    // Reports success only if Return closed the menu.
    return !menu->isVisible();
}

void PopupMenuProbe::dismiss()
{
    press(static_cast<QMenu*>(m_menu), Qt::Key_Escape);
}
