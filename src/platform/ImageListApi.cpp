// Image lists, and their pictures as Qt values for the list view and the header.

#include "platform/ImageListApi.h"
#include "DcSurface.h"
#include "GdiPaint.h"
#include "WindowRecord.h"
#include "platform/LastError.h"
#include "platform/SysColor.h"

namespace {

// Sets the last error and returns false, so that a function returning BOOL can report a failure in
// one return statement.
bool fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// The pictures cut from a bitmap, with their transparency from a mask bitmap (white: transparent)
// or a mask colour.
std::vector<QImage> cutPictures(const ImageListObject& list, const BitmapObject& bitmap,
                                const BitmapObject* mask, const COLORREF* maskColour)
{
    // One known 32-bit format lets the loop below read each scan line directly as QRgb values.
    QImage pixels = bitmap.pixels().convertToFormat(QImage::Format_ARGB32);
    QImage maskPixels = mask ? mask->pixels() : QImage();
    const QRgb key =
        maskColour ? qRgb(GetRValue(*maskColour), GetGValue(*maskColour), GetBValue(*maskColour)) : 0;
    // A bitmap 40 pixels wide in a list with cx 16 gives 40 / 16 = 2 pictures and the last 8
    // columns are dropped. One narrower than cx still gives one picture, so the result is never
    // empty; ImageList_Replace relies on that when it calls front().
    const int count = std::max(1, pixels.width() / list.cx);
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        QImage picture(list.cx, list.cy, QImage::Format_ARGB32);
        // Opaque black is what remains wherever the bitmap is lower or narrower than the cell.
        picture.fill(0xFF000000u);
        for (int y = 0; y < list.cy && y < pixels.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < list.cx; ++x) {
                int sx = i * list.cx + x;
                if (sx >= pixels.width())
                    break;
                // The bitmap's own alpha is discarded: transparency comes from the mask or the
                // colour alone. The forced 255 also matches the alpha that qRgb gives `key`,
                // without which the comparison below could fail for equal colours.
                QRgb c = src[sx] | 0xFF000000u;
                bool transparent = false;
                // A list without a mask stores opaque pictures even if the caller passed a mask or
                // a colour. The mask bitmap is read at the same strip position as the picture, and
                // pixels beyond its edges count as opaque.
                if (list.masked()) {
                    if (maskColour)
                        transparent = c == key;
                    else if (!maskPixels.isNull() && sx < maskPixels.width() && y < maskPixels.height())
                        transparent = (maskPixels.pixel(sx, y) & 0xFFFFFF) == 0xFFFFFF;
                }
                dst[x] = transparent ? 0u : c;
            }
        }
        pictures.push_back(picture);
    }
    return pictures;
}

// Returns a picture of exactly the list's size in ARGB32, whatever sizes the icon holds; an
// unmasked list gets it without transparency.
QImage pictureOfIcon(const ImageListObject& list, const IconObject& icon)
{
    // The icon's own picture at that size if it has one, else the nearest larger one scaled.
    const QImage* best = &icon.image;
    for (const QImage& i : icon.images) {
        if (i.size() == QSize(list.cx, list.cy)) {
            best = &i;
            break;
        }
        // Takes the smallest picture that covers the cell. For a 32x32 list and an icon whose main
        // image is 16x16 with others of 64 and 48, 64 replaces 16 because 16 < 32, then 48
        // replaces 64 because its area is smaller. If none covers the cell, the main image stays
        // and is scaled up.
        if (i.width() >= list.cx && i.height() >= list.cy &&
            (best->width() < list.cx || i.width() * i.height() < best->width() * best->height()))
            best = &i;
    }
    QImage picture = best->convertToFormat(QImage::Format_ARGB32);
    if (picture.size() != QSize(list.cx, list.cy))
        picture = picture.scaled(list.cx, list.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    // Flattens the icon onto black, so that partly transparent edges darken rather than leaving
    // alpha in a list that has no masks.
    if (!list.masked()) {
        QImage opaque(picture.size(), QImage::Format_ARGB32);
        opaque.fill(0xFF000000u);
        QPainter p(&opaque);
        p.drawImage(0, 0, picture);
        // Painting ends before the assignment, since copying a QImage that is still being painted
        // on costs a deep copy.
        p.end();
        picture = opaque;
    }
    return picture;
}

// Moves each colour channel towards the highlight colour and leaves alpha alone, so transparent
// pixels stay transparent. A channel of 200 against a highlight value of 0 becomes 100 at 50
// percent and 150 at 25.
QImage tinted(const QImage& picture, int percent)
{
    // The copy shares its pixels until scanLine detaches it, so the caller's picture is not
    // changed.
    QImage out = picture;
    COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QRgb c = row[x];
            auto mix = [&](int a, int b) { return (a * (100 - percent) + b * percent) / 100; };
            row[x] = qRgba(mix(qRed(c), GetRValue(h)), mix(qGreen(c), GetGValue(h)),
                           mix(qBlue(c), GetBValue(h)), qAlpha(c));
        }
    }
    return out;
}

