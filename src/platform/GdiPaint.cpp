// Graphics objects as Qt values.

#include "GdiPaint.h"

#include "GdiObjects.h"
#include "WindowRecord.h"

// Pixmaps need a running application, so without one the result is a null icon even for a live
// handle.
QIcon qIconFromHandle(HICON icon)
{
    std::shared_ptr<IconObject> i = findIcon(icon);
    if (!i || !ensureApplication())
        return QIcon();
    QIcon result;
    for (const QImage& image : i->images)
        result.addPixmap(QPixmap::fromImage(image));
    // Falls back to the single loaded picture when the list gave no usable pixmap.
    if (result.isNull() && !i->image.isNull())
        result.addPixmap(QPixmap::fromImage(i->image));
    return result;
}

QImage qImageFromIcon(HICON icon)
{
    std::shared_ptr<IconObject> i = findIcon(icon);
    return i ? i->image : QImage();
}

HICON iconFromQIcon(const QIcon& icon, QSize size)
{
    if (icon.isNull() || size.isEmpty() || !ensureApplication())
        return nullptr;
    auto o = std::make_shared<IconObject>();
    // Some icons report no sizes, for instance those drawn on demand; the list then stays empty
    // here and gets the sized picture below.
    for (QSize s : icon.availableSizes())
        o->images.push_back(icon.pixmap(s).toImage().convertToFormat(QImage::Format_ARGB32));
    o->image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    // QIcon may return a smaller pixmap than asked for: an icon with only a 16 × 16 picture gives
    // 16 × 16 for a 32 × 32 request. Scaling makes the stored picture match the requested size
    // exactly, even if that changes its proportions.
    if (o->image.size() != size)
        o->image = o->image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (o->images.empty())
        o->images.push_back(o->image);
    return addIcon(o);
}

QImage qImageFromBitmap(HBITMAP bitmap)
{
    std::shared_ptr<BitmapObject> b = findBitmap(bitmap);
    return b ? b->pixels() : QImage();
}

QPixmap qPixmapFromBitmap(HBITMAP bitmap)
{
    std::shared_ptr<BitmapObject> b = findBitmap(bitmap);
    if (!b || !ensureApplication())
        return QPixmap();
    QImage pixels = b->pixels();
    // Bitmaps are opaque wherever they are shown; a DIB section's fourth byte is not transparency.
    if (pixels.format() == QImage::Format_ARGB32)
        pixels = opaqueCopy(pixels);
    return QPixmap::fromImage(pixels);
}

HBITMAP bitmapFromQImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    auto b = std::make_shared<BitmapObject>();
    // The new object is neither a DIB section nor monochrome, so store keeps the RGB32 pixels as
    // they are.
    b->store(image.convertToFormat(QImage::Format_RGB32));
    return addBitmap(b);
}

QRegion qRegionFromHandle(HRGN region)
{
    std::shared_ptr<RegionObject> r = findRegion(region);
    return r ? r->region : QRegion();
}
