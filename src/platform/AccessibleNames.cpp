// The names that assistive technology reads for controls (Window.h, SetWindowAccessibleName).

#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"

#include <utility>

namespace {

bool isPictureStatic(const WindowRecord& rec)
{
    const DWORD type = rec.style.load() & SS_TYPEMASK;
    return rec.className == "Static" && (type == SS_BITMAP || type == SS_ICON);
}

bool isGroupBox(const WindowRecord& rec)
{
    return rec.className == "Button" && (rec.style.load() & BS_TYPEMASK) == BS_GROUPBOX;
}

// The text the control shows as its caption; a picture static's text only names its picture.
std::string shownCaption(const WindowRecord& rec)
{
    if (isPictureStatic(rec))
        return {};
    const bool noPrefix = rec.className == "Static" && (rec.style.load() & SS_NOPREFIX);
    return textWithoutMnemonics(rec.text, noPrefix);
}

// What a label says about the controls after it: its text without a closing colon.
std::string labelText(const WindowRecord& rec)
{
    if (rec.className != "Static" && !isGroupBox(rec))
        return {};
    std::string text = shownCaption(rec);
    while (!text.empty() && (text.back() == ':' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The window whose children the thread is building; only windows of the thread have children
// that it names.
thread_local HWND t_deferredParent = nullptr;

} // namespace

std::string textWithoutMnemonics(const std::string& text, bool keepAmpersands)
{
    if (keepAmpersands)
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

HWND deferAccessibleNames(HWND parent)
{
    return std::exchange(t_deferredParent, parent);
}

void resumeAccessibleNames(HWND parent, HWND deferredBefore)
{
    t_deferredParent = deferredBefore;
    refreshAccessibleNames(parent);
}

void refreshAccessibleNames(HWND parent)
{
    if (parent != nullptr && parent == t_deferredParent)
        return;
    std::shared_ptr<WindowRecord> parentRecord = findWindow(parent, false);
    if (!parentRecord)
        return;
    // As screen readers name a control that has no caption of its own after the label just before
    // it (a static text or a group box's title), a text box or a list is named after its label,
    // and so is a button or a static without a caption. A static that shows a value after a
    // label ("Channel:" and "6") is named by both, so that it is understood alone.
    std::string label;       // the text of the control before, when that is a label
    bool valueLabel = false; // and that label ends with a colon: the static after it is its value
    for (HWND child : parentRecord->children) {
        std::shared_ptr<WindowRecord> rec = findWindow(child, false);
        if (!rec)
            continue;
        const std::string caption = shownCaption(*rec);
        std::string name = rec->accessibleName;
        if (name.empty() && rec->className == "Static")
            name = caption.empty() ? label : valueLabel ? label + ": " + caption : caption;
        else if (name.empty() && rec->className == "Button")
            name = caption.empty() ? label : caption;
        else if (name.empty())
            name = label.empty() ? caption : label;
        if (rec->widget && rec->widget->accessibleName() != QString::fromStdString(name))
            rec->widget->setAccessibleName(QString::fromStdString(name));
        label = labelText(*rec);
        valueLabel =
            !label.empty() && rec->className == "Static" && !caption.empty() && caption.back() == ':';
    }
}

BOOL SetWindowAccessibleName(HWND hwnd, const char* name)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return FALSE;
    rec->accessibleName = name ? name : "";
    if (HWND parent = rec->parent.load(); parent && (rec->style.load() & WS_CHILD))
        refreshAccessibleNames(parent);
    else if (rec->widget)
        rec->widget->setAccessibleName(QString::fromStdString(rec->accessibleName));
    return TRUE;
}