// Picture `index` as ImageList_Draw would draw it: overlay, tint, mask and background applied.
QImage compose(const ImageListObject& list, int index, UINT style)
{
    // Works on a copy: painting the overlay detaches it, and the picture stored in the list stays
    // as it was.
    QImage picture = list.images[static_cast<std::size_t>(index)];
    int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
    if (overlay >= 1 && overlay <= 15) {
        int o = list.overlays[overlay];
        // A slot may hold -1 for no overlay; the check keeps that, and an index past the end, from
        // reaching the vector.
        if (o >= 0 && o < static_cast<int>(list.images.size())) {
            QPainter p(&picture);
            p.drawImage(0, 0, list.images[static_cast<std::size_t>(o)]);
        }
    }
    // The mask follows the convention cutPictures reads: black where the picture shows, white
    // where it is transparent, split at alpha 128. It includes the overlay but returns before tint
    // and background, which don't concern it.
    if (style & ILD_MASK) {
        QImage mask(picture.size(), QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                mask.setPixel(x, y, qAlpha(picture.pixel(x, y)) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
        return mask;
    }
    // If both blend bits are set, the 50 percent tint wins.
    if (style & ILD_BLEND50)
        picture = tinted(picture, 50);
    else if (style & ILD_BLEND25)
        picture = tinted(picture, 25);
    // The background goes under the finished picture, after the tint, so it keeps its exact
    // colour. CLR_NONE leaves the picture transparent, and CLR_DEFAULT is looked up at each call
    // and so follows the current window colour.
    if (!(style & ILD_TRANSPARENT) && list.bkColour != CLR_NONE) {
        COLORREF bk = list.bkColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : list.bkColour;
        QImage filled(picture.size(), QImage::Format_ARGB32);
        filled.fill(toQColor(bk));
        QPainter p(&filled);
        p.drawImage(0, 0, picture);
        p.end();
        picture = filled;
    }
    return picture;
}

// Returns null both for an unknown list and for an index outside it. It rejects -1 as well, so
// ImageList_ReplaceIcon and ImageList_Remove, which give -1 a meaning, do their own range check.
std::shared_ptr<ImageListObject> listWithIndex(HIMAGELIST list, int index)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (l && (index < 0 || index >= static_cast<int>(l->images.size()))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return l;
}

// Returns the index of the first new picture: adding two to a list of three returns 3, and they
// become 3 and 4.
int addPictures(ImageListObject& list, std::vector<QImage> pictures)
{
    int first = static_cast<int>(list.images.size());
    for (QImage& p : pictures)
        list.images.push_back(std::move(p));
    return first;
}

} // namespace

// Accepts cells from 1 to 256 pixels each way. The last two parameters are ignored, since the
// picture vector grows as needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto l = std::make_shared<ImageListObject>();
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    return addImageList(l);
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // The handle must resolve to an image list before anything is removed from the table.
    if (!findImageList(list))
        return FALSE;
    gdiTable().remove(asGdi(list));
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    // The bitmap is looked up only when the list exists, so the single test of `b` covers both
    // failures.
    std::shared_ptr<BitmapObject> b = l ? findBitmap(image) : nullptr;
    if (!b)
        return -1;
    std::shared_ptr<BitmapObject> m;
    // A null mask is allowed, but a mask handle that can't be found fails the call before any
    // picture is added.
    if (mask && !(m = findBitmap(mask)))
        return -1;
    return addPictures(*l, cutPictures(*l, *b, m.get(), nullptr));
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    std::shared_ptr<BitmapObject> b = l ? findBitmap(image) : nullptr;
    if (!b)
        return -1;
    // Passing a key instead of a mask makes cutPictures compare colours; only the three colour
    // bytes count.
    COLORREF key = maskColour & 0xFFFFFF;
    return addPictures(*l, cutPictures(*l, *b, nullptr, &key));
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    std::shared_ptr<IconObject> i = l ? findIcon(icon) : nullptr;
    if (!i)
        return -1;
    if (index < -1 || index >= static_cast<int>(l->images.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    QImage picture = pictureOfIcon(*l, *i);
    // Index -1 appends; any other valid index overwrites that picture and returns the same index.
    if (index == -1)
        return addPictures(*l, {picture});
    l->images[static_cast<std::size_t>(index)] = picture;
    return index;
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    std::shared_ptr<ImageListObject> l = listWithIndex(list, index);
    std::shared_ptr<BitmapObject> b = l ? findBitmap(image) : nullptr;
    if (!b)
        return FALSE;
    std::shared_ptr<BitmapObject> m;
    if (mask && !(m = findBitmap(mask)))
        return FALSE;
    // Only the first cell is used, however many the bitmap would give.
    l->images[static_cast<std::size_t>(index)] = cutPictures(*l, *b, m.get(), nullptr).front();
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (!l)
        return FALSE;
    // Index -1 empties the list; the overlay slots must be reset too, as they refer to pictures by
    // index.
    if (index == -1) {
        l->images.clear();
        l->descriptions.clear();
        std::fill(std::begin(l->overlays), std::end(l->overlays), -1);
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(l->images.size()))
        return fail(ERROR_INVALID_PARAMETER);
    l->images.erase(l->images.begin() + index);
    // Descriptions grow only as far as the last one set, so this vector may be shorter than the
    // pictures.
    if (index < static_cast<int>(l->descriptions.size()))
        l->descriptions.erase(l->descriptions.begin() + index);
    // Overlay slots must follow the shift: after removing picture 2, a slot holding 2 becomes -1
    // and one holding 5 becomes 4.
    for (int& o : l->overlays) {
        if (o == index)
            o = -1;
        else if (o > index)
            --o;
    }
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (!l)
        return FALSE;
    if (!cx || !cy)
        return fail(ERROR_INVALID_PARAMETER);
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay)
{
    std::shared_ptr<ImageListObject> l = listWithIndex(list, image);
    if (!l)
        return FALSE;
    if (overlay < 1 || overlay > 15)
        return fail(ERROR_INVALID_PARAMETER);
    // The slot stores an index, not a copy, so replacing that picture also changes the overlay.
    l->overlays[overlay] = image;
    return TRUE;
}

BOOL ImageList_SetImageDescription(HIMAGELIST list, int index, const char* description)
{
    std::shared_ptr<ImageListObject> l = listWithIndex(list, index);
    if (!l)
        return FALSE;
    // Any gap up to `index` is filled with empty descriptions.
    if (l->descriptions.size() <= static_cast<std::size_t>(index))
        l->descriptions.resize(static_cast<std::size_t>(index) + 1);
    l->descriptions[static_cast<std::size_t>(index)] = description ? description : "";
    return TRUE;
}

std::string ImageList_GetImageDescription(HIMAGELIST list, int index)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (!l || index < 0 || index >= static_cast<int>(l->descriptions.size()))
        return {};
    return l->descriptions[static_cast<std::size_t>(index)];
}

std::string ImageList_GetOverlayDescription(HIMAGELIST list, int overlay)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (!l || overlay < 1 || overlay > 15)
        return {};
    // An unset slot holds -1, which the called function answers with an empty string.
    return ImageList_GetImageDescription(list, l->overlays[overlay]);
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (!l)
        return CLR_NONE;
    return std::exchange(l->bkColour, colour);
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    return l ? l->bkColour : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    std::shared_ptr<ImageListObject> l = listWithIndex(list, index);
    if (!l)
        return FALSE;
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return FALSE;
    QImage picture = compose(*l, index, style);
    return paintOn(*d, [&](QPainter& p) { p.drawImage(QPoint(x, y), picture); });
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags)
{
    std::shared_ptr<ImageListObject> l = listWithIndex(list, index);
    if (!l)
        return nullptr;
    auto icon = std::make_shared<IconObject>();
    // Forcing ILD_TRANSPARENT skips the background fill, so the icon keeps its alpha.
    icon->image = compose(*l, index, flags | ILD_TRANSPARENT);
    icon->images.push_back(icon->image);
    return addIcon(icon);
}

