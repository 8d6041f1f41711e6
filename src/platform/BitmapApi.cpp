// Bitmaps: loading, creation, device-independent transfers and the object functions.

#include "platform/BitmapApi.h"
#include "GdiObjects.h"
#include "platform/LastError.h"
#include "platform/SysColor.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

// Returned from a function with an int or BOOL result, the false becomes 0, the failure value of
// those functions.
bool fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// The colour-table changes that LR_LOADMAP3DCOLORS and LR_LOADTRANSPARENT ask for.
void mapColours(DibFormat& f, const std::uint8_t* pixels, UINT flags)
{
    // Above 8 bits the pixels hold colours instead of table indices, so there is no table to
    // change.
    if (f.bitCount > 8)
        return;
    auto sys = [](int index) {
        // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are
        // repacked.
        COLORREF c = GetSysColor(index);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    if (flags & LR_LOADMAP3DCOLORS) {
        for (QRgb& c : f.colours) {
            // qRgb() yields opaque colours; forcing the alpha of the table entry to 255 makes the
            // comparison depend on red, green and blue alone.
            QRgb plain = c | 0xFF000000u;
            if (plain == qRgb(128, 128, 128))
                c = sys(COLOR_3DSHADOW);
            else if (plain == qRgb(192, 192, 192))
                c = sys(COLOR_3DFACE);
            else if (plain == qRgb(223, 223, 223))
                c = sys(COLOR_3DLIGHT);
        }
    }
    if (flags & LR_LOADTRANSPARENT) {
        // The entry used by the pixel at (0, 0) is the key, so all pixels with that index change.
        // This comes after the 3D mapping and replaces what that put into the entry.
        int first = dibIndexAt(f, pixels, 0, 0);
        // The pixel's index may lie beyond a table that is shorter than the depth allows.
        if (first < f.colours.size())
            f.colours[first] = sys((flags & LR_LOADMAP3DCOLORS) ? COLOR_3DFACE : COLOR_WINDOW);
    }
}

// Builds a bitmap from the bytes of a BMP image, either as a DIB section that keeps the image's
// own format or as a plain image. A zero `cx` or `cy` keeps that side of the picture. Returns null
// with the last error set when the data cannot be read, the size is too large or memory runs out.
HBITMAP loadBitmapFromBytes(const std::uint8_t* data, std::size_t size, int cx, int cy, UINT flags)
{
    DibFormat f;
    const std::uint8_t* pixels = nullptr;
    if (!readBmpFile(data, size, f, pixels)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Done before the format is copied or the pixels are decoded, so that both branches below see
    // the changed table.
    mapColours(f, pixels, flags);
    // Each side is chosen on its own: cx = 16 and cy = 0 turn a 32 × 32 picture into 16 × 32.
    int width = cx > 0 ? cx : f.width;
    int height = cy > 0 ? cy : f.height;
    bool resized = width != f.width || height != f.height;
    // The product is formed in 64 bits, because two large sides such as 65536 × 65536 would
    // overflow an int before the comparison.
    if (static_cast<std::int64_t>(width) * height > kMaxDibPixels || width > kMaxDibSide ||
        height > kMaxDibSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<BitmapObject>();
    // LR_MONOCHROME wins when both flags are given: the result is then a plain image.
    if ((flags & LR_CREATEDIBSECTION) && !(flags & LR_MONOCHROME)) {
        b->dibSection = true;
        b->format = f;
        if (!resized) {
            // At its own size the picture's bytes are taken over as they are, so colour indices
            // stay the same.
            b->bits.assign(pixels, pixels + f.imageBytes());
        } else {
            // Nearest pixel, so that mask and key colours survive the stretch.
            QImage scaled = decodeDib(f, pixels, f.bitCount == 32)
                                .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            // The new size has to be in the format before the buffer is sized from it; the colour
            // table and depth stay those of the picture.
            b->format.width = width;
            b->format.height = height;
            b->bits.assign(b->format.imageBytes(), 0);
            encodeDib(scaled, b->format, b->bits.data(), 0, height);
        }
    } else {
        QImage image = decodeDib(f, pixels);
        if (resized)
            image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Qt reports a failed allocation as a null image rather than by an exception.
        if (image.isNull()) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        b->monochrome = (flags & LR_MONOCHROME) != 0;
        b->store(image);
    }
    return addBitmap(b);
}

// Reads the whole file into `out`. When it cannot be opened, `out` stays as it was and the last
// error is ERROR_FILE_NOT_FOUND, whatever the cause.
bool readFile(const char* path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(ERROR_FILE_NOT_FOUND);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Shared icons: the same module, name, size and flags give the same handle.
using SharedKey = std::tuple<HINSTANCE, std::string, int, int, UINT>;
// Guards the map below. LoadImage holds it for the look-up and again for storing, but not while an
// icon is read and decoded.
std::mutex g_sharedMutex;
std::map<SharedKey, HICON>& sharedIcons()
{
    // Allocated once and not deleted, so the map can still be used while static objects are being
    // destroyed at program end.
    static auto* icons = new std::map<SharedKey, HICON>;
    return *icons;
}

// A system icon is asked for by number and with a null module; a name or a given module means an
// ordinary resource.
bool isSystemIconId(const char* name, HINSTANCE module)
{
    if (module || !IS_INTRESOURCE(name))
        return false;
    auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    return id >= IDI_APPLICATION && id <= IDI_WINLOGO;
}

} // namespace

// Sorts out the request in steps: system icons are answered at once, shared icons from the map if
// possible, and the rest is decoded from the bytes of a file or resource. Null means failure. Only
// bitmaps and icons are supported; other types are refused.
HANDLE LoadImage(HINSTANCE module, const char* name, UINT type, int cx, int cy, UINT flags)
{
    if (!name || cx < 0 || cy < 0 || (type != IMAGE_BITMAP && type != IMAGE_ICON)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only a side given as zero gets the default: cx = 16 and cy = 0 become 16 × 32.
    if (type == IMAGE_ICON && (flags & LR_DEFAULTSIZE)) {
        cx = cx ? cx : 32;
        cy = cy ? cy : 32;
    }
    if (type == IMAGE_ICON && isSystemIconId(name, module))
        return systemIcon(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));

    // Bitmaps and pictures from files are loaded anew at each call, even with LR_SHARED set.
    const bool shared = type == IMAGE_ICON && (flags & LR_SHARED) && !(flags & LR_LOADFROMFILE);
    SharedKey key{module, ResourceName(name).toString(), cx, cy, flags & ~LR_SHARED};
    if (shared) {
        std::lock_guard lock(g_sharedMutex);
        auto it = sharedIcons().find(key);
        // The icon may have been destroyed since it was stored. A handle that findIcon no longer
        // knows is passed over, and the newly loaded icon replaces it in the map.
        if (it != sharedIcons().end() && findIcon(it->second))
            return it->second;
    }

    // Holds the bytes of a picture file until decoding is done, because `data` points into it.
    // Resource bytes are used where they lie.
    std::vector<std::uint8_t> file;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (flags & LR_LOADFROMFILE) {
        // A resource number is no path, so it is turned down before readFile could use it as a
        // pointer. readFile sets its own error; only the number case needs one here.
        if (IS_INTRESOURCE(name) || !readFile(name, file)) {
            if (IS_INTRESOURCE(name))
                SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        data = file.data();
        size = file.size();
    } else {
        ResourceData r =
            FindResourceData(module, ResourceName(name), type == IMAGE_BITMAP ? RT_BITMAP : RT_GROUP_ICON);
        if (!r)
            return nullptr; // the lookup has set the last error
        data = reinterpret_cast<const std::uint8_t*>(r.data);
        size = r.size;
    }

    if (type == IMAGE_BITMAP)
        return loadBitmapFromBytes(data, size, cx, cy, flags);
    HICON icon = loadIconFromBytes(data, size, cx, cy, flags);
    if (icon && shared) {
        // Marked before the handle enters the map, so that other threads find it there already
        // marked.
        findIcon(icon)->shared = true;
        std::lock_guard lock(g_sharedMutex);
        sharedIcons()[key] = icon;
    }
    return icon;
}

HBITMAP LoadBitmap(HINSTANCE module, const ResourceName& name)
{
    // Must live until LoadImage returns, because `n` points into it when the resource has a name.
    std::string text = name.toString();
    const char* n = name.isNumber() ? MAKEINTRESOURCE(name.id) : text.c_str();
    return static_cast<HBITMAP>(LoadImage(module, n, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIcon(HINSTANCE module, const ResourceName& name)
{
    std::string text = name.toString();
    const char* n = name.isNumber() ? MAKEINTRESOURCE(name.id) : text.c_str();
    // LR_DEFAULTSIZE turns the two zeros into 32 × 32, and LR_SHARED makes repeated calls return
    // the same handle while the icon exists.
    return static_cast<HICON>(LoadImage(module, n, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// The pixels are held in a 32-bit image even for a monochrome bitmap; the flag alone tells the two
// apart. Without `bits` the bitmap starts out black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || width > kMaxDibSide || height > kMaxDibSide ||
        static_cast<std::int64_t>(width) * height > kMaxDibPixels || planes == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool mono = planes * bitsPerPixel == 1;
    // A zero side gives a monochrome bitmap of one pixel instead of a failure. The caller's bits
    // are dropped, as they describe no pixel.
    if (width == 0 || height == 0) {
        width = height = 1;
        mono = true;
        bits = nullptr;
    }
    auto b = std::make_shared<BitmapObject>();
    b->monochrome = mono;
    b->image = QImage(width, height, QImage::Format_RGB32);
    b->image.fill(Qt::black);
    if (bits) {
        const auto* src = static_cast<const std::uint8_t*>(bits);
        // Monochrome rows are padded to 16-bit words: 17 pixels take (17 + 15) / 16 * 2 = 4 bytes.
        // Colour rows take 4 bytes a pixel and need no padding.
        const std::size_t stride =
            mono ? (static_cast<std::size_t>(width) + 15) / 16 * 2 : std::size_t(width) * 4;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = src + stride * static_cast<std::size_t>(y);
            auto* dst = reinterpret_cast<QRgb*>(b->image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, bit 7 -
                // 2 = 5. A set bit is white, a clear one black. Colour pixels are stored as blue,
                // green, red and a byte that is ignored.
                if (mono)
                    dst[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
                else
                    dst[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            }
        }
    }
    return addBitmap(b);
}

// The new bitmap follows what is selected into a memory DC: a DIB section gives another of the
// same format, a monochrome bitmap a monochrome one. In other cases the result is a 32-bit bitmap.
// An unknown DC, null included if findDc does not know it, gives null.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    std::shared_ptr<DcObject> d = findDc(dc);
    if (!d)
        return nullptr;
    // Tested before the selected bitmap is looked at, so that a zero side gives the one-pixel
    // monochrome bitmap for any kind of DC.
    if (width == 0 || height == 0)
        return CreateBitmap(0, 0, 1, 1, nullptr);
    if (d->surface == DcObject::Surface::Memory && d->bitmap) {
        if (d->bitmap->dibSection) {
            if (width < 0 || height < 0 || width > kMaxDibSide || height > kMaxDibSide ||
                static_cast<std::int64_t>(width) * height > kMaxDibPixels) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            auto b = std::make_shared<BitmapObject>();
            b->dibSection = true;
            // Copying the whole format brings the colour table, masks and line order along; only
            // the size is then replaced.
            b->format = d->bitmap->format;
            b->format.width = width;
            b->format.height = height;
            b->bits.assign(b->format.imageBytes(), 0);
            return addBitmap(b);
        }
        if (d->bitmap->monochrome)
            return CreateBitmap(width, height, 1, 1, nullptr);
    }
    return CreateBitmap(width, height, 1, 32, nullptr);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // Cleared first, so that each failure below leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    // A null DC is accepted, since the format comes from `info` alone; a DC that is given must
    // exist.
    if (dc && !findDc(dc))
        return nullptr;
    DibFormat f;
    // The bits live in the bitmap's own memory, so a file mapping in `section` is refused, as are
    // palette indices in place of colours.
    if (usage != DIB_RGB_COLORS || section || !readBitmapInfo(info, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto b = std::make_shared<BitmapObject>();
    b->dibSection = true;
    b->format = f;
    // The caller draws straight into this buffer through `*bits`. It must therefore keep its
    // address while the bitmap lives: resizing or replacing the vector would leave the caller's
    // pointer dangling.
    b->bits.assign(f.imageBytes(), 0);
    if (bits)
        *bits = b->bits.data();
    return addBitmap(b);
}

namespace {

// Where the colour table of a caller's BITMAPINFO starts.
std::uint8_t* tableOf(BITMAPINFO* info)
{
    std::uint32_t headerSize = info->bmiHeader.biSize == 12 ? 12 : info->bmiHeader.biSize;
    return reinterpret_cast<std::uint8_t*>(info) + headerSize;
}

// Fills as many entries as the depth calls for, with black where the bitmap has fewer colours, so
// that none keeps the caller's old bytes.
void writeTable(BITMAPINFO* info, const DibFormat& f)
{
    std::uint8_t* table = tableOf(info);
    for (int i = 0; i < f.tableEntries(); ++i) {
        QRgb c = i < f.colours.size() ? f.colours[i] : qRgb(0, 0, 0);
        RGBQUAD q{static_cast<BYTE>(qBlue(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qRed(c)), 0};
        std::memcpy(table + 4 * i, &q, 4);
    }
}

// The colour table a bitmap is read out with at `bitCount` bits.
QList<QRgb> tableFor(const BitmapObject& b, int bitCount)
{
    // The bitmap's own table fits only indices of its own depth; another depth gets the default
    // table.
    if (b.dibSection && b.format.bitCount == bitCount)
        return b.format.colours;
    return defaultColourTable(bitCount);
}

// The scan lines [first, last) that a request for `scanLines` lines from `startScan` covers of
// the `available` ones.
std::pair<int, int> scanRange(UINT startScan, UINT scanLines, int available)
{
    // With 12 lines available, start 5 and count 10 give [5, 12), while start 20 gives the empty
    // range [12, 12). The sum is formed in 64 bits so that a huge count cannot wrap around.
    const int first = static_cast<int>(std::min<UINT>(startScan, static_cast<UINT>(available)));
    const int last =
        static_cast<int>(std::min<std::uint64_t>(std::uint64_t{startScan} + scanLines, available));
    return {first, last};
}

// Scan line s of a DIB of the given order is this row of the bitmap (top-down).
int bitmapRowOfLine(const DibFormat& dib, int bitmapHeight, int line)
{
    return dib.topDown ? line : bitmapHeight - 1 - line;
}

} // namespace

// Works in three ways. Null `bits` with a zero bit count fills in the bitmap's own format; null
// `bits` with a format fills in the colour table and image size; both return 1. With a buffer, the
// lines are converted to the requested format and their number is returned. Zero means failure or
// that no line is in range.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage)
{
    if (!findDc(dc))
        return 0;
    std::shared_ptr<BitmapObject> b = findBitmap(bitmap);
    if (!b)
        return 0;
    if (!info || usage != DIB_RGB_COLORS || (info->bmiHeader.biSize != 12 && info->bmiHeader.biSize < 40))
        return fail(ERROR_INVALID_PARAMETER);

    if (!bits && info->bmiHeader.biBitCount == 0) {
        // The bitmap's own format; the caller's block may be only a header long, so no table.
        DibFormat own;
        own.width = b->width();
        own.height = b->height();
        own.bitCount = b->bitsPixel();
        BITMAPINFOHEADER& h = info->bmiHeader;
        h.biWidth = own.width;
        // A negative height marks top-down storage, so the caller learns the line order from its
        // sign.
        h.biHeight = b->dibSection && b->format.topDown ? -own.height : own.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(own.bitCount);
        h.biCompression = b->dibSection ? b->format.compression : BI_RGB;
        h.biSizeImage = static_cast<DWORD>(own.imageBytes());
        return 1;
    }

    DibFormat want;
    // Lines are written out uncompressed only, so run-length formats are refused as a target.
    if (!readBitmapInfo(info, want) || (want.compression != BI_RGB && want.compression != BI_BITFIELDS))
        return fail(ERROR_INVALID_PARAMETER);
    want.colours = tableFor(*b, want.bitCount);
    // Written before `bits` is looked at, so that a query without a buffer receives the table too.
    if (want.bitCount <= 8)
        writeTable(info, want);
    info->bmiHeader.biSizeImage = static_cast<DWORD>(want.imageBytes());
    if (!bits)
        return 1;

    const int bitmapHeight = b->height();
    // The requested DIB may be declared taller or shorter than the bitmap; lines exist only up to
    // the smaller height.
    const auto [first, last] = scanRange(startScan, scanLines, std::min(want.height, bitmapHeight));
    if (last <= first)
        return 0;
    // `bits` holds the lines from `first` on.
    auto* out = static_cast<std::uint8_t*>(bits);

    // Equal depth, compression, width and masks make the lines interchangeable byte for byte.
    // Height and line order may still differ, which the loop deals with.
    if (b->dibSection && b->format.bitCount == want.bitCount && b->format.compression == want.compression &&
        b->format.width == want.width &&
        std::equal(std::begin(b->format.masks), std::end(b->format.masks), std::begin(want.masks))) {
        // Same layout: copy the stored bytes, so that colour indices stay exactly as they are.
        const std::size_t stride = want.stride();
        for (int line = first; line < last; ++line) {
            int row = bitmapRowOfLine(want, bitmapHeight, line);
            int ownLine = b->format.topDown ? row : bitmapHeight - 1 - row;
            std::memcpy(out + stride * static_cast<std::size_t>(line - first),
                        b->bits.data() + stride * static_cast<std::size_t>(ownLine), stride);
        }
        return last - first;
    }

    QImage source = b->pixels();
    const int columns = std::min(want.width, source.width());
    // Has the full height of the requested DIB, since rowOfLine() counts in that height while the
    // source row is counted in the bitmap's. Only the requested lines are filled in, and only
    // those are passed on for encoding.
    QImage rows(columns, want.height,
                source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int line = first; line < last; ++line) {
        int row = bitmapRowOfLine(want, bitmapHeight, line);
        std::memcpy(rows.scanLine(want.rowOfLine(line)), source.constScanLine(row),
                    static_cast<std::size_t>(columns) * 4);
    }
    encodeDib(rows, want, out, first, last - first);
    return last - first;
}

// Decodes the caller's lines, lays them over the bitmap's present pixels and stores the result, so
// rows outside the range and columns beyond the DIB's width keep their contents. Returns the
// number of lines set, or 0. Unlike GetDIBits it accepts a null DC.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage)
{
    if (dc && !findDc(dc))
        return 0;
    std::shared_ptr<BitmapObject> b = findBitmap(bitmap);
    if (!b)
        return 0;
    DibFormat given;
    if (!bits || usage != DIB_RGB_COLORS || !readBitmapInfo(info, given))
        return fail(ERROR_INVALID_PARAMETER);
    const int bitmapHeight = b->height();
    const auto [first, last] = scanRange(startScan, scanLines, std::min(given.height, bitmapHeight));
    if (last <= first)
        return 0;
    // The caller's buffer holds lines first..last-1: decode them as a DIB of that many lines.
    DibFormat part = given;
    part.height = last - first;
    QImage lines = decodeDib(part, static_cast<const std::uint8_t*>(bits), given.bitCount == 32);
    QImage target = b->pixels();
    // The loop copies four bytes per pixel, so the target has to be in a 32-bit format. ARGB32 is
    // left alone to keep its alpha.
    if (target.format() != QImage::Format_ARGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    const int columns = std::min(target.width(), lines.width());
    for (int line = first; line < last; ++line) {
        int partRow = part.rowOfLine(line - first);
        int row = bitmapRowOfLine(given, bitmapHeight, line);
        auto* dst = reinterpret_cast<QRgb*>(target.scanLine(row));
        const auto* src = reinterpret_cast<const QRgb*>(lines.constScanLine(partRow));
        std::memcpy(dst, src, static_cast<std::size_t>(columns) * 4);
    }
    b->store(target);
    return last - first;
}

int GetObject(HBITMAP bitmap, int size, void* out)
{
    std::shared_ptr<BitmapObject> b = findBitmap(bitmap);
    if (!b)
        return 0;
    int needed = b->dibSection ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    // A null buffer asks for the size needed, which is larger for a DIB section than for other
    // bitmaps.
    if (!out)
        return needed;
    if (size < static_cast<int>(sizeof(BITMAP)))
        return fail(ERROR_INVALID_PARAMETER);
    BITMAP bm{};
    bm.bmWidth = b->width();
    bm.bmHeight = b->height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel());
    if (b->dibSection) {
        bm.bmWidthBytes = static_cast<LONG>(b->format.stride());
        // This is the live pixel memory of the section, not a copy, so writing through it changes
        // the bitmap.
        bm.bmBits = b->bits.data();
    } else {
        // Rows count in whole 16-bit words: 33 pixels at 1 bit give (33 + 15) / 16 * 2 = 6 bytes.
        bm.bmWidthBytes = (bm.bmWidth * bm.bmBitsPixel + 15) / 16 * 2;
    }
    // A caller with room for a BITMAP only gets just that part of a DIB section, and the result
    // tells which structure was written.
    if (!b->dibSection || size < static_cast<int>(sizeof(DIBSECTION))) {
        std::memcpy(out, &bm, sizeof bm);
        return static_cast<int>(sizeof bm);
    }
    DIBSECTION ds{};
    ds.dsBm = bm;
    BITMAPINFOHEADER& h = ds.dsBmih;
    h.biSize = sizeof h;
    h.biWidth = b->format.width;
    h.biHeight = b->format.topDown ? -b->format.height : b->format.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->format.bitCount);
    h.biCompression = b->format.compression;
    h.biSizeImage = static_cast<DWORD>(b->format.imageBytes());
    // Only depths up to 8 bits have a colour table to count.
    h.biClrUsed = static_cast<DWORD>(b->format.bitCount <= 8 ? b->format.colours.size() : 0);
    for (int i = 0; i < 3; ++i)
        ds.dsBitfields[i] = b->format.masks[i];
    std::memcpy(out, &ds, sizeof ds);
    return static_cast<int>(sizeof ds);
}

int GetObject(HBRUSH brush, int size, void* out)
{
    std::shared_ptr<BrushObject> b = findBrush(brush);
    if (!b)
        return 0;
    if (!out)
        return static_cast<int>(sizeof(LOGBRUSH));
    if (size < static_cast<int>(sizeof(LOGBRUSH)))
        return fail(ERROR_INVALID_PARAMETER);
    // A hollow brush is told by its style; the colour field is filled in for it as well.
    LOGBRUSH lb{b->hollow ? BS_NULL : BS_SOLID, b->currentColour(), 0};
    std::memcpy(out, &lb, sizeof lb);
    return static_cast<int>(sizeof lb);
}

// Looks up the kind of the object to choose the typed overload, which then checks size and buffer.
// Objects of other kinds are refused as invalid handles.
int GetObject(HGDIOBJ object, int size, void* out)
{
    std::shared_ptr<GdiObject> o = gdiTable().find(object);
    if (o && o->kind == GdiObject::Kind::Bitmap)
        return GetObject(fromGdi<HBITMAP>(object), size, out);
    if (o && o->kind == GdiObject::Kind::Brush)
        return GetObject(fromGdi<HBRUSH>(object), size, out);
    return fail(ERROR_INVALID_HANDLE);
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::shared_ptr<GdiObject> o = gdiTable().find(object);
    if (!o || (o->kind != GdiObject::Kind::Bitmap && o->kind != GdiObject::Kind::Brush &&
               o->kind != GdiObject::Kind::Region))
        return fail(ERROR_INVALID_HANDLE);
    // Stock objects are shared, so deleting one reports success but leaves it in place.
    if (o->stock)
        return TRUE;
    // The kind is tested before the cast, since only a region has this flag. A region that a
    // window has taken over cannot be deleted through its handle.
    if (o->kind == GdiObject::Kind::Region && static_cast<RegionObject&>(*o).ownedByWindow)
        return fail(ERROR_ACCESS_DENIED);
    // A DC that still holds the object keeps it alive until it lets go of it.
    gdiTable().remove(object);
    return TRUE;
}

// The typed overloads only convert the handle, so the rules for stock objects and owned regions
// hold for them too.
BOOL DeleteObject(HBITMAP bitmap)
{
    return DeleteObject(asGdi(bitmap));
}
BOOL DeleteObject(HBRUSH brush)
{
    return DeleteObject(asGdi(brush));
}
BOOL DeleteObject(HRGN region)
{
    return DeleteObject(asGdi(region));
}
