// Bitmaps: BMP resources in every depth as device bitmaps and as DIB sections, the colour-table
// flags of LoadImage, GetDIBits and SetDIBits in the layouts callers ask for, and broken input.

#include "gdi_test_support.h"

#include <QPalette>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

using namespace gditest;

namespace {

// Loads BMP pictures from resources and files and compares what GetDIBits, GetObject and the
// pixels themselves report with a rule that computes the colour of each pixel. allPictures() holds
// those rules; most tests load a picture by its id, read it back as a QImage or as raw scan lines,
// and check it against the rule. Later tests write into DIB sections, remap colour tables, scale,
// and feed in broken files and dead handles. Row order is the recurring theme: a positive height
// means the bottom row is stored first, a negative one the top row. The environment object
// registered here is handed to googletest, which owns it and sets it up before the first test.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

struct Picture
{
    // Resource number passed to loadBitmap(); it also labels failures.
    unsigned id;
    int width;
    int height;
    // Depth stored in the resource. A DIB section must report this depth, while a device bitmap
    // reports 32 whatever is stored.
    int bits;
    // Expected colour at x, y with y counted from the top row, however the resource orders its
    // lines.
    std::function<QRgb(int, int)> pixel;
};

// The pictures of gdi.krc and the colour of each pixel (see make_gdi_images.py).
const std::vector<Picture>& allPictures()
{
    // The position of an entry matters as well as its id: the file test takes element 5, picture
    // 124, as the rule for d24.bmp. New pictures therefore belong after it, or that index has to
    // change too.
    static const std::vector<Picture> pictures = {
        {101, 10, 3, 1, [](int x, int y) { return (x + y) & 1 ? rgb(200, 100, 50) : rgb(10, 20, 30); }},
        {104, 5, 3, 4, [](int x, int y) { return pal4((x + 2 * y) % 16); }},
        {108, 7, 4, 8, [](int x, int y) { return pal8((x * 16 + y) % 256); }},
        {109, 4, 2, 8, [](int x, int y) { return pal8((x + y) % 3); }},
        {110, 3, 2, 8, [](int x, int y) { return pal8(x + 3 * y); }},
        {124, 6, 5, 24, [](int x, int y) { return rgb(x * 40, y * 60, 200); }},
        {125, 6, 5, 24, [](int x, int y) { return rgb(x * 40, y * 60, 200); }},
        {132, 4, 4, 32, [](int x, int y) { return rgb(x * 60, y * 60, 100); }},
    };
    return pictures;
}

// Compares the whole bitmap with the picture's rule. The size is asserted first, so the loops stay
// inside the image. A failed ASSERT leaves this helper but not the calling test, which goes on
// with its next check.
void expectPixels(HBITMAP b, const Picture& p)
{
    QImage image = pixelsOf(b);
    ASSERT_EQ(image.size(), QSize(p.width, p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            ASSERT_EQ(image.pixel(x, y), p.pixel(x, y)) << "picture " << p.id << " at " << x << ", " << y;
}

TEST(GdiBitmaps, EveryDepthLoadsAsDeviceBitmapAndAsDibSectionWithItsOwnDepth)
{
    ASSERT_NE(pictures(), nullptr) << "kivgditest.so must be beside the test program";
    for (const Picture& p : allPictures()) {
        SCOPED_TRACE(p.id);
        HBITMAP device = loadBitmap(p.id);
        ASSERT_NE(device, nullptr);
        BITMAP bm = objectOf(device);
        EXPECT_EQ(bm.bmWidth, p.width);
        EXPECT_EQ(bm.bmHeight, p.height);
        // A device bitmap takes the depth of the screen, not of the file, and gives no pointer to
        // its bits; the 1-bit picture 101 also reports 32 here.
        EXPECT_EQ(bm.bmBitsPixel, 32);
        EXPECT_EQ(bm.bmBits, nullptr);
        expectPixels(device, p);

        HBITMAP dib = loadBitmap(p.id, LR_CREATEDIBSECTION);
        ASSERT_NE(dib, nullptr);
        bm = objectOf(dib);
        EXPECT_EQ(bm.bmBitsPixel, p.bits);
        // Lines are padded to a multiple of 4 bytes: picture 124 needs 6 * 3 = 18 bytes per line
        // and so reports 20, picture 101 needs 10 bits and reports 4.
        EXPECT_EQ(bm.bmWidthBytes, static_cast<LONG>(strideOf(p.width, p.bits)));
        EXPECT_NE(bm.bmBits, nullptr);
        expectPixels(dib, p);

        DIBSECTION ds{};
        // With a buffer of this size GetObject fills the full DIBSECTION, whose header tells the
        // row order; a plain BITMAP cannot.
        ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
        EXPECT_EQ(ds.dsBmih.biBitCount, p.bits);
        // Pictures 125 and 132 are stored top-down, so their header keeps a negative height.
        // Pictures 124 and 125 share one pixel rule, which shows that row order changes the
        // storage and not the picture.
        EXPECT_EQ(ds.dsBmih.biHeight, p.id == 125 || p.id == 132 ? -p.height : p.height);
        EXPECT_TRUE(DeleteObject(device));
        EXPECT_TRUE(DeleteObject(dib));
    }
}

TEST(GdiBitmaps, DibSectionKeepsItsColourTableAndIndices)
{
    HBITMAP b = loadBitmap(104, LR_CREATEDIBSECTION);
    HDC screen = GetDC(nullptr);
    Info info = Info::of(5, 3, 4);
    // The filler 0xEE reads as index 14 in both halves of a byte. The largest index in this
    // picture is 4 + 2 * 2 = 8, so a byte left unwritten cannot pass for a right one.
    std::vector<std::uint8_t> bits(strideOf(5, 4) * 3, 0xEE);
    // Asking for the section's own 4 bits avoids a conversion, so the indices and the table should
    // come back as stored. The result is the number of lines copied.
    ASSERT_EQ(GetDIBits(screen, b, 0, 3, bits.data(), info.get(), DIB_RGB_COLORS), 3);
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD& q = info.colours[i];
        EXPECT_EQ(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue), pal4(i)) << i;
    }
    // Bottom-up: scan line 0 is the bottom row (y = 2); each byte holds two pixels.
    for (int line = 0; line < 3; ++line) {
        int y = 2 - line;
        for (int x = 0; x < 5; ++x) {
            std::uint8_t byte = bits[strideOf(5, 4) * static_cast<std::size_t>(line) + x / 2];
            int index = x % 2 ? byte & 0xF : byte >> 4;
            EXPECT_EQ(index, (x + 2 * y) % 16) << x << ", " << y;
        }
    }

    // A short table (3 entries) is given out full length, padded with black.
    HBITMAP shortTable = loadBitmap(109, LR_CREATEDIBSECTION);
    Info info8 = Info::of(4, 2, 8);
    // Filled with a value that is not black, so that the black entries checked below must have
    // been written by the call.
    std::memset(info8.colours, 0x77, sizeof info8.colours);
    std::vector<std::uint8_t> bits8(strideOf(4, 8) * 2);
    ASSERT_EQ(GetDIBits(screen, shortTable, 0, 2, bits8.data(), info8.get(), DIB_RGB_COLORS), 2);
    // Entry 2 is the last real one, entry 3 the first of the padding and entry 255 the end of the
    // table.
    EXPECT_EQ(qRgb(info8.colours[2].rgbRed, info8.colours[2].rgbGreen, info8.colours[2].rgbBlue), pal8(2));
    EXPECT_EQ(info8.colours[3].rgbRed | info8.colours[3].rgbGreen | info8.colours[3].rgbBlue, 0);
    EXPECT_EQ(info8.colours[255].rgbBlue, 0);
    ReleaseDC(nullptr, screen);
    DeleteObject(b);
    DeleteObject(shortTable);
}

// The conversion that a picture of the main window goes through: at most 8 bits keep their
// depth and table, more become 24 bits.
TEST(GdiBitmaps, GetDIBitsConvertsByDepth)
{
    HDC screen = GetDC(nullptr);
    struct Case
    {
        // Must be an id from allPictures(), because the search further down dereferences its
        // result.
        unsigned id;
        // Depth requested from GetDIBits. It equals the stored depth except for picture 132, which
        // goes from 32 to 24 bits.
        int askBits;
        // Upper bound for the indices found in the pixels; 0 where the output has no colour table.
        int tableEntries;
    };
    for (Case c :
         {Case{101, 1, 2}, Case{104, 4, 16}, Case{108, 8, 256}, Case{132, 24, 0}, Case{124, 24, 0}}) {
        SCOPED_TRACE(c.id);
        HBITMAP b = loadBitmap(c.id, LR_CREATEDIBSECTION);
        BITMAP bm = objectOf(b);
        // The positive height asks for bottom-up output. Picture 132 is stored top-down, so its
        // lines have to be turned round on the way.
        Info info = Info::of(bm.bmWidth, bm.bmHeight, c.askBits);
        std::vector<std::uint8_t> bits(strideOf(bm.bmWidth, c.askBits) *
                                       static_cast<std::size_t>(bm.bmHeight));
        ASSERT_EQ(
            GetDIBits(screen, b, 0, static_cast<UINT>(bm.bmHeight), bits.data(), info.get(), DIB_RGB_COLORS),
            bm.bmHeight);
        // Decode what came out and compare it with the picture's rule.
        const Picture& p = *std::find_if(allPictures().begin(), allPictures().end(),
                                         [&](const Picture& q) { return q.id == c.id; });
        for (int line = 0; line < bm.bmHeight; ++line) {
            const std::uint8_t* row =
                bits.data() + strideOf(bm.bmWidth, c.askBits) * static_cast<std::size_t>(line);
            int y = bm.bmHeight - 1 - line;
            for (int x = 0; x < bm.bmWidth; ++x) {
                QRgb got;
                if (c.askBits == 24) {
                    // A 24-bit pixel is stored as blue, green, red, hence the reversed offsets.
                    got = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                } else {
                    // Unpacks one index. With 1 bit per pixel the leftmost pixel is the highest
                    // bit: x = 9 is in byte 1, shifted right by 7 - 1 = 6. With 4 bits the even x
                    // is in the high half.
                    int index = c.askBits == 8   ? row[x]
                                : c.askBits == 4 ? (x % 2 ? row[x / 2] & 0xF : row[x / 2] >> 4)
                                                 : (row[x / 8] >> (7 - x % 8)) & 1;
                    ASSERT_LT(index, c.tableEntries);
                    const RGBQUAD& q = info.colours[index];
                    got = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
                }
                ASSERT_EQ(got, p.pixel(x, y)) << x << ", " << y;
            }
        }
        DeleteObject(b);
    }
    ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, GetDIBitsTopDownNarrowerAndPartial)
{
    // The window-region read: the top-down 24-bit DIB of the width rounded down to 4.
    HBITMAP b = loadBitmap(177);
    HDC screen = GetDC(nullptr);
    // The bitmap is 10 pixels wide, which rounds down to 8. The negative height asks for the top
    // row first.
    Info info = Info::of(8, -6, 24);
    const std::size_t stride = strideOf(8, 24);
    // The 16 extra bytes are a guard behind the six lines. A line is 8 * 3 = 24 bytes, already a
    // multiple of 4, so there is no padding between lines.
    std::vector<std::uint8_t> bits(stride * 6 + 16, 0xAB);
    ASSERT_EQ(GetDIBits(screen, b, 0, 6, bits.data(), info.get(), DIB_RGB_COLORS), 6);
    // Reads a pixel of the top-down buffer: y is the line number as it stands, and the bytes are
    // in blue, green, red order.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = bits.data() + stride * static_cast<std::size_t>(y) + 3 * x;
        return qRgb(p[2], p[1], p[0]);
    };
    EXPECT_EQ(at(0, 0), rgb(255, 0, 0)); // the top row comes first
    EXPECT_EQ(at(7, 5), rgb(255, 0, 0));
    EXPECT_EQ(at(4, 2), rgb(254, 0, 0));
    EXPECT_EQ(at(3, 3), rgb(40, 80, 120));
    EXPECT_EQ(bits[stride * 6], 0xAB) << "nothing written past the lines asked for";

