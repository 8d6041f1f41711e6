/*
 * Reads, writes and converts device-independent bitmaps. readDibHeader turns raw header bytes into
 * a checked DibFormat, and readBitmapInfo and readBmpFile wrap it for a block in memory and for a
 * whole file. The pixel functions take such a format together with a separate pointer to the bits:
 * decodeDib makes a QImage, encodeDib goes the other way, and the single-pixel functions reuse
 * both for depths above 8. They do not check the size of the bits, so the caller must supply rows
 * as long as the format's stride. A "line" counts rows in memory order, a "row" counts them from
 * the top of the picture.
 */
#include "DibFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace {

// One colour channel of a bit-field pixel, scaled to 8 bits.
int channel(std::uint32_t value, std::uint32_t mask)
{
    // A channel without a mask reads as 0, and countr_zero would give a shift of 32 for it, which
    // is undefined.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    std::uint32_t bits = (value & mask) >> shift;
    int width = std::popcount(mask >> shift);
    // Wide channels keep their top 8 bits.
    if (width >= 8)
        return static_cast<int>(bits >> (width - 8));
    // Narrow channels are stretched so that the largest value becomes 255. Under mask 0x7C00 the
    // shift is 10 and the width 5, so pixel 0x4000 gives 16 * 255 / 31 = 131.
    return static_cast<int>(bits * 255u / ((1u << width) - 1u));
}

// The reverse: an 8-bit channel value placed under the mask.
std::uint32_t place(int value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask >> shift);
    // Adding 127 rounds to the nearest step, so a value that channel() has widened comes back
    // unchanged: 131 under a 5-bit mask gives (131 * 31 + 127) / 255 = 16 again.
    std::uint32_t bits = width >= 8
                             ? static_cast<std::uint32_t>(value) << (width - 8)
                             : (static_cast<std::uint32_t>(value) * ((1u << width) - 1u) + 127u) / 255u;
    return (bits << shift) & mask;
}

bool supportedDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

