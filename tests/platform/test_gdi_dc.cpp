// Device contexts: memory DCs and their bitmaps, blits with raster operations and the monochrome
// rules, StretchDIBits, fills, text, and the toolkit's CDC on top.

#include "Canvas.h"
#include "GdiPaint.h"
#include "gdi_test_support.h"

using namespace gditest;

namespace {

// Draws through device contexts and checks the resulting pixels, return values and error codes.
// Canvas gives a DC that paints into a QImage the test can read directly, MemoryDc one with its
// own bitmap that is read by GetPixel or turned into an image. The tests blit between the two,
// stretch DIBs, fill, write text and follow what happens to handles. A bitmap can be selected into
// one DC at a time, so cleanup mostly follows one order: select the old object back or delete the
// DC, then delete the object.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// A QImage-backed DC over a grey canvas.
struct Canvas
{
    explicit Canvas(int w = 20, int h = 12) : image(w, h, QImage::Format_RGB32)
    {
        // The grey differs from the colours the tests draw, so pixels that a call should have left
        // alone can be recognised.
        image.fill(qRgb(90, 90, 90));
        dc = createImageDc(&image);
    }
    // The DC goes first, while the image it was made from still exists; members are destroyed
    // after this body. The DC holds the address of the image, so a Canvas must stay where it was
    // built.
    ~Canvas() { DeleteDC(dc); }
    QImage image;
    HDC dc = nullptr;
};

// A memory DC holding a new device bitmap filled with one colour: the shared canvas.
using MemoryDc = test_support::Canvas;

TEST(GdiDc, BitBltCopiesAMemoryDcsBitmapIntoAnImage)
{
    Canvas canvas;
    HDC memory = CreateCompatibleDC(canvas.dc);
    HBITMAP picture = loadBitmap(124); // 6 x 5, (x * 40, y * 60, 200)
    HBITMAP initial = SelectObject(memory, picture);
    // The initial bitmap is needed at the end to release the picture from this DC.
    ASSERT_NE(initial, nullptr);
    ASSERT_TRUE(BitBlt(canvas.dc, 3, 2, 6, 5, memory, 0, 0, SRCCOPY));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            // The blit covers columns 3 to 8 and rows 2 to 6; the rest must still be the canvas
            // grey. Canvas pixel (4, 3), for example, shows source pixel (1, 1), which is (40, 60,
            // 200).
            bool inside = x >= 3 && x < 9 && y >= 2 && y < 7;
            QRgb want = inside ? rgb((x - 3) * 40, (y - 2) * 60, 200) : rgb(90, 90, 90);
            ASSERT_EQ(canvas.image.pixel(x, y), want) << x << ", " << y;
        }
    // A part of the source to another place.
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 0, 2, 2, memory, 4, 3, SRCCOPY));
    // The copy started at source (4, 3), so (1, 1) shows source pixel (5, 4).
    EXPECT_EQ(canvas.image.pixel(1, 1), rgb(5 * 40, 4 * 60, 200));
    // Returns the picture as the one just replaced, and leaves it free to be deleted below.
    EXPECT_EQ(SelectObject(memory, initial), picture);
    DeleteDC(memory);
    DeleteObject(picture);
}