    // Lines 2 and 3 of a top-down read land at the start of the buffer.
    std::vector<std::uint8_t> part(stride * 2, 0);
    ASSERT_EQ(GetDIBits(screen, b, 2, 2, part.data(), info.get(), DIB_RGB_COLORS), 2);
    // The header still says -6, so lines count from the top and these 48 bytes must equal rows 2
    // and 3 of the full read. The part buffer has room for two lines, so writing them at their
    // full-picture offset would run past its end.
    EXPECT_EQ(0, std::memcmp(part.data(), bits.data() + stride * 2, stride * 2));
    // Six lines are numbered 0 to 5, so a start at 6 copies nothing.
    EXPECT_EQ(GetDIBits(screen, b, 6, 1, part.data(), info.get(), DIB_RGB_COLORS), 0) << "no such line";

    // The header-only query fills a 40-byte block and nothing after it.
    struct
    {
        // The zeroed bit count matters: together with a null bits pointer it makes GetDIBits
        // describe the bitmap instead of also filling a colour table.
        BITMAPINFOHEADER header{};
        // Lies directly behind the 40-byte header, where the colour table of a BITMAPINFO would
        // start.
        std::uint8_t guard[8];
    } query;
    std::memset(query.guard, 0x5A, sizeof query.guard);
    query.header.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(screen, b, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.header.biWidth, 10);
    EXPECT_EQ(query.header.biHeight, 6);
    EXPECT_EQ(query.header.biBitCount, 32);
    for (std::uint8_t g : query.guard)
        EXPECT_EQ(g, 0x5A);
    ReleaseDC(nullptr, screen);
    DeleteObject(b);
}

