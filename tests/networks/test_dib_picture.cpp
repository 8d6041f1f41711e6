// Device-independent copies of bitmap resources: the conversion by bit depth, the shared arrays
// of copies, a failed load, and drawing stretched over a rectangle.

#include "PixelCanvas.h"
#include "ResourceModuleScope.h"

#include "app/Win32Error.h"
#include "networks/DibPicture.h"

#include <gtest/gtest.h>

#include <cstdint>

using picture_test::Canvas;

namespace {

// The initialiser registers the environment during static initialisation, before RUN_ALL_TESTS
// starts. googletest takes ownership of the object, so nothing here may delete it; the variable
// gives the call a place at namespace scope.
const ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new picture_test::Toolkit);

// The pixel rules of pictures/make_dib_pictures.py (y = 0 is the top row).
RGBQUAD palette4(int i)
{
    // RGBQUAD lists blue, green, red, so entry 1 is blue 8, green 239, red 16. For i up to 15 each
    // value stays within a byte.
    return RGBQUAD{static_cast<BYTE>(i * 8), static_cast<BYTE>(255 - i * 16), static_cast<BYTE>(i * 16), 0};
}
int pixel4(int x, int y)
{
    // Values run on from row to row: in the 5 × 3 picture (0, 1) is 5 and (4, 2) is 14, so no two
    // pixels share an index.
    return (x + 5 * y) % 16;
}
COLORREF colour32(int x, int y)
{
    return RGB(40 + 60 * x, 30 + 100 * y, 200 - 50 * x);
}

class DibPictureTest : public ::testing::Test
{
protected:
    ResourceModuleScope m_resources{"kiv_test_dib_pictures.so"};
};

TEST_F(DibPictureTest, DepthAndColourTableFollowTheBitmap)
{
    struct Case
    {
        int id;
        int width, height;
        int dibBits;
        int colours;
    };
    const Case cases[] = {
        {301, 9, 2, 1, 2},  // 1 bit: two entries
        {304, 5, 3, 4, 16}, // 4 bits: sixteen entries
        {324, 3, 2, 24, 0}, // 24 bits: kept, no table
        {332, 3, 2, 24, 0}, // 32 bits: becomes 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CDibPicture picture(c.id);
        const BITMAPINFOHEADER* h = picture.GetHeader();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.width);
        EXPECT_EQ(h->biHeight, c.height);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, c.dibBits);
        EXPECT_EQ(h->biCompression, BI_RGB);
        // Rows are rounded up to whole 32-bit units. Nine pixels of 1 bit take (9 + 31) / 32 = 1
        // unit, 4 bytes, so 8 for two rows; three pixels of 24 bits take 3 units, 12 bytes, so 24.
        EXPECT_EQ(h->biSizeImage, static_cast<DWORD>(((c.dibBits * c.width + 31) / 32) * 4 * c.height));
        // Zero stands for the full table of the bit depth, so a reader of the header has to work
        // out the count from biBitCount.
        EXPECT_EQ(h->biClrUsed, 0u);
        EXPECT_EQ(h->biXPelsPerMeter, 0);
        EXPECT_EQ(picture.GetColourCount(), c.colours);
    }
}

TEST_F(DibPictureTest, FourBitPictureKeepsItsPaletteAndIndices)
{
    CDibPicture picture(304);
    const BITMAPINFO* info = picture.GetInfo();
    for (int i = 0; i < 16; ++i) {
        const RGBQUAD want = palette4(i);
        EXPECT_EQ(info->bmiColors[i].rgbRed, want.rgbRed) << i;
        EXPECT_EQ(info->bmiColors[i].rgbGreen, want.rgbGreen) << i;
        EXPECT_EQ(info->bmiColors[i].rgbBlue, want.rgbBlue) << i;
    }
    // Bottom-up rows of 4 bytes, two pixels a byte, the left one in the high half.
    const std::uint8_t* rows = picture.GetPixels();
    for (int y = 0; y < 3; ++y) {
        // The top row y = 0 is stored last, at byte 8.
        const std::uint8_t* row = rows + (2 - y) * 4;
        for (int x = 0; x < 5; ++x) {
            const int index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            EXPECT_EQ(index, pixel4(x, y)) << x << "," << y;
        }
    }
}

TEST_F(DibPictureTest, ThirtyTwoBitPixelsArePackedIntoThreeBytes)
{
    CDibPicture picture(332);
    const std::uint8_t* rows = picture.GetPixels();
    for (int y = 0; y < 2; ++y) {
        const std::uint8_t* row = rows + (1 - y) * 12; // 9 bytes padded to 12
        for (int x = 0; x < 3; ++x) {
            const COLORREF want = colour32(x, y);
            // The bytes lie in the order blue, green, red, hence the reversed offsets: pixel (1,
            // 0) is 150, 30, 100 at bytes 3 to 5.
            EXPECT_EQ(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]), want) << x << "," << y;
        }
    }
}

TEST_F(DibPictureTest, CopiesShareTheArraysAndAFailedLoadKeepsThePicture)
{
    CDibPicture empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetInfo(), nullptr);

    CDibPicture picture(304);
    const CDibPicture copy = picture;
    EXPECT_EQ(copy.GetPixels(), picture.GetPixels());
    EXPECT_EQ(copy.GetInfo(), picture.GetInfo());

    // The failure has to come before the old arrays are given up; otherwise the next line would
    // find other pixels than the copy has.
    EXPECT_THROW(picture.Load(999), vekutils::win32_error);
    EXPECT_EQ(picture.GetPixels(), copy.GetPixels());

    picture.Load(332);
    EXPECT_EQ(picture.GetHeader()->biBitCount, 24);
    EXPECT_EQ(copy.GetHeader()->biBitCount, 4); // the copy keeps the arrays it shared
}

TEST_F(DibPictureTest, DrawStretchesThePictureOverTheRectangle)
{
    const CDibPicture picture(332);
    const COLORREF background = RGB(1, 2, 3);
    Canvas canvas(8, 6, background);
    CDC dc;
    // The handle belongs to the canvas, so Detach must run before dc is destroyed: CDC's
    // destructor deletes a handle that is still attached.
    dc.Attach(canvas.dc());
    picture.Draw(&dc, RECT{1, 1, 7, 5}); // twice the 3 × 2 picture
    dc.Detach();

    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            // Each source pixel covers a 2 × 2 block: x = 3 and x = 4 both give column 1. The
            // right and bottom edges, 7 and 5, are outside.
            const COLORREF want = inside ? colour32((x - 1) / 2, (y - 1) / 2) : background;
            EXPECT_EQ(canvas.pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(DibPictureTest, EmptyPictureDrawsNothing)
{
    const COLORREF background = RGB(9, 8, 7);
    Canvas canvas(4, 4, background);
    CDC dc;
    dc.Attach(canvas.dc());
    CDibPicture().Draw(&dc, RECT{0, 0, 4, 4});
    dc.Detach();
    EXPECT_EQ(canvas.pixel(2, 2), background);
}

} // namespace