TEST(GdiDc, RasterOperationsCombineSourceDestinationAndBrush)
{
    const COLORREF source = RGB(0xF0, 0x0F, 0x55);
    const COLORREF dest = RGB(0x3C, 0x3C, 0xAA);
    const COLORREF brush = RGB(0x12, 0x34, 0x56);
    auto value = [](COLORREF c) { return static_cast<unsigned>(c) & 0xFFFFFF; };
    struct Case
    {
        const char* name;
        DWORD rop;
        unsigned want; // as COLORREF bits
    } cases[] = {
        {"SRCCOPY", SRCCOPY, value(source)},
        {"SRCPAINT", SRCPAINT, value(source) | value(dest)},
        {"SRCAND", SRCAND, value(source) & value(dest)},
        {"SRCINVERT", SRCINVERT, value(source) ^ value(dest)},
        {"SRCERASE", SRCERASE, value(source) & ~value(dest) & 0xFFFFFF},
        {"NOTSRCCOPY", NOTSRCCOPY, ~value(source) & 0xFFFFFF},
        {"NOTSRCERASE", NOTSRCERASE, ~(value(source) | value(dest)) & 0xFFFFFF},
        {"MERGEPAINT", MERGEPAINT, (~value(source) | value(dest)) & 0xFFFFFF},
        {"PATCOPY", PATCOPY, value(brush)},
        {"PATINVERT", PATINVERT, value(brush) ^ value(dest)},
        {"DSTINVERT", DSTINVERT, ~value(dest) & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
    };
    MemoryDc from(2, 2, source);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDc to(2, 2, dest);
        HBRUSH b = CreateSolidBrush(brush);
        HBRUSH old = SelectObject(to.dc(), b);
        ASSERT_TRUE(BitBlt(to.dc(), 0, 0, 1, 1, from.dc(), 0, 0, c.rop));
        EXPECT_EQ(value(GetPixel(to.dc(), 0, 0)), c.want);
        EXPECT_EQ(GetPixel(to.dc(), 1, 1), dest) << "only the rectangle changes";
        SelectObject(to.dc(), old);
        DeleteObject(b);
    }
    SetLastError(0);
    EXPECT_FALSE(BitBlt(from.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 0x00AA0029));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GdiDc, MonochromeSourcesAndDestinationsFollowTheTextAndBackgroundColours)
{
    // A fresh memory DC holds a 1 x 1 monochrome bitmap, so a bitmap compatible with it is
    // monochrome too.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(memory, 8, 1);
    EXPECT_EQ(objectOf(mono).bmBitsPixel, 1);
    DeleteObject(mono);
    DeleteDC(memory);

    // Bits 1010 0000: white, black, white, black, then black.
    const std::uint8_t bits[2] = {0xA0, 0x00};
    HBITMAP pattern = CreateBitmap(8, 1, 1, 1, bits);
    HDC source = CreateCompatibleDC(nullptr);
    SelectObject(source, pattern);
    MemoryDc colour(8, 1, RGB(0, 0, 0));
    SetTextColor(colour.dc(), RGB(200, 0, 0)); // black pixels
    SetBkColor(colour.dc(), RGB(0, 0, 200));   // white pixels
    ASSERT_TRUE(BitBlt(colour.dc(), 0, 0, 8, 1, source, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(colour.dc(), 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(GetPixel(colour.dc(), 1, 0), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(colour.dc(), 2, 0), RGB(0, 0, 200));
    EXPECT_EQ(GetPixel(colour.dc(), 7, 0), RGB(200, 0, 0));

    // Colour into monochrome: the source's background colour becomes white, all else black (the
    // way masks are made from a key colour).
    SetPixel(colour.dc(), 3, 0, RGB(0, 255, 255));
    SetBkColor(colour.dc(), RGB(0, 255, 255));
    ASSERT_TRUE(BitBlt(source, 0, 0, 8, 1, colour.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(source, 3, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(source, 0, 0), RGB(0, 0, 0));
    // Drawing colours into a monochrome bitmap keeps it black and white.
    SetPixel(source, 5, 0, RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(source, 5, 0), RGB(255, 255, 255));
    DeleteDC(source);
    DeleteObject(pattern);
}

TEST(GdiDc, StretchDIBitsStretchesTwiceInBothOrders)
{
    // A 3 x 2 24-bit DIB: top row red, green, blue; bottom row white, black, grey.
    const QRgb top[3] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)};
    const QRgb bottom[3] = {rgb(255, 255, 255), rgb(0, 0, 0), rgb(128, 128, 128)};
    // Writes one line in the DIB's blue, green, red order. It fills 9 bytes; the other 3 of the
    // 12-byte line are padding and stay zero.
    auto row = [](const QRgb* colours, std::uint8_t* out) {
        for (int x = 0; x < 3; ++x) {
            out[3 * x] = static_cast<std::uint8_t>(qBlue(colours[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(colours[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(colours[x]));
        }
    };
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        std::uint8_t bits[2 * 12] = {};
        // The lines are swapped together with the sign of the height, so both rounds describe the
        // same picture and share the expected pixels.
        row(topDown ? top : bottom, bits);
        row(topDown ? bottom : top, bits + 12);
        Info info = Info::of(3, topDown ? -2 : 2, 24);
        Canvas canvas;
        // The picture doubles from 3 x 2 to 6 x 4. The result counts source lines, 2, and not the
        // 4 lines drawn.
        ASSERT_EQ(StretchDIBits(canvas.dc, 1, 1, 6, 4, 0, 0, 3, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY),
                  2);
        for (int y = 0; y < 4; ++y) {
            // The row is picked into a pointer first: GCC 12 with -fsanitize=undefined turns
            // (y < 2 ? top : bottom)[x / 2] into y < 2 ? top[i] : bottom[i] with one saved index that
            // only the first arm computes, so the second arm reads a stale one.
            const QRgb* want = y < 2 ? top : bottom;
            // Each source pixel covers two columns and two rows: x = 5 takes want[2], which is
            // blue in the upper half and grey in the lower.
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(canvas.image.pixel(1 + x, 1 + y), want[x / 2]) << x << ", " << y;
        }
        // The stretched picture covers columns 1 to 6 and rows 1 to 4, so these two pixels are the
        // first ones outside it.
        EXPECT_EQ(canvas.image.pixel(7, 1), rgb(90, 90, 90));
        EXPECT_EQ(canvas.image.pixel(1, 5), rgb(90, 90, 90));

        // One source row: ySource 0 is the bottom row of a bottom-up DIB and the top row of a
        // top-down one.
        ASSERT_EQ(
            StretchDIBits(canvas.dc, 10, 0, 3, 1, 0, 0, 3, 1, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 1);
        EXPECT_EQ(canvas.image.pixel(10, 0), topDown ? top[0] : bottom[0]);
        // A negative width mirrors.
        ASSERT_NE(
            StretchDIBits(canvas.dc, 19, 8, -3, 2, 0, 0, 3, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
        // The rectangle runs left from x = 19 and covers columns 16 to 18. The left column of the
        // source, red, is therefore at 18 and the blue one at 16.
        EXPECT_EQ(canvas.image.pixel(16, 8), top[2]);
        EXPECT_EQ(canvas.image.pixel(18, 8), top[0]);
    }

    Canvas canvas;
    std::uint8_t bits[16] = {};
    Info rle = Info::of(2, 2, 8);
    // Compressed bits give GDI_ERROR, while the header with zero width below gives 0. Callers have
    // to tell the two failures apart.
    rle.header.biCompression = BI_RLE8;
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, rle.get(), DIB_RGB_COLORS, SRCCOPY),
              GDI_ERROR);
    Info bad = Info::of(0, 2, 24);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, bad.get(), DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GdiDc, ABitmapLivesInOneDcAndOutlivesItsHandleThere)
{
    HBITMAP b = loadBitmap(124);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP stock = SelectObject(first, b);
    ASSERT_NE(stock, nullptr);
    SetLastError(0);
    // The bitmap is still selected in the first DC, so the second one refuses it and keeps its
    // own.
    EXPECT_EQ(SelectObject(second, b), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BUSY);
    EXPECT_EQ(SelectObject(second, stock), stock) << "the initial bitmap is shared by every memory DC";

    // Deleting a selected bitmap kills its handle at once; the DC keeps drawing into it.
    EXPECT_TRUE(DeleteObject(b));
    BITMAP bm{};
    // The handle no longer resolves, although the pixels live on in the DC, as the fill below
    // shows.
    EXPECT_EQ(GetObject(b, sizeof bm, &bm), 0);
    RECT r{0, 0, 2, 2};
    EXPECT_TRUE(FillRect(first, &r, GetStockBrush(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(first, 1, 1), RGB(0, 0, 0));
    // The DC still reports the old handle value as its previous selection. Once replaced, the
    // bitmap cannot be selected again.
    EXPECT_EQ(SelectObject(first, stock), b);
    EXPECT_EQ(SelectObject(first, b), nullptr) << "the dead handle cannot come back";
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteDC(second));
    // A second DeleteDC on the same handle reports failure.
    EXPECT_FALSE(DeleteDC(second));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects survive";
    // With a null buffer GetObject returns the size it would need, and a value other than 0 shows
    // that the brush still exists.
    EXPECT_NE(GetObject(GetStockObject(WHITE_BRUSH), 0, nullptr), 0);
}

TEST(GdiDc, FillsAndPixelsInAPalettedDibSection)
{
    // An 8-bit DIB section keeps its colour table: drawn colours become the nearest entry.
    HBITMAP b = loadBitmap(109, LR_CREATEDIBSECTION); // entries pal8(0..2)
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(dc, b);
    RECT r{0, 0, 4, 2};
    // The squared channel differences add up to 4 + 16 + 4 = 24 for entry 1, against 59 for entry
    // 0 and 91 for entry 2.
    HBRUSH near1 = CreateSolidBrush(RGB(3, 250, 5)); // nearest to pal8(1) = (1, 254, 7)
    ASSERT_TRUE(FillRect(dc, &r, near1));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(1, 254, 7));
    // Points into the section itself, so it also shows the drawing done after this line.
    void* memory = objectOf(b).bmBits;
    EXPECT_EQ(static_cast<std::uint8_t*>(memory)[0], 1) << "the index is what the memory holds";
    // Bottom-up: the top row (y = 0) is the second line in memory.
    EXPECT_EQ(SetPixel(dc, 3, 0, RGB(1, 250, 0)), RGB(0, 255, 0));
    EXPECT_EQ(static_cast<std::uint8_t*>(memory)[strideOf(4, 8) + 3], 0);

    // A system-colour brush (index + 1) fills with that colour.
    ASSERT_TRUE(FillRect(dc, &r, SysColorAsBrush(COLOR_WINDOWTEXT)));
    // The squared distances from black are 65025, 64566 and 64209 for entries 0, 1 and 2.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(2, 253, 14)) << "pal8(2) is the nearest to black";
    // (9, 9) lies outside the 4 x 2 bitmap.
    EXPECT_EQ(GetPixel(dc, 9, 9), CLR_INVALID);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(near1);
    DeleteObject(b);
}

TEST(GdiDc, TextMeasuresAndDraws)
{
    MemoryDc m(120, 30, RGB(255, 255, 255));
    SIZE one{}, two{}, none{};
    ASSERT_TRUE(GetTextExtentPoint32(m.dc(), "Signal", 6, &one));
    ASSERT_TRUE(GetTextExtentPoint32(m.dc(), "Signal strength", -1, &two));
    ASSERT_TRUE(GetTextExtentPoint32(m.dc(), "", 0, &none));
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(one.cy, two.cy);
    EXPECT_GT(one.cy, 0);
    EXPECT_EQ(none.cx, 0);

    RECT calc{5, 5, 5, 5};
    EXPECT_EQ(DrawText(m.dc(), "Signal", -1, &calc, DT_CALCRECT | DT_SINGLELINE), one.cy);
    EXPECT_EQ(calc.right - calc.left, one.cx);
    EXPECT_EQ(calc.bottom - calc.top, one.cy);

    SetTextColor(m.dc(), RGB(200, 0, 0));
    SetBkMode(m.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOut(m.dc(), 2, 2, "Kiv", 3));
    QImage drawn = qImageFromBitmap(m.bitmap());
    int reddish = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qRed(drawn.pixel(x, y)) > 150 && qGreen(drawn.pixel(x, y)) < 120)
                ++reddish;
    EXPECT_GT(reddish, 5) << "the text is drawn in the text colour";
    EXPECT_EQ(drawn.pixel(100, 25), rgb(255, 255, 255)) << "transparent mode leaves the rest";
}

TEST(GdiDc, CdcMakesSelectsAndDeletesItsOwnDc)
{
    CBitmap picture;
    // From here the CBitmap holds the handle, and the test deletes the picture through it at the
    // end.
    ASSERT_TRUE(picture.Attach(loadBitmap(124)));
    Canvas canvas;
    HDC memoryHandle = nullptr;
    {
        // The inner block ends the life of both CDC objects before the checks that follow it.
        CDC target;
        ASSERT_TRUE(target.Attach(canvas.dc));
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&target));
        // Kept as a plain handle, because the CDC is gone when the test asks whether its DC was
        // deleted.
        memoryHandle = memory.GetSafeHdc();
        CBitmap* previous = memory.SelectObject(&picture);
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(objectOf(*previous).bmBitsPixel, 1) << "the memory DC's initial bitmap";
        EXPECT_TRUE(target.BitBlt(0, 0, 6, 5, &memory, 0, 0, SRCCOPY));
        // Selecting the old bitmap back returns the object that FromHandle gives for the picture,
        // and takes the picture out of the DC so that it can be deleted later.
        EXPECT_EQ(memory.SelectObject(previous), &*CBitmap::FromHandle(picture));
        target.FillSolidRect(10, 0, 2, 2, RGB(1, 2, 3));
        EXPECT_EQ(target.GetTextExtent(std::string("abc")).cx, target.GetTextExtent("abc", 3).cx);
        // The canvas deletes this DC itself. Without Detach the destructor of the CDC would delete
        // it too.
        target.Detach();
    }
    EXPECT_FALSE(DeleteDC(memoryHandle)) << "the CDC deleted the DC it made";
    // Source pixel (5, 4): 5 * 40 = 200 and 4 * 60 = 240.
    EXPECT_EQ(canvas.image.pixel(5, 4), rgb(200, 240, 200));
    EXPECT_EQ(canvas.image.pixel(11, 1), rgb(1, 2, 3));
    BITMAP bm{};
    EXPECT_EQ(picture.GetBitmap(&bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 6);
    EXPECT_TRUE(picture.DeleteObject());
    // The first call deleted the bitmap and left the object without one, so a repeat has nothing
    // to delete.
    EXPECT_FALSE(picture.DeleteObject());
}

TEST(GdiDc, ScreenAndWindowlessDcsAnswerButDrawNothing)
{
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSX), 0);
    RECT r{0, 0, 5, 5};
    EXPECT_TRUE(FillRect(screen, &r, GetStockBrush(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
    MemoryDc m(2, 2, RGB(1, 1, 1));
    SetLastError(0);
    EXPECT_FALSE(BitBlt(m.dc(), 0, 0, 2, 2, screen, 0, 0, SRCCOPY)) << "the screen cannot be read";
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    EXPECT_EQ(ReleaseDC(nullptr, m.dc()), 0) << "a memory DC is deleted, not released";
}

} // namespace
