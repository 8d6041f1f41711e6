// Device contexts: creation, selection, state, and the paint DCs of window painting.

#include "platform/DcApi.h"
#include "DcSurface.h"
#include "GdiPaint.h"
#include "PaintHooks.h"
#include "WindowRecord.h"
#include "WindowTable.h"
#include "platform/LastError.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <array>
#include <mutex>
#include <utility>

namespace {

// Stock brushes are made on first request and then shared by all threads, hence the lock around
// both look-up and creation. Index 2, for example, gives RGB(128, 128, 128); NULL_BRUSH gives a
// hollow brush without a colour of its own. An index outside the range gives null.
HBRUSH stockBrush(int index)
{
    static std::mutex mutex;
    static std::array<HBRUSH, 6> brushes{};
    if (index < 0 || index > NULL_BRUSH)
        return nullptr;
    std::lock_guard lock(mutex);
    HBRUSH& b = brushes[static_cast<std::size_t>(index)];
    if (!b) {
        static constexpr BYTE kGreys[5] = {255, 192, 128, 64, 0};
        auto o = std::make_shared<BrushObject>();
        o->stock = true;
        o->hollow = index == NULL_BRUSH;
        if (index < NULL_BRUSH)
            o->colour = RGB(kGreys[index], kGreys[index], kGreys[index]);
        b = addBrush(o);
    }
    return b;
}

// A DC in its initial state: white brush, black text on white, opaque.
void resetState(DcObject& d)
{
    d.brushHandle = stockBrush(WHITE_BRUSH);
    d.brush = findBrush(d.brushHandle);
    d.textColour = RGB(0, 0, 0);
    d.bkColour = RGB(255, 255, 255);
    d.bkMode = OPAQUE;
    d.stretchMode = BLACKONWHITE;
}

// Registers a new DC and returns its handle. The caller sets whatever else the surface needs, such
// as the image or the flag that tells which call may free the DC.
HDC makeDc(DcObject::Surface surface, QWidget* widget = nullptr, HWND hwnd = nullptr)
{
    auto d = std::make_shared<DcObject>();
    d->surface = surface;
    d->widget = widget;
    d->hwnd = hwnd;
    resetState(*d);
    // A memory DC starts with the stock bitmap, so the first SelectObject has an old handle to
    // return, which the caller can select back later.
    if (surface == DcObject::Surface::Memory) {
        d->bitmapHandle = stockBitmap();
        d->bitmap = findBitmap(d->bitmapHandle);
    }
    return addDc(d);
}

// Clears the bitmap's note of the DC that holds it, so that another DC may select it. Stock
// bitmaps carry no such note, as many DCs can hold them at once.
void letGoOfBitmap(DcObject& d)
{
    if (d.bitmap && !d.bitmap->stock)
        d.bitmap->selectedInto = nullptr;
    d.bitmap.reset();
    d.bitmapHandle = nullptr;
}

// Idle paint DCs of this thread. beginPaintDc takes a handle out and endPaintDc puts it back, so
// nested paint events get different DCs.
thread_local std::vector<HDC> t_paintDcPool;

// Null when there is no application object or it is not a GUI one; callers then need fallback
// values.
QScreen* primaryScreen()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                        : nullptr;
}

} // namespace

// Every call must be paired with endPaintDc, which returns the DC to the pool.
HDC beginPaintDc(QWidget* widget)
{
    std::shared_ptr<DcObject> d;
    HDC h = nullptr;
    // Handles that no longer name a DC are dropped until a usable one turns up or the pool is
    // empty.
    while (!t_paintDcPool.empty() && !d) {
        h = t_paintDcPool.back();
        t_paintDcPool.pop_back();
        d = findDc(h);
    }
    if (!d) {
        // Paint DCs are reused, so that painting does not use up handles (and the per-handle
        // wrappers that message handlers get stay few).
        h = makeDc(DcObject::Surface::Window);
        d = findDc(h);
        d->pooled = true;
    }
    // A reused DC still has the colours and modes of its last paint, so it is put back to the
    // initial state.
    resetState(*d);
    d->widget = widget;
    d->hwnd = handleFromWidget(widget);
    d->painting = true;
    return h;
}

void endPaintDc(HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d || !d->pooled)
        return;
    d->painting = false;
    d->widget = nullptr;
    d->hwnd = nullptr;
    // Lets go of the brush so that an idle DC in the pool does not keep it alive.
    d->brush.reset();
    d->brushHandle = nullptr;
    t_paintDcPool.push_back(dc);
}