TEST(GdiBitmaps, DibSectionMemoryAndSetDIBits)
{
    Info info = Info::of(3, 2, 24);
    void* memory = nullptr;
    // The bitmap owns the memory returned here, so the pointer is good until DeleteObject.
    HBITMAP b = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &memory, nullptr, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(objectOf(b).bmBits, memory);
    // Writing the memory changes the picture: the first stored line is the bottom row.
    auto* bytes = static_cast<std::uint8_t*>(memory);
    bytes[0] = 30; // blue
    bytes[1] = 20; // green
    bytes[2] = 10; // red
    EXPECT_EQ(pixelsOf(b).pixel(0, 1), rgb(10, 20, 30));

    // SetDIBits from a top-down 32-bit DIB, then the memory shows it in the section's layout.
    Info in = Info::of(3, -2, 32);
    // Each value is 0x00RRGGBB. The first three are the top row because the header's height is
    // negative: red, green, blue, then three greys for the bottom row.
    std::uint32_t pixels[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00111111, 0x00222222, 0x00333333};
    ASSERT_EQ(SetDIBits(nullptr, b, 0, 2, pixels, in.get(), DIB_RGB_COLORS), 2);
    QImage image = pixelsOf(b);
    EXPECT_EQ(image.pixel(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 0), rgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 1), rgb(0x22, 0x22, 0x22));
    // Byte 3 is the blue byte of x = 1 in the first stored line, the bottom row. That pixel is
    // element 3 + 1 = 4 of the input, 0x00222222. The pointer from CreateDIBSection still shows
    // the picture after SetDIBits.
    EXPECT_EQ(bytes[3 * 1 + 0], 0x22) << "bottom row first in the section's own memory";
    DeleteObject(b);
}

