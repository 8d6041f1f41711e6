// System metrics from the screen and the widget style that draws the controls.

#include "WindowRecord.h"
#include "platform/Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

int scrollBarExtent()
{
    if (!ensureApplication())
        return 0;
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        if (!ensureApplication() || !QGuiApplication::primaryScreen())
            return 0;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return index == SM_CXSCREEN ? screen.width() : screen.height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        // The bars are square at their ends: an arrow button is as long as the bar is thick.
        return scrollBarExtent();
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}