bool readDibHeader(const std::uint8_t* data, std::size_t size, DibFormat& format, std::size_t& consumed,
                   bool* compressed)
{
    // Set before the first return, so the caller can read it after any failure.
    if (compressed)
        *compressed = false;
    // The first four bytes hold the header's own length, which decides how the rest is laid out.
    if (!data || size < 4)
        return false;
    DibFormat f;
    std::uint32_t headerSize = readU32(data);
    std::uint32_t planes = 0;
    std::uint32_t used = 0;
    std::size_t entryBytes = 4;
    std::int64_t height = 0;
    if (headerSize == 12) {
        if (size < 12)
            return false;
        // The 12-byte header has 16-bit sizes, no compression field and no count of colours, and
        // its table entries take three bytes instead of four.
        f.width = static_cast<int>(readU16(data + 4));
        height = static_cast<std::int16_t>(readU16(data + 6));
        planes = readU16(data + 8);
        f.bitCount = static_cast<int>(readU16(data + 10));
        entryBytes = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (size < headerSize)
            return false;
        f.width = static_cast<std::int32_t>(readU32(data + 4));
        height = static_cast<std::int32_t>(readU32(data + 8));
        planes = readU16(data + 12);
        f.bitCount = static_cast<int>(readU16(data + 14));
        f.compression = readU32(data + 16);
        used = readU32(data + 32);
    } else {
        return false;
    }
    if (planes != 1 || !supportedDepth(f.bitCount))
        return false;
    // Zero or oversized sides are refused before the height is negated or anything is multiplied.
    if (f.width <= 0 || f.width > kMaxDibSide || height == 0 || height > kMaxDibSide || height < -kMaxDibSide)
        return false;
    // A negative height means that the first line in memory is the top of the picture; from here
    // on the height is positive and the direction is a flag.
    f.topDown = height < 0;
    f.height = static_cast<int>(height < 0 ? -height : height);
    // Multiplied in 64 bits, because two sides that are each allowed may have a product beyond an
    // int.
    if (static_cast<std::int64_t>(f.width) * f.height > kMaxDibPixels)
        return false;

    std::size_t at = headerSize;
    if (f.compression == BI_BITFIELDS && (f.bitCount == 16 || f.bitCount == 32)) {
        // The plain header is followed by its three masks; the later ones (52 bytes and more) hold
        // them. A header of any length in between has its masks nowhere.
        const std::uint8_t* masks = data + 40;
        // Both layouts have the masks at offset 40. After a plain 40-byte header they are extra
        // bytes, so the colour table moves to 52.
        if (headerSize < 52) {
            if (headerSize != 40 || size < 52)
                return false;
            at = 52;
        }
        f.masks[0] = readU32(masks);
        f.masks[1] = readU32(masks + 4);
        f.masks[2] = readU32(masks + 8);
    } else if (f.compression == BI_RGB) {
        if (f.bitCount == 16) {
            // Without masks of its own a 16-bit pixel has five bits for each colour, with the top
            // bit unused.
            f.masks[0] = 0x7C00;
            f.masks[1] = 0x03E0;
            f.masks[2] = 0x001F;
        } else if (f.bitCount == 32) {
            f.masks[0] = 0xFF0000;
            f.masks[1] = 0x00FF00;
            f.masks[2] = 0x0000FF;
        }
    } else {
        // Tells a picture in a known compressed form from a damaged header. Both return false, but
        // the caller may have another way to read the first.
        if (compressed)
            *compressed = f.compression == BI_RLE8 || f.compression == BI_RLE4 || f.compression == BI_JPEG ||
                          f.compression == BI_PNG;
        return false;
    }

    std::uint32_t entries = 0;
    if (f.bitCount <= 8) {
        std::uint32_t most = 1u << f.bitCount;
        // A count of 0 stands for a full table: 16 entries at 4 bits. A shorter table is accepted,
        // a longer one is not.
        entries = used == 0 ? most : used;
        if (entries > most)
            return false;
    } else if (used > 256) {
        return false; // an optional table of suggested colours; more than 256 is nonsense
    } else {
        entries = used;
    }
    // The order matters: size is compared with at first, as the unsigned subtraction would wrap.
    // Dividing the room that is left avoids a product that could overflow.
    if (size < at || (size - at) / entryBytes < entries)
        return false;
    if (f.bitCount <= 8) {
        f.colours.reserve(static_cast<qsizetype>(entries));
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = data + at + i * entryBytes;
            // Entries are stored as blue, green, red, with an unused fourth byte in the longer
            // form.
            f.colours.push_back(qRgb(e[2], e[1], e[0]));
        }
    }
    // Covers header, masks and table, including a table of suggested colours that was skipped: a
    // plain 4-bit header with a full table gives 40 + 16 * 4 = 104. Both outputs are written only
    // on success.
    consumed = at + entries * entryBytes;
    format = std::move(f);
    return true;
}

bool readBitmapInfo(const BITMAPINFO* info, DibFormat& format, bool* compressed)
{
    if (!info)
        return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(info);
    std::uint32_t headerSize = info->bmiHeader.biSize;
    // The length is checked before it goes into the size below, which is an upper limit; reading
    // stops at the masks and entries that the header declares.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124))
        return false;
    // The caller's block is as long as its header says; the largest table it can hold follows.
    std::size_t consumed = 0;
    return readDibHeader(data, headerSize + 12 + 256 * 4, format, consumed, compressed);
}

