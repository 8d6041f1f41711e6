#pragma once
// The layout of a device-independent bitmap and the conversions between its bytes and QImage.
// Private to src/platform.
//
// Scan lines are numbered in storage order: line 0 is the bottom row of a bottom-up DIB and the top
// row of a top-down one. Every reader here checks sizes against the bytes it is given, so a broken
// picture never makes it read outside them.

#include "platform/GdiTypes.h"

#include <QImage>
#include <QList>

#include <cstddef>
#include <cstdint>

struct DibFormat
{
    int width = 0;
    int height = 0; // always positive; topDown tells the order
    bool topDown = false;
    int bitCount = 0; // 1, 4, 8, 16, 24, 32
    DWORD compression = BI_RGB;
    DWORD masks[3] = {0, 0, 0}; // red, green, blue for BI_BITFIELDS
    QList<QRgb> colours;        // the colour table (8 bits or fewer), as long as the picture gives it

    std::size_t stride() const { return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4; }
    std::size_t imageBytes() const { return stride() * static_cast<std::size_t>(height); }
    int tableEntries() const { return bitCount <= 8 ? 1 << bitCount : 0; }
    // The image row (top-down) of storage scan line `line`.
    int rowOfLine(int line) const { return topDown ? line : height - 1 - line; }
};

// Little-endian fields of DIB and icon headers, read byte by byte since the headers need not be
// aligned in the bytes that carry them.
inline std::uint32_t readU16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The largest picture accepted anywhere (width and height each, and the pixel count), so that sizes
// from a caller or a file can never overflow a buffer computation.
constexpr int kMaxDibSide = 32768;
constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 26;

// Reads a BITMAPINFOHEADER (or a later version, or a BITMAPCOREHEADER) and its colour table from
// `size` bytes; `consumed` receives the bytes of header and table. False for a header that is
// broken, cut short, compressed or of an unsupported depth; `compressed` tells the caller that the
// picture was refused for its compression.
bool readDibHeader(const std::uint8_t* data, std::size_t size, DibFormat& format, std::size_t& consumed,
                   bool* compressed = nullptr);
// The same for a caller's BITMAPINFO in memory, whose length is not known: the header says it.
bool readBitmapInfo(const BITMAPINFO* info, DibFormat& format, bool* compressed = nullptr);
// A whole BMP file; `pixels` points at its first scan line.
bool readBmpFile(const std::uint8_t* data, std::size_t size, DibFormat& format, const std::uint8_t*& pixels);

// Writes the format as a BITMAPINFOHEADER, followed by `tableEntries()` colours (the format's table
// padded with black) when `withTable`.
void writeBitmapInfo(const DibFormat& format, BITMAPINFO* info, bool withTable);

// The pixels as a top-down QImage: RGB32, or ARGB32 when `keepAlpha` and the picture has 32 bits
// (its fourth byte is the alpha). `bits` holds imageBytes() bytes.
QImage decodeDib(const DibFormat& format, const std::uint8_t* bits, bool keepAlpha = false);
// One pixel at image position (x, y) (top-down y), read or written in place; in range only.
QRgb dibPixel(const DibFormat& format, const std::uint8_t* bits, int x, int y);
void setDibPixel(const DibFormat& format, std::uint8_t* bits, int x, int y, QRgb colour);
// The colour-table index of the pixel that scan line `line` stores at column `x` (8 bits or fewer).
int dibIndexAt(const DibFormat& format, const std::uint8_t* bits, int line, int x);

// Writes scan lines [firstLine, firstLine + lines) of `image` (any format, as tall as the whole DIB;
// rows mapped by the format's order, columns beyond the image left alone) into `bits`, which holds
// those lines only, scan line firstLine first. Colours are mapped to the nearest table entry for 8
// bits or fewer.
void encodeDib(const QImage& image, const DibFormat& format, std::uint8_t* bits, int firstLine, int lines);

// The entry of `table` nearest to `colour` (squared distance in RGB; the first of equals).
int nearestColour(const QList<QRgb>& table, QRgb colour);
// The fixed colour tables that GetDIBits gives for device bitmaps.
QList<QRgb> defaultColourTable(int bitCount);
