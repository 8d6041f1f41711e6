/*
 * Measures the raw bytes of a BMP or ICO file against what its headers announce. Each entry point
 * checks its own container first and then hands the bitmap header to readDib, which fills a
 * DibInfo or returns the first fault as text. From that DibInfo the entry points work out how many
 * bytes the pixels take and compare this with what the file holds. No pixel is decoded, and no
 * state outlives a call.
 */
#include "ImageValidator.h"

#include <cstring>

namespace {

// Reads little-endian without a bounds check, so the caller must have proved that at + 1 lies
// inside the data.
std::uint32_t u16(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8));
}

std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

bool supportedDepth(std::uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Rows are padded to a multiple of four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
// gives 8, and 8 * 4 gives 32 bytes.
std::uint64_t rowBytes(std::uint64_t width, std::uint64_t bits)
{
    return (width * bits + 31) / 32 * 4;
}

// The facts of a device-independent bitmap header starting at `at`, checked against `limit`.
struct DibInfo
{
    std::uint64_t headerSize = 0;
    std::int64_t width = 0;
    // Negative for a bitmap stored top row first; in an icon it counts the picture and its mask
    // together.
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint64_t paletteBytes = 0; // colour table and bit-field masks after the header
};

// Returns at the first fault, so info is complete only when the text is empty. limit is one past
// the last byte that may be read and must not exceed d.size(), because the checks here compare
// with limit alone.
std::string readDib(const std::vector<std::uint8_t>& d, std::size_t at, std::size_t limit, DibInfo& info)
{
    if (limit < at + 4) {
        return "the bitmap header is missing";
    }
    info.headerSize = u32(d, at);
    std::uint32_t planes = 0;
    std::uint32_t compression = 0;
    std::uint64_t coloursUsed = 0;
    std::uint64_t entryBytes = 4;
    // This short header has 16-bit sizes and three-byte palette entries. It has no compression or
    // colour count, so both stay 0 and the palette counts as full.
    if (info.headerSize == 12) {
        if (limit < at + 12) {
            return "the bitmap header is cut short";
        }
        info.width = u16(d, at + 4);
        info.height = static_cast<std::int16_t>(u16(d, at + 6));
        planes = u16(d, at + 8);
        info.bits = u16(d, at + 10);
        entryBytes = 3;
    } else if (info.headerSize >= 40 && info.headerSize <= 124) {
        if (limit < at + info.headerSize) {
            return "the bitmap header is cut short";
        }
        info.width = static_cast<std::int32_t>(u32(d, at + 4));
        info.height = static_cast<std::int32_t>(u32(d, at + 8));
        planes = u16(d, at + 12);
        info.bits = u16(d, at + 14);
        compression = u32(d, at + 16);
        coloursUsed = u32(d, at + 32);
    } else {
        return "unknown bitmap header size " + std::to_string(info.headerSize);
    }
    // These bounds let the callers negate the height and multiply the sizes in 64 bits without
    // overflow.
    if (info.width <= 0 || info.height == 0 || info.width > 32768 || info.height > 32768 ||
        info.height < -32768) {
        return "the picture size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
               " is not usable";
    }
    if (planes != 1) {
        return "the bitmap has " + std::to_string(planes) + " planes (1 is required)";
    }
    if (!supportedDepth(info.bits)) {
        return std::to_string(info.bits) + " bits per pixel is not supported (use 1, 4, 8, 24 or 32)";
    }
    if (compression == 3 && info.bits == 32) {
        // A longer header is taken to hold the masks itself, so nothing is added for it.
        if (info.headerSize == 40) {
            info.paletteBytes += 12; // the three colour masks follow the short header
        }
    } else if (compression == 1 || compression == 2) {
        return "run-length compressed bitmaps are not supported (save it uncompressed)";
    } else if (compression != 0) {
        return "compression " + std::to_string(compression) + " is not supported (save it uncompressed)";
    }
    if (info.bits <= 8) {
        const std::uint64_t most = 1ull << info.bits;
        // A count of 0 means the full table: 4 bits per pixel give 16 entries, or 64 bytes at four
        // bytes each.
        const std::uint64_t colours = coloursUsed == 0 ? most : coloursUsed;
        if (colours > most) {
            return "the colour table holds " + std::to_string(colours) + " entries, more than " +
                   std::to_string(most);
        }
        info.paletteBytes += colours * entryBytes;
    }
    return {};
}

} // namespace