TEST(GdiBitmaps, ColourTableFlagsMapGreysAndTheFirstStoredPixel)
{
    // Starts from the current palette so that just four roles change. Their colours differ from
    // one another, so a mapping to the wrong system colour shows.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(1, 2, 3));   // COLOR_3DFACE
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));     // COLOR_3DSHADOW
    palette.setColor(QPalette::Midlight, QColor(7, 8, 9)); // COLOR_3DLIGHT
    palette.setColor(QPalette::Base, QColor(10, 11, 12));  // COLOR_WINDOW
    QApplication::setPalette(palette);
    // The expected values below rest on system colours following the application palette, so the
    // test stops here if they do not.
    ASSERT_EQ(GetSysColor(COLOR_3DFACE), RGB(1, 2, 3));

    const QRgb shadow = rgb(4, 5, 6), face = rgb(1, 2, 3), light = rgb(7, 8, 9), window = rgb(10, 11, 12);
    const QRgb red = rgb(255, 0, 0), magenta = rgb(255, 0, 255);
    // LR_LOADMAP3DCOLORS turns the greys 128, 192 and 223 into shadow, face and light.
    // LR_LOADTRANSPARENT replaces the table entry of the first stored pixel, magenta here, by the
    // window colour, or by the face colour when both flags are given.
    struct Case
    {
        UINT flags;
        QRgb bottomRow[5]; // the stored first row: entries 4, 0, 1, 2, 3
    } cases[] = {
        {0, {magenta, rgb(128, 128, 128), rgb(192, 192, 192), rgb(223, 223, 223), red}},
        {LR_LOADMAP3DCOLORS, {magenta, shadow, face, light, red}},
        {LR_LOADTRANSPARENT, {window, rgb(128, 128, 128), rgb(192, 192, 192), rgb(223, 223, 223), red}},
        {LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT, {face, shadow, face, light, red}},
    };
    for (const Case& c : cases) {
        // Device bitmaps and DIB sections must give the same colours for the same flags.
        for (UINT dib : {0u, LR_CREATEDIBSECTION}) {
            SCOPED_TRACE(c.flags | dib);
            HBITMAP b = loadBitmap(140, c.flags | dib);
            QImage image = pixelsOf(b);
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(image.pixel(x, 1), c.bottomRow[x]) << x;
            // The first stored pixel is the bottom left one, since the picture is bottom-up. A
            // loader that took the top left pixel would replace red instead.
            EXPECT_EQ(image.pixel(0, 0), red) << "the top row's red is not the first stored pixel";
            DeleteObject(b);
        }
    }
    // Without a colour table nothing is mapped.
    HBITMAP grey = loadBitmap(141, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT);
    EXPECT_EQ(pixelsOf(grey).pixel(0, 0), rgb(192, 192, 192));
    DeleteObject(grey);
    // The palette belongs to the whole application, so it is reset for the tests that run after
    // this one in the same process.
    QApplication::setPalette(QPalette());
}

