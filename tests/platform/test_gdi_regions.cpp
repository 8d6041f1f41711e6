// Regions: the set operations, and the window region cut from a red-keyed bitmap the way the
// skinned main window builds it.

#include "GdiPaint.h"
#include "gdi_test_support.h"

#include "platform/Rgn.h"

using namespace gditest;

namespace {

// Checks region arithmetic by asking for single points, result types and bounding boxes, then
// applies it to cut a window shape out of a bitmap. Right and bottom edges do not belong to a
// region, which decides most of the probe points. Each region handle made here stays with the
// test, which deletes it; regionFromBitmap hands its result to the caller on the same terms.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

TEST(GdiRegions, CombineModesAndTheirResultTypes)
{
    // a: (0, 0)-(10, 10); b: (5, 5)-(15, 15).
    struct Case
    {
        // The points sit next to the edges of the overlap (5, 5)-(10, 10): with RGN_AND, (9, 9) is
        // inside but (10, 10) is not.
        int mode;
        int type;
        std::vector<POINT> inside;
        std::vector<POINT> outside;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
        {RGN_OR, COMPLEXREGION, {{0, 0}, {14, 14}, {9, 5}}, {{12, 2}, {2, 12}, {15, 15}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0}, {14, 14}}, {{5, 5}, {9, 9}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {12, 12}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0}, {9, 9}}, {{10, 10}}},
    };
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // CombineRgn writes into an existing region, so an empty one is made for each mode.
        HRGN d = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type);
        for (POINT p : c.inside)
            EXPECT_TRUE(PtInRegion(d, p.x, p.y)) << p.x << ", " << p.y;
        for (POINT p : c.outside)
            EXPECT_FALSE(PtInRegion(d, p.x, p.y)) << p.x << ", " << p.y;
        DeleteObject(d);
    }
    // The destination may be a source; an empty result is a null region.
    HRGN far = CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(CombineRgn(far, far, a, RGN_AND), NULLREGION);
    // Starts away from zero, so the check on box.right proves that the call wrote the empty box.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(far, &box), NULLREGION);
    EXPECT_EQ(box.right, 0);
    EXPECT_EQ(CombineRgn(far, a, b, 9), RGN_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Moving a by (5, 5) puts it exactly on b, which the comparison and the box then confirm.
    EXPECT_EQ(OffsetRgn(a, 5, 5), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(a, b));
    EXPECT_EQ(GetRgnBox(a, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 15);
    for (HRGN r : {a, b, far})
        EXPECT_TRUE(DeleteObject(r));
    EXPECT_EQ(CombineRgn(a, b, far, RGN_OR), RGN_ERROR) << "dead handles";
}

// The skinned window's region: pixels read as a top-down 24-bit DIB of the width rounded down to
// a multiple of 4, every pixel of exactly the key colour cut from the full rectangle.
HRGN regionFromBitmap(HBITMAP bitmap, COLORREF key)
{
    BITMAP bm{};
    // GetObject returns 0 for a handle that is no longer valid; the caller gets null instead of a
    // region.
    if (!GetObject(bitmap, sizeof bm, &bm))
        return nullptr;
    // Integer division drops the remainder: widths 8 to 11 all give 8, and columns beyond that are
    // never looked at.
    const int w = bm.bmWidth / 4 * 4, h = bm.bmHeight;
    // A negative height asks for rows from the top down, so row y in the buffer is row y of the
    // region.
    Info info = Info::of(w, -h, 24);
    std::vector<std::uint8_t> bits(strideOf(w, 24) * static_cast<std::size_t>(h));
    HDC screen = GetDC(nullptr);
    int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), bits.data(), info.get(), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Fewer lines than asked for would leave part of the buffer at zero, which would be read as
    // black pixels.
    if (lines != h)
        return nullptr;
    CRgn region;
    region.CreateRectRgn(0, 0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = bits.data() + strideOf(w, 24) * static_cast<std::size_t>(y) + 3 * x;
            // The bytes of a 24-bit DIB pixel are blue, green, red, so they are swapped for RGB.
            // The comparison is exact: a nearly matching colour is kept.
            if (RGB(p[2], p[1], p[0]) == key) {
                CRgn pixel;
                pixel.CreateRectRgn(x, y, x + 1, y + 1);
                region.CombineRgn(&region, &pixel, RGN_DIFF);
            }
        }
    // The handle is read before Detach; without the Detach the CRgn destructor would delete the
    // region being returned.
    HRGN result = region;
    region.Detach();
    return result;
}

TEST(GdiRegions, RegionCutFromARedKeyedBitmap)
{
    HBITMAP b = loadBitmap(177);
    HRGN r = regionFromBitmap(b, RGB(255, 0, 0));
    ASSERT_NE(r, nullptr);
    // The full 8 x 6 rectangle less the four key-coloured pixels, built with Qt's own region class
    // as an independent answer.
    QRegion expected(0, 0, 8, 6);
    for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(7, 5)})
        expected -= QRegion(p.x(), p.y(), 1, 1);
    EXPECT_EQ(qRegionFromHandle(r), expected);
    EXPECT_TRUE(PtInRegion(r, 4, 2)) << "almost red stays";
    EXPECT_FALSE(PtInRegion(r, 8, 3)) << "beyond the width rounded down to 4";
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 6);
    DeleteObject(r);
    DeleteObject(b);
}

} // namespace