std::string ImageValidator::checkBitmap(const std::vector<std::uint8_t>& file)
{
    // The 14-byte file header plus the smallest bitmap header, which also covers the fixed reads
    // at 2 and 10.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') {
        return "not a BMP file (it does not start with \"BM\")";
    }
    const std::uint64_t declaredSize = u32(file, 2);
    const std::uint64_t pixelOffset = u32(file, 10);
    // Only a file shorter than declared is refused; extra bytes at its end are accepted.
    if (declaredSize > file.size()) {
        return "the file is cut short (" + std::to_string(file.size()) + " of " +
               std::to_string(declaredSize) + " bytes)";
    }
    DibInfo info;
    if (std::string fault = readDib(file, 14, file.size(), info); !fault.empty()) {
        return fault;
    }
    // A gap after the palette is allowed, an overlap is not: a 40-byte header with 24 bits needs
    // an offset of at least 54. The upper bound keeps the subtraction below from wrapping.
    if (pixelOffset < 14 + info.headerSize + info.paletteBytes || pixelOffset > file.size()) {
        return "the pixel data offset " + std::to_string(pixelOffset) + " does not fit the file";
    }
    const std::uint64_t height = static_cast<std::uint64_t>(info.height < 0 ? -info.height : info.height);
    const std::uint64_t pixelBytes = rowBytes(static_cast<std::uint64_t>(info.width), info.bits) * height;
    if (pixelBytes > file.size() - pixelOffset) {
        return "the pixel data is cut short (" + std::to_string(file.size() - pixelOffset) + " of " +
               std::to_string(pixelBytes) + " bytes)";
    }
    return {};
}

std::string ImageValidator::checkIcon(const std::vector<std::uint8_t>& file)
{
    if (file.size() < 6 || u16(file, 0) != 0 || (u16(file, 2) != 1 && u16(file, 2) != 2)) {
        return "not an ICO file (no icon directory at its start)";
    }
    if (u16(file, 2) == 2) {
        return "this is a cursor file, not an icon";
    }
    const std::uint64_t count = u16(file, 4);
    if (count == 0) {
        return "the icon holds no images";
    }
    // Checked before the loop, so that each 16-byte entry read there lies inside the file.
    const std::uint64_t directoryEnd = 6 + 16 * count;
    if (directoryEnd > file.size()) {
        return "the icon directory is cut short";
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t entry = static_cast<std::size_t>(6 + 16 * i);
        // One byte cannot hold 256, so the directory writes it as 0.
        const std::uint64_t width = file[entry] == 0 ? 256 : file[entry];
        const std::uint64_t height = file[entry + 1] == 0 ? 256 : file[entry + 1];
        const std::uint64_t bytes = u32(file, entry + 8);
        const std::uint64_t offset = u32(file, entry + 12);
        const std::string which = "icon image " + std::to_string(i + 1) + ": ";
        // The offset is compared with the file size before it is subtracted, since the unsigned
        // difference would otherwise wrap.
        if (bytes == 0 || offset < directoryEnd || offset > file.size() || bytes > file.size() - offset) {
            return which + "its data lies outside the file";
        }
        static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // A PNG is recognised by its signature alone; its size is not compared with the directory.
        if (bytes >= 8 && std::memcmp(file.data() + offset, kPng, 8) == 0) {
            continue;
        }
        DibInfo info;
        const std::size_t start = static_cast<std::size_t>(offset);
        // The limit is the end of this image, not of the file, so a header cannot run into the
        // next image.
        if (std::string fault = readDib(file, start, static_cast<std::size_t>(offset + bytes), info);
            !fault.empty()) {
            return which + fault;
        }
        if (info.headerSize < 40) {
            return which + "the image needs a BITMAPINFOHEADER";
        }
        // A 32 x 32 entry needs a bitmap of 32 x 64. The expected height is positive, so a
        // top-down bitmap is refused too.
        if (static_cast<std::uint64_t>(info.width) != width ||
            info.height != static_cast<std::int64_t>(2 * height)) {
            return which + "the bitmap is " + std::to_string(info.width) + " x " +
                   std::to_string(info.height) + " but the directory says " + std::to_string(width) + " x " +
                   std::to_string(height) + " (an icon bitmap is twice as high, for its mask)";
        }
        // A 32 x 32 image with 4 bits and a full palette needs 40 + 64 + 16 * 32 + 4 * 32 = 744
        // bytes, the last term being the one-bit mask.
        const std::uint64_t needed = info.headerSize + info.paletteBytes +
                                     rowBytes(width, info.bits) * height + rowBytes(width, 1) * height;
        if (needed > bytes) {
            return which + "the image data is cut short (" + std::to_string(bytes) + " of " +
                   std::to_string(needed) + " bytes)";
        }
    }
    return {};
}
