// Icons: ICO pictures, the system icons and the icon handles.

#include "DibFormat.h"
#include "GdiObjects.h"
#include "WindowRecord.h"
#include "platform/BitmapApi.h"
#include "platform/LastError.h"

#include <QApplication>
#include <QStyle>

#include <map>
#include <mutex>

namespace {

// One decoded picture of an ICO file. The bit count is that of the stored entry, not of the image,
// and closest() uses it to choose between pictures of the same size.
struct IcoImage
{
    QImage image; // ARGB32
    int bitCount = 0;
};

// One image of an ICO file: a PNG, or a DIB of twice the height (colours, then the AND mask).
bool decodeEntry(const std::uint8_t* data, std::size_t size, IcoImage& out)
{
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature decides the decoder, and the size is tested first so that a shorter entry is
    // not read past its end. A PNG counts as 32 bits whatever its own depth.
    if (size >= 8 && std::equal(kPng, kPng + 8, data)) {
        QImage png = QImage::fromData(data, static_cast<int>(size), "PNG");
        if (png.isNull())
            return false;
        out.image = png.convertToFormat(QImage::Format_ARGB32);
        out.bitCount = 32;
        return true;
    }
    DibFormat f;
    std::size_t consumed = 0;
    if (!readDibHeader(data, size, f, consumed) || f.height < 2)
        return false;
    // The header's height covers colours and mask together, so it has to be halved before
    // imageBytes() is asked for the size of the colours alone: a 32 × 32 icon is stored with
    // height 64.
    f.height /= 2;
    // Mask rows have one bit per pixel and are padded to four bytes: a width of 48 needs 6 bytes
    // of bits and takes (48 + 31) / 32 * 4 = 8.
    const std::size_t maskStride = (static_cast<std::size_t>(f.width) + 31) / 32 * 4;
    const std::size_t maskBytes = maskStride * static_cast<std::size_t>(f.height);
    // The colours must be there in full, while a mask that is cut short is merely ignored; the
    // pixels of a picture without alpha then all stay opaque.
    if (size - consumed < f.imageBytes())
        return false;
    const std::uint8_t* colours = data + consumed;
    const std::uint8_t* mask = colours + f.imageBytes();
    bool hasMask = size - consumed - f.imageBytes() >= maskBytes;
    QImage image = decodeDib(f, colours, true);
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    // A 32-bit picture may carry nothing but zeros in its alpha bytes. Taken literally it would be
    // invisible, so one nonzero alpha is needed before the channel is believed; otherwise the mask
    // decides.
    bool anyAlpha = false;
    if (f.bitCount == 32) {
        for (int y = 0; y < image.height() && !anyAlpha; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x]) != 0) {
                    anyAlpha = true;
                    break;
                }
        }
    }
    if (!anyAlpha) {
        // Without an alpha channel the AND mask says which pixels are transparent (bit set).
        for (int line = 0; line < f.height; ++line) {
            // Mask and colours are stored in the same line order, so the mask is indexed by the
            // stored line and the image by rowOfLine().
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(f.rowOfLine(line)));
            const std::uint8_t* m = mask + maskStride * static_cast<std::size_t>(line);
            for (int x = 0; x < f.width; ++x) {
                // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 and
                // shifts it by 7 - 2 = 5.
                bool transparent = hasMask && ((m[x >> 3] >> (7 - (x & 7))) & 1);
                row[x] = transparent ? 0u : (row[x] | 0xFF000000u);
            }
        }
    }
    out.image = image;
    out.bitCount = f.bitCount;
    return true;
}

// Walks the directory, a 6-byte header followed by 16 bytes per entry, and appends what can be
// decoded in file order. A damaged entry is skipped, so the call fails only for a bad directory or
// when no picture is left.
bool decodeIco(const std::uint8_t* data, std::size_t size, std::vector<IcoImage>& images)
{
    if (!data || size < 6 || readU16(data) != 0 || readU16(data + 2) != 1)
        return false;
    std::size_t count = readU16(data + 4);
    if (count == 0 || size < 6 + 16 * count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = data + 6 + 16 * i;
        std::size_t bytes = readU32(e + 8);
        std::size_t offset = readU32(e + 12);
        // The length is compared with what remains after the offset, because the sum of the two
        // could wrap around in a 32-bit size_t.
        if (offset > size || bytes > size - offset || bytes == 0)
            continue;
        IcoImage image;
        if (decodeEntry(data + offset, bytes, image))
            images.push_back(image);
    }
    return !images.empty();
}