TEST(GdiBitmaps, LoadingAtAnotherSizeTakesTheNearestPixel)
{
    for (UINT flags : {0u, LR_CREATEDIBSECTION}) {
        // Picture 108 is 7 x 4, so 14 x 8 doubles it both ways.
        HBITMAP b = loadBitmap(108, flags, 14, 8);
        ASSERT_NE(b, nullptr);
        BITMAP bm = objectOf(b);
        EXPECT_EQ(bm.bmWidth, 14);
        EXPECT_EQ(bm.bmHeight, 8);
        // The DIB section keeps its 8 bits when scaled, and the device bitmap still has 32.
        EXPECT_EQ(bm.bmBitsPixel, flags ? 8 : 32);
        QImage image = pixelsOf(b);
        // Each source pixel covers a 2 x 2 block. Pixel (13, 7) comes from (6, 3), which has index
        // 6 * 16 + 3 = 99; a blend of neighbours would miss the table colour.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x)
                ASSERT_EQ(image.pixel(x, y), pal8((x / 2 * 16 + y / 2) % 256)) << x << ", " << y;
        DeleteObject(b);
    }
}

TEST(GdiBitmaps, NamedResourcesAndFiles)
{
    // The resource is found by a string name here, not by number.
    HBITMAP named = LoadBitmap(pictures(), "gou");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(objectOf(named).bmWidth, 6);
    DeleteObject(named);

    std::string path = std::string(KIV_GDI_PICTURES_DIR) + "/d24.bmp";
    // With LR_LOADFROMFILE the name is a path and no module is needed. Width and height 0 keep the
    // size stored in the file.
    HBITMAP file =
        static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(file, nullptr);
    expectPixels(file, allPictures()[5]);
    DeleteObject(file);
}