bool readBmpFile(const std::uint8_t* data, std::size_t size, DibFormat& format, const std::uint8_t*& pixels)
{
    // 14 bytes of file header and the shortest bitmap header must be there before any field is
    // read.
    if (!data || size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    std::size_t offset = readU32(data + 10);
    std::size_t consumed = 0;
    DibFormat f;
    if (!readDibHeader(data + 14, size - 14, f, consumed))
        return false;
    // The pixels may not begin inside the headers or the table, and a gap after them is fine. An
    // 8-bit file with a full table can start its pixels at 14 + 40 + 1024 = 1078 at the earliest.
    // Checking offset against size first keeps the subtraction from wrapping.
    if (offset < 14 + consumed || offset > size || size - offset < f.imageBytes())
        return false;
    // Points into the caller's buffer, which must outlive its use.
    pixels = data + offset;
    format = std::move(f);
    return true;
}

void writeBitmapInfo(const DibFormat& format, BITMAPINFO* info, bool withTable)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = format.width;
    // The direction goes back into the sign, the reverse of what readDibHeader does.
    h.biHeight = format.topDown ? -format.height : format.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(format.bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(format.imageBytes());
    std::memcpy(&info->bmiHeader, &h, sizeof h);
    if (!withTable)
        return;
    // The caller must have room for four bytes per table entry behind the header.
    auto* table = reinterpret_cast<std::uint8_t*>(info) + sizeof(BITMAPINFOHEADER);
    for (int i = 0; i < format.tableEntries(); ++i) {
        // The table is written at full length; entries that the picture does not define are black,
        // as decodeDib shows them.
        QRgb c = i < format.colours.size() ? format.colours[i] : qRgb(0, 0, 0);
        RGBQUAD q{static_cast<BYTE>(qBlue(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qRed(c)), 0};
        std::memcpy(table + 4 * i, &q, 4);
    }
}

int dibIndexAt(const DibFormat& format, const std::uint8_t* bits, int line, int x)
{
    // Neither line nor x is checked, so the caller must keep both inside the picture.
    const std::uint8_t* row = bits + static_cast<std::size_t>(line) * format.stride();
    switch (format.bitCount) {
    case 1:
        // The leftmost pixel is the highest bit. For x = 10 this is byte 1, shifted right by 7 - 2
        // = 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        // Two pixels share a byte, the even x in the upper half.
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
        return row[x];
    default:
        return 0;
    }
}

QImage decodeDib(const DibFormat& format, const std::uint8_t* bits, bool keepAlpha)
{
    // Of the supported depths only 32 bits has a spare byte for alpha; for the others keepAlpha
    // has no effect.
    bool alpha = keepAlpha && format.bitCount == 32;
    QImage image(format.width, format.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // QImage is null when its memory cannot be had, and scanLine must not be used on it.
    if (image.isNull())
        return image;
    const std::size_t stride = format.stride();
    // Every index a pixel can hold has a colour: those past the picture's table are black.
    std::array<QRgb, 256> palette;
    palette.fill(qRgb(0, 0, 0));
    if (format.bitCount <= 8)
        std::copy_n(format.colours.begin(), std::min<qsizetype>(format.colours.size(), format.tableEntries()),
                    palette.begin());
    for (int line = 0; line < format.height; ++line) {
        const std::uint8_t* src = bits + static_cast<std::size_t>(line) * stride;
        // rowOfLine turns the memory order into rows from the top, so bottom-up pictures come out
        // upright.
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(format.rowOfLine(line)));
        switch (format.bitCount) {
        case 1:
            for (int x = 0; x < format.width; ++x)
                dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < format.width; ++x)
                dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
            break;
        case 8:
            for (int x = 0; x < format.width; ++x)
                dst[x] = palette[src[x]];
            break;
        case 16:
            for (int x = 0; x < format.width; ++x) {
                std::uint32_t v = readU16(src + 2 * x);
                dst[x] = qRgb(channel(v, format.masks[0]), channel(v, format.masks[1]),
                              channel(v, format.masks[2]));
            }
            break;
        case 24:
            for (int x = 0; x < format.width; ++x)
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 32:
            if (format.compression == BI_BITFIELDS) {
                for (int x = 0; x < format.width; ++x) {
                    std::uint32_t v = readU32(src + 4 * x);
                    // Alpha is taken from the top byte, as DibFormat's masks are used for the
                    // three colours alone.
                    int a = alpha ? static_cast<int>(v >> 24) : 255;
                    dst[x] = qRgba(channel(v, format.masks[0]), channel(v, format.masks[1]),
                                   channel(v, format.masks[2]), a);
                }
            } else if (alpha && std::endian::native == std::endian::little) {
                // Blue, green, red, alpha in memory: a QRgb as it is.
                std::memcpy(dst, src, static_cast<std::size_t>(format.width) * 4);
            } else {
                // The top byte of a picture without alpha may hold anything, so it is forced to
                // opaque.
                const std::uint32_t opaque = alpha ? 0 : 0xFF000000u;
                for (int x = 0; x < format.width; ++x)
                    dst[x] = readU32(src + 4 * x) | opaque;
            }
            break;
        }
    }
    return image;
}

// Compares squared distances over red, green and blue and ignores alpha. The first of equally near
// entries wins, and an empty table gives 0.
int nearestColour(const QList<QRgb>& table, QRgb colour)
{
    int best = 0;
    // -1 means that nothing has been compared yet, as a real distance cannot be negative.
    long bestDistance = -1;
    for (int i = 0; i < table.size(); ++i) {
        long dr = qRed(table[i]) - qRed(colour);
        long dg = qGreen(table[i]) - qGreen(colour);
        long db = qBlue(table[i]) - qBlue(colour);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

void encodeDib(const QImage& source, const DibFormat& format, std::uint8_t* bits, int firstLine, int lines)
{
    // The loop below reads each pixel as a 32-bit QRgb, so any other format is converted first,
    // keeping alpha if the source has it.
    QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const bool alpha = image.format() == QImage::Format_ARGB32;
    const std::size_t stride = format.stride();
    // A source narrower than the format leaves the remaining columns of the target as they were.
    const int columns = std::min(format.width, image.width());
    // Pictures use few colours; remembering each colour's entry keeps the table search rare.
    std::unordered_map<QRgb, int> entries;
    auto indexOf = [&](QRgb c) {
        // Table colours have no alpha, so it is set to opaque here; otherwise one colour with
        // different alphas would be searched for and remembered several times.
        c |= 0xFF000000u;
        auto it = entries.find(c);
        if (it != entries.end())
            return it->second;
        int i = nearestColour(format.colours, c);
        entries.emplace(c, i);
        return i;
    };
    if (firstLine < 0)
        return;
    int end = std::min(format.height, firstLine + lines);
    for (int line = firstLine; line < end; ++line) {
        int row = format.rowOfLine(line);
        // A format taller than the source has lines with nothing to copy; their bits stay
        // unchanged.
        if (row >= image.height())
            continue;
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        std::uint8_t* dst = bits + static_cast<std::size_t>(line - firstLine) * stride;
        for (int x = 0; x < columns; ++x) {
            QRgb c = src[x];
            switch (format.bitCount) {
            case 1: {
                // For x = 10 this is 0x80 >> 2 = 0x20 in byte 1. The other seven bits belong to
                // neighbours and are kept.
                std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
                if (indexOf(c))
                    dst[x >> 3] |= bit;
                else
                    dst[x >> 3] &= static_cast<std::uint8_t>(~bit);
                break;
            }
            case 4: {
                auto i = static_cast<std::uint8_t>(indexOf(c) & 0xF);
                std::uint8_t& b = dst[x >> 1];
                // Replaces one half of the byte: with index 5, 0x3A becomes 0x35 for an odd x and
                // 0x5A for an even one.
                b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | i)
                            : static_cast<std::uint8_t>((b & 0x0F) | (i << 4));
                break;
            }
            case 8:
                dst[x] = static_cast<std::uint8_t>(indexOf(c));
                break;
            case 16: {
                std::uint32_t v = place(qRed(c), format.masks[0]) | place(qGreen(c), format.masks[1]) |
                                  place(qBlue(c), format.masks[2]);
                // The low byte comes first, whatever the byte order of the machine.
                dst[2 * x] = static_cast<std::uint8_t>(v);
                dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            case 24:
                dst[3 * x] = static_cast<std::uint8_t>(qBlue(c));
                dst[3 * x + 1] = static_cast<std::uint8_t>(qGreen(c));
                dst[3 * x + 2] = static_cast<std::uint8_t>(qRed(c));
                break;
            case 32: {
                std::uint32_t v;
                if (format.compression == BI_BITFIELDS)
                    v = place(qRed(c), format.masks[0]) | place(qGreen(c), format.masks[1]) |
                        place(qBlue(c), format.masks[2]);
                else
                    v = (static_cast<std::uint32_t>(qRed(c)) << 16) |
                        (static_cast<std::uint32_t>(qGreen(c)) << 8) | static_cast<std::uint32_t>(qBlue(c));
                // A source without alpha adds nothing here, so in a BI_RGB picture the top byte
                // stays 0.
                if (alpha)
                    v |= static_cast<std::uint32_t>(qAlpha(c)) << 24;
                std::memcpy(dst + 4 * x, &v, 4);
                break;
            }
            }
        }
    }
}

QList<QRgb> defaultColourTable(int bitCount)
{
    QList<QRgb> table;
    if (bitCount == 1) {
        table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (bitCount == 4) {
        table = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                 qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                 qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                 qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    } else if (bitCount == 8) {
        // Six steps of 51 for each colour give 216 entries, and the 40 greys after them fill the
        // table to 256.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back(qRgb(r * 51, g * 51, b * 51));
        for (int i = 1; i <= 40; ++i) {
            // Dividing by 41 keeps the greys off black and white, which the cube already has: they
            // run from 6 for i = 1 to 248 for i = 40.
            int v = i * 255 / 41;
            table.push_back(qRgb(v, v, v));
        }
    }
    // Depths above 8 bits get an empty table.
    return table;
}

QRgb dibPixel(const DibFormat& format, const std::uint8_t* bits, int x, int y)
{
    // y counts from the top. In a bottom-up picture 10 rows high, y = 0 is the last line in
    // memory, 9.
    int line = format.topDown ? y : format.height - 1 - y;
    if (format.bitCount <= 8) {
        int i = dibIndexAt(format, bits, line, x);
        // An index beyond the table is black here too, so this agrees with decodeDib.
        return i < format.colours.size() ? format.colours[i] : qRgb(0, 0, 0);
    }
    DibFormat one = format;
    one.width = 1;
    one.height = 1;
    one.topDown = true;
    const std::uint8_t* p =
        bits + static_cast<std::size_t>(line) * format.stride() + x * (format.bitCount / 8);
    return decodeDib(one, p).pixel(0, 0);
}

void setDibPixel(const DibFormat& format, std::uint8_t* bits, int x, int y, QRgb colour)
{
    int line = format.topDown ? y : format.height - 1 - y;
    std::uint8_t* row = bits + static_cast<std::size_t>(line) * format.stride();
    if (format.bitCount <= 8) {
        // The picture's table is fixed, so the colour stored is the nearest entry, which may
        // differ from the one asked for.
        auto i = static_cast<std::uint8_t>(nearestColour(format.colours, colour | 0xFF000000u));
        if (format.bitCount == 8) {
            row[x] = i;
        } else if (format.bitCount == 4) {
            std::uint8_t& b = row[x >> 1];
            // Pixels below 8 bits share their byte, so only this pixel's bits are replaced.
            b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (i & 0xF))
                        : static_cast<std::uint8_t>((b & 0x0F) | ((i & 0xF) << 4));
        } else {
            auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = i ? static_cast<std::uint8_t>(row[x >> 3] | bit)
                            : static_cast<std::uint8_t>(row[x >> 3] & ~bit);
        }
        return;
    }
    DibFormat one = format;
    one.width = 1;
    one.height = 1;
    one.topDown = true;
    // An RGB32 image has no alpha, so the alpha of colour is not written to the picture.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, colour | 0xFF000000u);
    encodeDib(pixel, one, row + x * (format.bitCount / 8), 0, 1);
}
