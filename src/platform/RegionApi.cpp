// Regions, and the region of a window (a widget mask; a shaped window on X11).

#include "platform/RegionApi.h"
#include "DesktopTraits.h"
#include "GdiObjects.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/BitmapApi.h"
#include "platform/LastError.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <map>

namespace {

// Set on a top-level widget whose region its platform does not cut out of the screen.
constexpr const char* kClearsOutsideRegion = "kivClearsOutsideRegion";

int typeOf(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order and leaves out the right and bottom edges: (30, 0, 10, 20)
// becomes a QRect at (10, 0), 20 wide and 20 high. Equal edges give an empty rectangle.
QRect rectOf(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

// Window regions by window; the window's widget frees its region when it goes.
std::map<HWND, HRGN>& windowRegions()
{
    // Allocated once and never deleted, so the destroyed handlers connected in SetWindowRgn can
    // still use the map while static objects are torn down.
    static auto* regions = new std::map<HWND, HRGN>;
    return *regions;
}

void releaseWindowRegion(HWND hwnd)
{
    auto it = windowRegions().find(hwnd);
    if (it == windowRegions().end())
        return;
    if (std::shared_ptr<RegionObject> r = findRegion(it->second)) {
        r->ownedByWindow = false;
        DeleteObject(it->second);
    }
    windowRegions().erase(it);
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto r = std::make_shared<RegionObject>();
    r->region = QRegion(rectOf(left, top, right, bottom));
    return addRegion(r);
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    std::shared_ptr<RegionObject> d = findRegion(dest);
    std::shared_ptr<RegionObject> ra = findRegion(a);
    if (!d || !ra)
        return RGN_ERROR;
    // RGN_COPY is settled before b is looked up, so b may be null in that mode; the others need
    // both sources.
    if (mode == RGN_COPY) {
        d->region = ra->region;
        return typeOf(d->region);
    }
    std::shared_ptr<RegionObject> rb = findRegion(b);
    if (!rb)
        return RGN_ERROR;
    // Each operation builds a new QRegion before the assignment, so dest may be the same handle as
    // a or b. An unknown mode leaves dest as it was.
    switch (mode) {
    case RGN_AND:
        d->region = ra->region.intersected(rb->region);
        break;
    case RGN_OR:
        d->region = ra->region.united(rb->region);
        break;
    case RGN_XOR:
        d->region = ra->region.xored(rb->region);
        break;
    case RGN_DIFF:
        d->region = ra->region.subtracted(rb->region);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    return typeOf(d->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    std::shared_ptr<RegionObject> r = findRegion(region);
    if (!r)
        return FALSE;
    r->region = QRegion(rectOf(left, top, right, bottom));
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    std::shared_ptr<RegionObject> r = findRegion(region);
    if (!r)
        return RGN_ERROR;
    r->region.translate(dx, dy);
    return typeOf(r->region);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    std::shared_ptr<RegionObject> r = findRegion(region);
    return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* rect)
{
    std::shared_ptr<RegionObject> r = findRegion(region);
    if (!r || !rect) {
        if (r)
            SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    // QRect::right() is left + width - 1, while a RECT excludes its right edge, so the width is
    // added instead: left 10 and width 20 give 30, not 29.
    QRect box = r->region.boundingRect();
    *rect = r->region.isEmpty()
                ? RECT{0, 0, 0, 0}
                : RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
    return typeOf(r->region);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    std::shared_ptr<RegionObject> ra = findRegion(a);
    std::shared_ptr<RegionObject> rb = findRegion(b);
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

void clearOutsideWindowRegion(QWidget* widget)
{
    // An empty mask means that the widget has none; going on would clear its whole surface.
    if (!widget->property(kClearsOutsideRegion).toBool() || widget->mask().isEmpty())
        return;
    QPainter painter(widget);
    // Clear mode writes transparent pixels, where a transparent fill in the default mode would
    // change nothing. The clip limits it to the part outside the mask: a 100 by 50 widget with a
    // mask over its left 60 columns loses the right 40.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setClipRegion(QRegion(widget->rect()).subtracted(widget->mask()));
    painter.fillRect(widget->rect(), Qt::transparent);
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return 0;
    std::shared_ptr<RegionObject> r;
    if (region) {
        r = findRegion(region);
        // A region that already belongs to a window is refused, even this window's own; otherwise
        // releaseWindowRegion below would delete the very handle about to be stored.
        if (!r || r->ownedByWindow) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    QWidget* w = rec->widget.data();
    if (w) {
        if (r) {
            // The region is in window coordinates, the mask in client coordinates.
            int left = 0, top = 0, right = 0, bottom = 0;
            frameMargins(w, left, top, right, bottom);
            // With margins 8 and 30, a region starting at (8, 30) becomes a mask starting at (0,
            // 0). The mask is a translated copy; the stored region keeps window coordinates.
            w->setMask(r->region.translated(-left, -top));
            // Where a mask limits only the input (Wayland), the window gets a surface with an
            // alpha channel, and what it draws outside the region is cleared after each paint.
            if (w->isWindow() && !regionsShapeWindows()) {
                w->setAttribute(Qt::WA_TranslucentBackground);
                w->setProperty(kClearsOutsideRegion, true);
            }
        } else {
            w->clearMask();
            w->setProperty(kClearsOutsideRegion, false);
        }
        if (redraw)
            w->update();
    }
    // The property limits this to one connection per widget; otherwise each call would add another
    // handler. The handler captures the handle by value and needs nothing from the dying widget.
    if (w && !w->property("kivRegionWatched").toBool()) {
        w->setProperty("kivRegionWatched", true);
        QObject::connect(w, &QObject::destroyed, [hwnd] { releaseWindowRegion(hwnd); });
    }
    // The old region goes first, since the map holds one handle per window. With a null region
    // nothing replaces it.
    releaseWindowRegion(hwnd);
    if (r) {
        // From here the window owns the handle, and the caller must no longer delete it.
        r->ownedByWindow = true;
        windowRegions()[hwnd] = region;
    }
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return RGN_ERROR;
    std::shared_ptr<RegionObject> dest = findRegion(region);
    if (!dest)
        return RGN_ERROR;
    // A window without a region gives RGN_ERROR and leaves dest untouched. Otherwise dest gets a
    // copy of the shape, which the caller can change without affecting the window.
    auto it = windowRegions().find(hwnd);
    std::shared_ptr<RegionObject> own = it == windowRegions().end() ? nullptr : findRegion(it->second);
    if (!own)
        return RGN_ERROR;
    dest->region = own->region;
    return typeOf(dest->region);
}