// The image that shows best at cx × cy: that size (the most colours first), else the smallest
// larger one, else the largest.
const IcoImage& closest(const std::vector<IcoImage>& images, int cx, int cy)
{
    // The list must not be empty, since its first picture is the starting point. With 16, 32 and
    // 48 pixel squares, a request for 24 gives 32 and a request for 64 gives 48. On a tie the
    // earlier picture stays.
    const IcoImage* exact = nullptr;
    const IcoImage* larger = nullptr;
    const IcoImage* largest = &images.front();
    for (const IcoImage& i : images) {
        QSize s = i.image.size();
        if (s == QSize(cx, cy) && (!exact || i.bitCount > exact->bitCount))
            exact = &i;
        if (s.width() >= cx && s.height() >= cy &&
            (!larger || s.width() * s.height() < larger->image.width() * larger->image.height()))
            larger = &i;
        if (s.width() * s.height() > largest->image.width() * largest->image.height())
            largest = &i;
    }
    return exact ? *exact : larger ? *larger : *largest;
}

// Registers a new icon that keeps every size in `images` and the picture for normal use in
// `image`. The shared flag makes DestroyIcon leave the handle alone.
HICON makeIcon(std::vector<QImage> images, QImage chosen, bool shared)
{
    auto icon = std::make_shared<IconObject>();
    icon->images = std::move(images);
    icon->image = std::move(chosen);
    icon->shared = shared;
    return addIcon(icon);
}

} // namespace

// With both sizes zero the first picture of the file is taken as it is. All decoded pictures are
// kept beside the chosen one, so that an image list can later pick a better size than a scaled
// copy.
HICON loadIconFromBytes(const std::uint8_t* data, std::size_t size, int cx, int cy, UINT)
{
    std::vector<IcoImage> images;
    if (!decodeIco(data, size, images)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    QImage chosen;
    if (cx == 0 && cy == 0) {
        chosen = images.front().image;
    } else {
        // A single zero takes the other side's value, so cx = 32 and cy = 0 ask for 32 × 32.
        const IcoImage& best = closest(images, cx ? cx : cy, cy ? cy : cx);
        chosen = best.image;
        QSize want(cx ? cx : cy, cy ? cy : cx);
        if (chosen.size() != want)
            chosen = chosen.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    std::vector<QImage> all;
    all.reserve(images.size());
    for (const IcoImage& i : images)
        all.push_back(i.image);
    return makeIcon(std::move(all), chosen, false);
}

HICON systemIcon(unsigned id)
{
    QStyle::StandardPixmap which;
    switch (id) {
    case IDI_HAND:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        which = QStyle::SP_MessageBoxInformation;
        break;
    case IDI_APPLICATION:
    case IDI_WINLOGO:
        which = QStyle::SP_DesktopIcon;
        break;
    default:
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The lock is held from the lookup to the insertion, so two threads cannot make two handles
    // for one id. The map is never deleted and therefore stays usable while other statics are
    // destroyed at exit.
    static std::mutex mutex;
    static auto* cache = new std::map<unsigned, HICON>;
    std::lock_guard lock(mutex);
    auto it = cache->find(id);
    if (it != cache->end())
        return it->second;
    if (!ensureApplication()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    QIcon qicon = QApplication::style()->standardIcon(which);
    // The window icon is read when the handle is first made; later calls get the cached handle.
    if (id == IDI_APPLICATION && !QApplication::windowIcon().isNull())
        qicon = QApplication::windowIcon();
    std::vector<QImage> images;
    for (int s : {16, 32, 48})
        images.push_back(qicon.pixmap(s, s).toImage().convertToFormat(QImage::Format_ARGB32));
    // The second entry is the 32 pixel one. A pixmap may come back in another size than requested,
    // hence the check.
    QImage chosen = images[1];
    if (chosen.size() != QSize(32, 32))
        chosen = chosen.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    HICON icon = makeIcon(std::move(images), chosen, true);
    cache->emplace(id, icon);
    return icon;
}

// A shared icon reports success but stays in the table, because systemIcon() goes on handing out
// the same handle.
BOOL DestroyIcon(HICON icon)
{
    std::shared_ptr<IconObject> i = findIcon(icon);
    if (!i)
        return FALSE;
    if (!i->shared)
        gdiTable().remove(asGdi(icon));
    return TRUE;
}

// The copy is never shared, even when its source is, so a copied system icon can be destroyed by
// its holder.
HICON CopyIcon(HICON icon)
{
    std::shared_ptr<IconObject> i = findIcon(icon);
    if (!i)
        return nullptr;
    return makeIcon(i->images, i->image, false);
}
