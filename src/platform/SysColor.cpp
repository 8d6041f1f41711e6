// System colours from the toolkit's palette.

#include "platform/SysColor.h"
#include "GdiObjects.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <mutex>

namespace {

// Valid indices run from 0 to 30. Both public functions turn away anything else before they index
// an array of this size.
constexpr int kColourCount = 31;

// The classic colours, for the time before the toolkit runs and for the indices that have no
// palette role.
constexpr std::array<COLORREF, kColourCount> kClassic = {RGB(200, 200, 200), RGB(0, 0, 0),
                                                         RGB(153, 180, 209), RGB(191, 205, 219),
                                                         RGB(240, 240, 240), RGB(255, 255, 255),
                                                         RGB(100, 100, 100), RGB(0, 0, 0),
                                                         RGB(0, 0, 0),       RGB(0, 0, 0),
                                                         RGB(180, 180, 180), RGB(244, 247, 252),
                                                         RGB(171, 171, 171), RGB(0, 120, 215),
                                                         RGB(255, 255, 255), RGB(240, 240, 240),
                                                         RGB(160, 160, 160), RGB(109, 109, 109),
                                                         RGB(0, 0, 0),       RGB(0, 0, 0),
                                                         RGB(255, 255, 255), RGB(105, 105, 105),
                                                         RGB(227, 227, 227), RGB(0, 0, 0),
                                                         RGB(255, 255, 225), 0,
                                                         RGB(0, 102, 204),   RGB(185, 209, 234),
                                                         RGB(215, 228, 242), RGB(0, 120, 215),
                                                         RGB(240, 240, 240)};

// A palette lookup needs both parts: the Text role gives the normal text colour in the Active
// group and the greyed one in the Disabled group.
struct Role
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Returns false and leaves r untouched for an index without a case, and GetSysColor then uses
// kClassic. COLOR_BACKGROUND goes that way, so it is RGB(0, 0, 0) whether or not the toolkit runs.
// Alternative names such as COLOR_3DFACE equal one of the values here and would clash as a second
// case.
bool roleOf(int index, Role& r)
{
    using P = QPalette;
    switch (index) {
    case COLOR_SCROLLBAR:
    case COLOR_BTNFACE:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
        r = {P::Active, P::Button};
        return true;
    case COLOR_MENU:
    case COLOR_MENUBAR:
        r = {P::Active, P::Window};
        return true;
    case COLOR_WINDOW:
        r = {P::Active, P::Base};
        return true;
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW:
        r = {P::Active, P::Shadow};
        return true;
    case COLOR_MENUTEXT:
        r = {P::Active, P::WindowText};
        return true;
    case COLOR_WINDOWTEXT:
        r = {P::Active, P::Text};
        return true;
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
        r = {P::Active, P::HighlightedText};
        return true;
    // The caption and its gradient end share one role, so a gradient drawn between the two comes
    // out as a flat colour; the inactive pair below behaves the same way.
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
    case COLOR_MENUHILIGHT:
    case COLOR_GRADIENTACTIVECAPTION:
        r = {P::Active, P::Highlight};
        return true;
    case COLOR_INACTIVECAPTION:
    case COLOR_GRADIENTINACTIVECAPTION:
    case COLOR_APPWORKSPACE:
        r = {P::Active, P::Mid};
        return true;
    case COLOR_BTNSHADOW:
        r = {P::Active, P::Dark};
        return true;
    case COLOR_GRAYTEXT:
    case COLOR_INACTIVECAPTIONTEXT:
        r = {P::Disabled, P::Text};
        return true;
    case COLOR_BTNTEXT:
        r = {P::Active, P::ButtonText};
        return true;
    case COLOR_BTNHIGHLIGHT:
        r = {P::Active, P::Light};
        return true;
    case COLOR_3DLIGHT:
        r = {P::Active, P::Midlight};
        return true;
    case COLOR_INFOTEXT:
        r = {P::Active, P::ToolTipText};
        return true;
    case COLOR_INFOBK:
        r = {P::Active, P::ToolTipBase};
        return true;
    case COLOR_HOTLIGHT:
        r = {P::Active, P::Link};
        return true;
    default:
        return false;
    }
}

} // namespace

// Follows the palette at the moment of the call. COLOR_WINDOW is RGB(255, 255, 255) before the
// toolkit runs and the palette's Base colour afterwards, so a result kept by a caller can go
// stale.
COLORREF GetSysColor(int index)
{
    if (index < 0 || index >= kColourCount)
        return 0;
    Role r{};
    // The cast also rejects a plain QCoreApplication, which has no palette, and gives null when
    // there is no application at all.
    if (!roleOf(index, r) || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return kClassic[static_cast<std::size_t>(index)];
    QColor c = QGuiApplication::palette().color(r.group, r.role);
    // COLORREF keeps red in the lowest byte, the reverse of Qt's own packing, so the channels are
    // passed one by one: 0, 120, 215 becomes 0x00D77800.
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

HBRUSH GetSysColorBrush(int index)
{
    // Index 25 has no palette role and a bare 0 in kClassic. It gets no brush here, although
    // GetSysColor answers it with 0 like a colour.
    if (index < 0 || index >= kColourCount || index == 25)
        return nullptr;
    static std::mutex mutex;
    // A null entry means that the brush has not been made yet. Later calls for the same index
    // return the same handle as long as addBrush gave a non-null one.
    static std::array<HBRUSH, kColourCount> brushes{};
    // Held across both the test and the creation, so two threads asking for the same index at once
    // cannot make two brushes.
    std::lock_guard lock(mutex);
    HBRUSH& b = brushes[static_cast<std::size_t>(index)];
    if (!b) {
        auto o = std::make_shared<BrushObject>();
        o->stock = true;
        // The brush carries the index and no colour value, so creating it does not depend on the
        // toolkit already running.
        o->sysColour = index;
        b = addBrush(o);
    }
    return b;
}