// The DC keeps only the pointer: the image must outlive the DC, and drawing changes the caller's
// image directly.
HDC createImageDc(QImage* image)
{
    if (!image || image->isNull()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HDC h = makeDc(DcObject::Surface::Image);
    findDc(h)->image = image;
    return h;
}

// The given DC is only checked for existence; none of its settings are copied. Null is accepted.
HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !findDc(dc))
        return nullptr;
    return makeDc(DcObject::Surface::Memory);
}

BOOL DeleteDC(HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return FALSE;
    if (d->pooled) {
        SetLastError(ERROR_INVALID_HANDLE); // a paint DC belongs to its paint event
        return FALSE;
    }
    // Must precede the removal, so that the bitmap does not go on naming a DC that is gone.
    letGoOfBitmap(*d);
    gdiTable().remove(asGdi(dc));
    return TRUE;
}

// A null window gives a screen DC. A window that has no widget also gets the screen surface, on
// which drawing succeeds without any effect. The DC is to be given back with ReleaseDC, which
// checks the flag set here.
HDC GetDC(HWND hwnd)
{
    if (!hwnd) {
        HDC h = makeDc(DcObject::Surface::Screen);
        findDc(h)->fromGetDc = true;
        return h;
    }
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec)
        return nullptr;
    HDC h =
        makeDc(rec->widget ? DcObject::Surface::Window : DcObject::Surface::Screen, rec->widget.data(), hwnd);
    findDc(h)->fromGetDc = true;
    return h;
}

BOOL PrintWindow(HWND hwnd, HDC dc, UINT /*flags*/)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!rec || !d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    QWidget* w = rec->widget.data();
    // Only memory and image DCs can receive the picture; paintOn could report success for the
    // other two without drawing anything.
    if (!w || d->surface == DcObject::Surface::Window || d->surface == DcObject::Surface::Screen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return paintOn(*d, [&](QPainter& p) { w->render(&p); }) ? TRUE : FALSE;
}