TEST(GdiBitmaps, MissingAndBrokenPicturesFailWithTheirError)
{
    // Cleared first, so the error read below must come from the failed load.
    SetLastError(0);
    EXPECT_EQ(loadBitmap(999), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // Resource 101 exists, but this call asks for a type other than a bitmap, and the error
    // differs from that of a missing resource.
    EXPECT_EQ(LoadImage(pictures(), MAKEINTRESOURCE(101), IMAGE_CURSOR, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Files that no resource compiler checked: each broken the way real files are.
    std::ifstream in(std::string(KIV_GDI_PICTURES_DIR) + "/d24.bmp", std::ios::binary);
    std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The patches below reach up to byte 33 and one copy takes the first 30 bytes, so the file
    // must be at least that long.
    ASSERT_GT(good.size(), 60u);
    // Overwrites a 4-byte header field. memcpy is used because offsets such as 10 and 14 are not
    // multiples of 4; the bytes go in as the host orders them, which matches the format on a
    // little-endian machine.
    auto put32 = [](std::vector<char>& f, std::size_t at, std::uint32_t v) {
        std::memcpy(f.data() + at, &v, 4);
    };
    std::vector<std::pair<const char*, std::vector<char>>> broken;
    broken.emplace_back("cut short", std::vector<char>(good.begin(), good.end() - 10));
    // 30 bytes hold the 14-byte file header and 16 bytes of the 40-byte bitmap header.
    broken.emplace_back("header only", std::vector<char>(good.begin(), good.begin() + 30));
    auto f = good;
    put32(f, 14, 20);
    broken.emplace_back("unknown header size", f);
    // Each variant starts again from the good file, so it has a single fault and the load cannot
    // fail because of an earlier patch.
    f = good;
    put32(f, 10, 4000);
    broken.emplace_back("pixel offset outside", f);
    f = good;
    // Offset 18 is the width. At 24 bits per pixel the row size no longer fits in 32 bits, so a
    // wrapped product could look small enough to accept.
    put32(f, 18, 0x7FFFFFFF);
    broken.emplace_back("enormous width", f);
    f = good;
    put32(f, 30, BI_RLE8);
    broken.emplace_back("compressed", f);
    f = good;
    // Offset 28 is the bit count.
    f[28] = 7;
    broken.emplace_back("7 bits per pixel", f);
    // One 32-bit pixel with colour masks behind a header that is longer than the plain one but
    // too short to hold them: the masks would be read partly past the end of the file.
    std::vector<char> fields(14 + 44 + 4, 0);
    fields[0] = 'B';
    fields[1] = 'M';
    put32(fields, 2, static_cast<std::uint32_t>(fields.size()));
    put32(fields, 10, 14 + 44);
    put32(fields, 14, 44);
    put32(fields, 18, 1);
    put32(fields, 22, 1);
    fields[26] = 1;
    fields[28] = 32;
    // The three masks would start at 14 + 40 = 54 and take 12 bytes, up to 66, while the file ends
    // at 62.
    put32(fields, 30, BI_BITFIELDS);
    broken.emplace_back("bit fields behind a short header", fields);
    const std::string path = ::testing::TempDir() + "kiv_gdi_broken.bmp";
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before LoadImage opens it. Opening it also empties what the previous round wrote.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        SetLastError(0);
        EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    }
    std::remove(path.c_str());
}

TEST(GdiBitmaps, HandlesOfTheWrongKindOrDeadResolveToNothing)
{
    HBITMAP b = loadBitmap(124);
    HDC screen = GetDC(nullptr);
    Info info = Info::of(6, 5, 24);
    std::vector<std::uint8_t> bits(strideOf(6, 24) * 5);
    // Deleted before its use on purpose: the calls below get a handle that was valid a moment ago.
    ASSERT_TRUE(DeleteObject(b));
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetDIBits(screen, b, 0, 5, bits.data(), info.get(), DIB_RGB_COLORS), 0);
    BITMAP bm{};
    EXPECT_EQ(GetObject(b, sizeof bm, &bm), 0);

    // An icon is no bitmap, and a DC is no object to delete.
    HICON icon = static_cast<HICON>(LoadImage(pictures(), MAKEINTRESOURCE(200), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    // The cast changes the type the compiler sees and not the handle, so the lookup itself has to
    // notice that the object is an icon.
    EXPECT_EQ(GetObject(reinterpret_cast<HBITMAP>(icon), sizeof bm, &bm), 0);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(screen)));
    EXPECT_TRUE(DestroyIcon(icon));

    // 3 bits per pixel is no DIB depth.
    Info three = Info::of(4, 4, 3);
    EXPECT_EQ(CreateDIBSection(nullptr, three.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    // 40000 * 40000 * 4 is 6,400,000,000 bytes, more than 32 bits can count, so the size has to be
    // refused and not wrapped.
    Info huge = Info::of(40000, 40000, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, huge.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ReleaseDC(nullptr, screen);
}

} // namespace