QPixmap imageListPixmap(HIMAGELIST list, int index, int overlay)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    // Checks the index itself rather than through listWithIndex, so a bad index gives a null
    // pixmap without setting the last error here. A QPixmap needs a running Qt GUI application,
    // hence the last condition.
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()) || !ensureApplication())
        return QPixmap();
    UINT style = ILD_TRANSPARENT | (overlay >= 1 && overlay <= 15 ? INDEXTOOVERLAYMASK(overlay) : 0);
    return QPixmap::fromImage(compose(*l, index, style));
}

QIcon imageListIcon(HIMAGELIST list, int index, int overlay)
{
    // A list view asks for its pictures on every paint, several per row: each is composed once.
    std::shared_ptr<ImageListObject> l = findImageList(list);
    if (!l || index < 0 || index >= static_cast<int>(l->images.size()) || !ensureApplication())
        return QIcon();
    const int overlayPicture = overlay >= 1 && overlay <= 15 ? l->overlays[overlay] : -1;
    const bool overlayShown = overlayPicture >= 0 && overlayPicture < static_cast<int>(l->images.size());
    // QImage's cache key changes when the stored picture is replaced or altered, so the cached
    // icon needs no explicit invalidation by the functions that edit the list.
    const qint64 pictureKey = l->images[static_cast<std::size_t>(index)].cacheKey();
    const qint64 overlayKey =
        overlayShown ? l->images[static_cast<std::size_t>(overlayPicture)].cacheKey() : 0;
    // A first request creates an entry with a null icon, which the next test treats as out of
    // date.
    ImageListObject::ShownIcon& shown = l->shownIcons[{index, overlay}];
    // After picture 0 is removed, the old picture 1 answers to index 0 with another key, so the
    // icon is rebuilt. The background colour is not compared because imageListPixmap always draws
    // transparently.
    if (shown.icon.isNull() || shown.pictureKey != pictureKey || shown.overlayPicture != overlayPicture ||
        shown.overlayKey != overlayKey) {
        const QPixmap pixmap = imageListPixmap(list, index, overlay);
        shown = {pictureKey, overlayPicture, overlayKey, pixmap.isNull() ? QIcon() : QIcon(pixmap)};
    }
    return shown.icon;
}

QSize imageListIconSize(HIMAGELIST list)
{
    std::shared_ptr<ImageListObject> l = findImageList(list);
    return l ? QSize(l->cx, l->cy) : QSize();
}

int imageListCount(HIMAGELIST list)
{
    return ImageList_GetImageCount(list);
}