// Frees only DCs that came from GetDC and returns 0 for others. The window argument is not looked
// at.
int ReleaseDC(HWND, HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d || !d->fromGetDc)
        return 0;
    gdiTable().remove(asGdi(dc));
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    std::shared_ptr<WindowRecord> rec = findOwnWindow(hwnd);
    if (!rec || !paint) {
        if (rec)
            SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QWidget* w = rec->widget.data();
    // Inside a paint event the DC of that event is used, since only there does drawing reach the
    // widget. Otherwise a separate DC is made and marked, so that EndPaint knows it has to free
    // it.
    HDC h = w ? currentPaintDc(w) : nullptr;
    if (!h) {
        h = makeDc(DcObject::Surface::Window, w, hwnd);
        findDc(h)->fromBeginPaint = true;
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = h;
    // The paint rectangle is the whole widget, not just the part that needs repainting.
    paint->rcPaint = RECT{0, 0, w ? w->width() : 0, w ? w->height() : 0};
    ValidateRect(hwnd, nullptr);
    return h;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    std::shared_ptr<DcObject> d = findDc(paint->hdc);
    // The DC of a running paint event lacks this mark and is left alone, because endPaintDc still
    // has to return it to the pool.
    if (d && d->fromBeginPaint)
        gdiTable().remove(asGdi(paint->hdc));
    return TRUE;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return nullptr;
    std::shared_ptr<BitmapObject> b = findBitmap(bitmap);
    if (!b)
        return nullptr;
    if (d->surface != DcObject::Surface::Memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A bitmap that is not stock can be in one DC at a time. The findDc test lets a bitmap be
    // taken over when the DC it names no longer exists, and selecting it again into the same DC is
    // allowed.
    if (!b->stock && b->selectedInto && b->selectedInto != dc && findDc(b->selectedInto)) {
        SetLastError(ERROR_BUSY);
        return nullptr;
    }
    HBITMAP old = d->bitmapHandle;
    // Releasing comes before the new owner is noted: if the same bitmap is selected again, the
    // reverse order would wipe the note just made. The local pointer b keeps the object alive
    // meanwhile.
    letGoOfBitmap(*d);
    d->bitmap = b;
    d->bitmapHandle = bitmap;
    if (!b->stock)
        b->selectedInto = dc;
    return old;
}

HBRUSH SelectObject(HDC dc, HBRUSH brush)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return nullptr;
    std::shared_ptr<BrushObject> b = findBrush(brush);
    if (!b)
        return nullptr;
    HBRUSH old = d->brushHandle;
    d->brush = b;
    d->brushHandle = brush;
    return old;
}

// Finds out what the handle stands for and passes it to the matching typed overload. Kinds other
// than bitmap and brush are refused as an invalid parameter, unknown handles as an invalid handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::shared_ptr<GdiObject> o = gdiTable().find(object);
    if (o && o->kind == GdiObject::Kind::Bitmap)
        return asGdi(SelectObject(dc, fromGdi<HBITMAP>(object)));
    if (o && o->kind == GdiObject::Kind::Brush)
        return asGdi(SelectObject(dc, fromGdi<HBRUSH>(object)));
    SetLastError(o ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
}

HGDIOBJ GetStockObject(int index)
{
    return asGdi(stockBrush(index));
}

// Logical and device coordinates are the same here, so the points are checked but left as they
// are.
BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    if (!findDc(dc))
        return FALSE;
    if (count < 0 || (count > 0 && !points)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return 0;
    QScreen* screen = primaryScreen();
    switch (index) {
    case BITSPIXEL:
        // Only a memory DC takes its depth from the selected bitmap; the others report 32.
        return d->surface == DcObject::Surface::Memory && d->bitmap ? d->bitmap->bitsPixel() : 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // Adding 0.5 rounds to the nearest whole number: 95.6 becomes 96. Without a screen, 96 is
        // used.
        return screen ? static_cast<int>(screen->logicalDotsPerInch() + 0.5) : 96;
    case HORZRES:
        return screen ? screen->geometry().width() : 1024;
    case VERTRES:
        return screen ? screen->geometry().height() : 768;
    default:
        return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    // Keeps the three colour bytes and drops the top one, so 0xFF123456 is stored as 0x123456. A
    // stored colour can therefore never equal CLR_INVALID, the failure answer.
    return std::exchange(d->textColour, colour & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    return d ? d->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    return std::exchange(d->bkColour, colour & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    return d ? d->bkColour : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return 0;
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(d->bkMode, mode);
}

int GetBkMode(HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    return d ? d->bkMode : 0;
}

int SetStretchBltMode(HDC dc, int mode)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return 0;
    // Zero lies below the accepted range, so it can serve as the failure answer.
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return std::exchange(d->stretchMode, mode);
}

int GetStretchBltMode(HDC dc)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    return d ? d->stretchMode : 0;
}

bool paintOn(DcObject& dc, const std::function<void(QPainter&)>& draw)
{
    switch (dc.surface) {
    case DcObject::Surface::Memory: {
        BitmapObject* b = dc.bitmap.get();
        if (!b) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // An ordinary colour bitmap is painted in place. DIB sections and monochrome bitmaps are
        // painted on a copy, which store then converts back to their own format.
        if (!b->dibSection && !b->monochrome) {
            QPainter p(&b->image);
            draw(p);
            return true;
        }
        QImage pixels = b->pixels();
        {
            // The inner block ends the painter before the pixels are stored, so that all drawing
            // has reached the image.
            QPainter p(&pixels);
            draw(p);
        }
        b->store(pixels);
        return true;
    }
    case DcObject::Surface::Image: {
        QPainter p(dc.image);
        draw(p);
        return true;
    }
    case DcObject::Surface::Window: {
        QWidget* w = dc.widget.data();
        if (!w) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // Qt draws on a widget only inside its paint event; at other times the drawing is clipped
        // away, as on a covered window.
        if (!currentPaintDc(w))
            return true;
        QPainter p(w);
        draw(p);
        return true;
    }
    case DcObject::Surface::Screen:
        return true;
    }
    return false;
}

bool sourcePixels(const DcObject& dc, QImage& pixels)
{
    if (dc.surface == DcObject::Surface::Memory && dc.bitmap) {
        pixels = dc.bitmap->pixels();
        return true;
    }
    if (dc.surface == DcObject::Surface::Image && dc.image) {
        // QImage shares its data until one side is written to, so this is cheap, and later drawing
        // on the DC does not alter the copy handed out.
        pixels = *dc.image;
        return true;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// A DIB section answers false even if it is monochrome.
bool isMonochrome(const DcObject& dc)
{
    return dc.surface == DcObject::Surface::Memory && dc.bitmap && !dc.bitmap->dibSection &&
           dc.bitmap->monochrome;
}
