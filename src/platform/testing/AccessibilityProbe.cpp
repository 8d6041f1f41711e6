#include "platform/AccessibilityProbe.h"

#include "WindowRecord.h"
#include "WindowTable.h"

#include <QAccessible>
#include <QWidget>

std::string GetAccessibleName(HWND hwnd)
{
    QWidget* widget = widgetFromHandle(hwnd);
    if (!widget)
        return std::string();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        return std::string();
    // On this desktop a field's label reaches the screen reader as a labelled-by relation (Qt
    // gives a drop-down list its current item as its own name), and the reader announces the
    // label first: that is the name the user hears.
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
        if (label)
            return label->text(QAccessible::Name).toStdString();
    return accessible->text(QAccessible::Name).toStdString();
}

std::string GetWindowAccessibleName(HWND hwnd)
{
    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec || !rec->widget)
        return {};
    const QString name = rec->widget->accessibleName();
    return name.isEmpty() && rec->widget->isWindow() ? rec->text : name.toStdString();
}
