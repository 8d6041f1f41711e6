/*
 * Turns graphics handles into shared objects and back through one process-wide table. Every typed
 * lookup goes through findKind, which compares the stored kind with the one asked for, and every
 * typed add wraps the same table's add. The bitmap and brush methods below produce pixels and
 * colours on demand, so that changes to DIB bytes or system colours show up at the next call. The
 * free functions at the end convert between Win32 and Qt colours and pixels.
 */
#include "GdiObjects.h"

#include "GdiPaint.h"
#include "PaintHooks.h"
#include "platform/LastError.h"
#include "platform/SysColor.h"

#include <QApplication>

namespace {

template <class T>
std::shared_ptr<T> findKind(HGDIOBJ h, GdiObject::Kind kind)
{
    std::shared_ptr<GdiObject> object = gdiTable().find(h);
    if (!object || object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The cast itself checks nothing; it relies on the kind test above and on each derived struct
    // passing its own kind to the constructor.
    return std::static_pointer_cast<T>(object);
}

// Window painting asks for device contexts through the window core's hooks. Installing them here,
// in the file that every graphics call goes through, makes sure that a program that draws at all
// has them.
const bool g_hooksInstalled = [] {
    PaintDcHooks& hooks = paintDcHooks();
    hooks.begin = &beginPaintDc;
    hooks.end = &endPaintDc;
    return true;
}();

} // namespace

GdiTable& gdiTable()
{
    static GdiTable* table = new GdiTable; // never destroyed: handles may be freed by static destructors
    (void)g_hooksInstalled;
    return *table;
}

std::shared_ptr<BitmapObject> findBitmap(HBITMAP h)
{
    return findKind<BitmapObject>(asGdi(h), GdiObject::Kind::Bitmap);
}
std::shared_ptr<BrushObject> findBrush(HBRUSH h)
{
    return findKind<BrushObject>(asGdi(h), GdiObject::Kind::Brush);
}
std::shared_ptr<RegionObject> findRegion(HRGN h)
{
    return findKind<RegionObject>(asGdi(h), GdiObject::Kind::Region);
}
std::shared_ptr<IconObject> findIcon(HICON h)
{
    return findKind<IconObject>(asGdi(h), GdiObject::Kind::Icon);
}
std::shared_ptr<DcObject> findDc(HDC h)
{
    return findKind<DcObject>(asGdi(h), GdiObject::Kind::Dc);
}
std::shared_ptr<ImageListObject> findImageList(HIMAGELIST h)
{
    return findKind<ImageListObject>(asGdi(h), GdiObject::Kind::ImageList);
}

HBITMAP addBitmap(std::shared_ptr<BitmapObject> o)
{
    return fromGdi<HBITMAP>(gdiTable().add(std::move(o)));
}
HBRUSH addBrush(std::shared_ptr<BrushObject> o)
{
    return fromGdi<HBRUSH>(gdiTable().add(std::move(o)));
}
HRGN addRegion(std::shared_ptr<RegionObject> o)
{
    return fromGdi<HRGN>(gdiTable().add(std::move(o)));
}
HICON addIcon(std::shared_ptr<IconObject> o)
{
    return fromGdi<HICON>(gdiTable().add(std::move(o)));
}
HDC addDc(std::shared_ptr<DcObject> o)
{
    return fromGdi<HDC>(gdiTable().add(std::move(o)));
}
HIMAGELIST addImageList(std::shared_ptr<ImageListObject> o)
{
    return fromGdi<HIMAGELIST>(gdiTable().add(std::move(o)));
}

HBITMAP stockBitmap()
{
    // Built once, on the first call, and then shared: each caller gets the same handle.
    static HBITMAP stock = [] {
        auto b = std::make_shared<BitmapObject>();
        b->stock = true;
        b->monochrome = true;
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(Qt::black);
        return addBitmap(b);
    }();
    return stock;
}

QImage BitmapObject::pixels() const
{
    // A DIB section is decoded again on each call, whereas a device bitmap returns a QImage that
    // shares its pixels until one side is written to.
    if (dibSection)
        return decodeDib(format, bits.data(), format.bitCount == 32);
    return image;
}

void BitmapObject::store(const QImage& drawn)
{
    if (dibSection) {
        encodeDib(drawn, format, bits.data(), 0, format.height);
        return;
    }
    // An RGB32 source is shared here, not copied; when toMonochrome then writes to image, Qt
    // detaches it and the caller's picture stays unchanged.
    image = drawn.format() == QImage::Format_RGB32 ? drawn : drawn.convertToFormat(QImage::Format_RGB32);
    if (monochrome)
        toMonochrome(image);
}

COLORREF BrushObject::currentColour() const
{
    return sysColour >= 0 ? GetSysColor(sysColour) : colour;
}

QFont DcObject::font() const
{
    // The QPointer turns null when the widget is destroyed, and the DC then falls back to the
    // application font.
    if (widget)
        return widget->font();
    return QCoreApplication::instance() ? QApplication::font() : QFont();
}

bool brushColour(HBRUSH brush, COLORREF& colour)
{
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Values 1 to 31 stand for system colours 0 to 30, so 6 reads GetSysColor(5). A table handle
    // can't fall in this range: generations start at 1 and sit above 24 index bits, which makes
    // the smallest handle 0x1000001.
    if (value >= 1 && value <= 31) {
        colour = GetSysColor(static_cast<int>(value - 1));
        return true;
    }
    std::shared_ptr<BrushObject> b = findBrush(brush);
    if (!b || b->hollow)
        return false;
    colour = b->currentColour();
    return true;
}

QColor toQColor(COLORREF c)
{
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so colours must pass
    // through the channel macros and never be copied as raw numbers.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF fromQRgb(QRgb c)
{
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

// Works in place and reads each pixel as a 32-bit QRgb, so the image must already be in a 32-bit
// format such as RGB32.
void toMonochrome(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = row[x];
            // The threshold is 3 × 128: grey 128 sums to 384 and turns white, grey 127 sums to 381
            // and turns black. Channels weigh the same, so pure red (255) turns black and yellow
            // (510) white.
            row[x] = qRed(c) + qGreen(c) + qBlue(c) >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
}

QImage opaqueCopy(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return out.convertToFormat(QImage::Format_RGB32);
}
