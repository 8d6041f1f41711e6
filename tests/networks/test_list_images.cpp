// The shared list pictures: what the image list holds at which index, the lookups with their
// fallbacks, the overlay table and the overlays' registration, and a load that fails half way.

#include "PixelCanvas.h"
#include "ResourceModuleScope.h"

#include "networks/ListImages.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using picture_test::Canvas;

namespace {

// Compares what an image list draws with the bitmaps of a resource module, pixel by pixel, so a
// picture stored at a wrong index shows up even when the index itself looks plausible. The fixture
// puts the module in scope, and GetImageList then does the loading, so tests that look at pictures
// or arrows call it first. Expected pixels come from expectedBitmapPicture, actual ones from
// drawnImage, and both put the same background colour where a picture is transparent. The last
// test goes without the fixture because it has to change the module between two loads of one
// object.
const ::testing::Environment* const g_toolkit =
    ::testing::AddGlobalTestEnvironment(new picture_test::Toolkit);

// Has to be the same colour on both sides of a comparison: the canvas starts with it, and
// expectedBitmapPicture writes it in place of cyan.
constexpr COLORREF kBackground = RGB(255, 0, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);

// What bitmap `id` of the current resource module looks like as a list picture: read at 16 × 16,
// its cyan pixels transparent.
std::vector<COLORREF> expectedBitmapPicture(unsigned id)
{
    // Loaded without LR_SHARED, so this function owns the bitmap and deletes it below.
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 16, 16, 0));
    EXPECT_NE(bitmap, nullptr) << "bitmap " << id;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    // The bitmap that was in the DC is kept and put back before the clean-up, since a bitmap must
    // not be deleted while it is selected into a DC.
    HBITMAP previous = SelectObject(dc, bitmap);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            pixels.push_back(c == kCyan ? kBackground : c);
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixels;
}

std::vector<COLORREF> drawnImage(CImageList* list, int image, int overlay = 0)
{
    Canvas canvas(16, 16, kBackground);
    // Overlay 0 adds no bits to the draw flags and so draws the plain picture; overlay 3 adds
    // 0x300.
    EXPECT_TRUE(
        ImageList_Draw(*list, image, canvas.dc(), 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(overlay)));
    return canvas.pixels();
}

// Equal but for the rounding of semi-transparent edge pixels, which one combined draw and two
// draws in a row blend a little differently.
bool nearlyEqual(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    // Checked first, because the loop indexes both vectors by the size of a.
    if (a.size() != b.size()) {
        return false;
    }
    // Each colour channel may differ by up to 3 either way: 100 and 103 are close, 100 and 104 are
    // not.
    const auto close = [](int x, int y) { return x - y <= 3 && y - x <= 3; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!close(GetRValue(a[i]), GetRValue(b[i])) || !close(GetGValue(a[i]), GetGValue(b[i])) ||
            !close(GetBValue(a[i]), GetBValue(b[i]))) {
            return false;
        }
    }
    return true;
}

class ListImagesTest : public ::testing::Test
{
protected:
    // Declared before m_images, so the module is in scope before the images are constructed and
    // until after they are destroyed.
    ResourceModuleScope m_resources{"kivres.so"};
    CListImages m_images;
};

TEST_F(ListImagesTest, EachBitmapSitsAtTheIndexItsLookupGives)
{
    CImageList* list = m_images.GetImageList();
    ASSERT_TRUE(m_images.IsLoaded());
    // Eight icons at 0 to 7, six levels at 8 to 13, four securities at 14 to 17 and two modes at
    // 18 and 19 make 20.
    EXPECT_EQ(list->GetImageCount(), 20);

    struct Case
    {
        const char* what;
        int index;
        unsigned bitmap;
    };
    // Values outside the known range fall back to the first picture of their group: level 9 gives
    // index 8, which must look like bitmap 146, and security 4 gives index 14, which must look
    // like 142.
    const Case cases[] = {
        {"level 0", m_images.ImageForLevel(0), 146},
        {"level 1", m_images.ImageForLevel(1), 137},
        {"level 2", m_images.ImageForLevel(2), 138},
        {"level 3", m_images.ImageForLevel(3), 139},
        {"level 4", m_images.ImageForLevel(4), 140},
        {"level 5", m_images.ImageForLevel(5), 141},
        {"level 9", m_images.ImageForLevel(9), 146},
        {"level -1", m_images.ImageForLevel(-1), 146},
        {"level 6", m_images.ImageForLevel(6), 146},
        {"security 0", m_images.ImageForSecurity(0), 142},
        {"security 1", m_images.ImageForSecurity(1), 143},
        {"security 2", m_images.ImageForSecurity(2), 144},
        {"security 3", m_images.ImageForSecurity(3), 157},
        {"security -1", m_images.ImageForSecurity(-1), 142},
        {"security 4", m_images.ImageForSecurity(4), 142},
        {"infrastructure", m_images.ImageForMode(true), 159},
        {"ad hoc", m_images.ImageForMode(false), 158},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawnImage(list, c.index), expectedBitmapPicture(c.bitmap));
    }
    // The indices follow the order of adding.
    EXPECT_EQ(m_images.ImageForLevel(0), 8);
    EXPECT_EQ(m_images.ImageForLevel(5), 13);
    EXPECT_EQ(m_images.ImageForSecurity(0), 14);
    EXPECT_EQ(m_images.ImageForSecurity(3), 17);
    EXPECT_EQ(m_images.ImageForMode(true), 18);
    EXPECT_EQ(m_images.ImageForMode(false), 19);
}

TEST_F(ListImagesTest, OverlayTableFollowsTheThreeFlags)
{
    struct Case
    {
        bool inRange, current, hasProfile;
        int overlay;
    };
    // The number is in range + 2 × current + 4 × profile, with the first two swapped: a network
    // that is merely in range gets 0, no overlay, and one with no flag at all gets 1. Current with
    // a profile but out of range is 2 + 4 = 6.
    const Case cases[] = {
        {false, false, false, 1}, {true, false, false, 0}, {false, true, false, 2}, {true, true, false, 3},
        {false, false, true, 4},  {true, false, true, 5},  {false, true, true, 6},  {true, true, true, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_images.OverlayForFlags(c.inRange, c.current, c.hasProfile), c.overlay)
            << "in range " << c.inRange << ", current " << c.current << ", profile " << c.hasProfile;
    }
}

TEST_F(ListImagesTest, OverlayNumberNDrawsIconNOverTheRowIcon)
{
    CImageList* list = m_images.GetImageList();
    std::vector<std::vector<COLORREF>> stacked; // the row icon with picture n drawn over it
    for (int image = 0; image <= 7; ++image) {
        Canvas canvas(16, 16, kBackground);
        ImageList_Draw(*list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
        ImageList_Draw(*list, image, canvas.dc(), 0, 0, ILD_TRANSPARENT);
        stacked.push_back(canvas.pixels());
    }
    for (int overlay = 1; overlay <= 7; ++overlay) {
        const std::vector<COLORREF> marked = drawnImage(list, 0, overlay);
        for (int image = 0; image <= 7; ++image) {
            // Each overlay must match its own picture and differ from the other seven, so two
            // swapped registrations fail, and so does an overlay that draws nothing, which would
            // look like picture 0 over itself.
            EXPECT_EQ(nearlyEqual(marked, stacked[image]), image == overlay)
                << "overlay " << overlay << " against picture " << image;
        }
    }
}

TEST_F(ListImagesTest, SortArrowsComeFromTheShellLibrary)
{
    EXPECT_EQ(m_images.GetAscendingArrow(), nullptr);
    // Called only for its loading, which also fetches the arrows.
    m_images.GetImageList();
    ASSERT_NE(m_images.GetAscendingArrow(), nullptr);
    ASSERT_NE(m_images.GetDescendingArrow(), nullptr);
    EXPECT_NE(m_images.GetAscendingArrow(), m_images.GetDescendingArrow());
    BITMAP arrow{};
    ASSERT_NE(GetObject(m_images.GetAscendingArrow(), sizeof arrow, &arrow), 0);
    EXPECT_GT(arrow.bmWidth, 0);
    EXPECT_LE(arrow.bmWidth, 16);
}

TEST_F(ListImagesTest, LoadingTwiceKeepsTheFirstList)
{
    CImageList* first = m_images.GetImageList();
    const HIMAGELIST handle = first->GetSafeHandle();
    // A second call that loaded again would give another handle, or 40 pictures in the same list.
    EXPECT_EQ(m_images.GetImageList()->GetSafeHandle(), handle);
    EXPECT_EQ(first->GetImageCount(), 20);
}

TEST(ListImagesFailure, HalfFinishedLoadIsRetriedFromScratch)
{
    // Lives outside the inner block, so the same object goes through the failed load and the good
    // one.
    CListImages images;
    {
        ResourceModuleScope partial("kiv_test_list_images_partial.so");
        try {
            images.GetImageList();
            ADD_FAILURE() << "a module without the overlay icons loaded";
        } catch (CResourceException* e) {
            // MFC exceptions are thrown by pointer, and whoever catches one without rethrowing it
            // has to delete it.
            e->Delete();
        }
        EXPECT_FALSE(images.IsLoaded());
    }
    ResourceModuleScope full("kivres.so");
    CImageList* list = images.GetImageList();
    EXPECT_TRUE(images.IsLoaded());
    // Pictures left over from the failed attempt would push the count above 20 and the last index
    // above 19.
    EXPECT_EQ(list->GetImageCount(), 20);
    EXPECT_EQ(images.ImageForMode(false), 19);
}

} // namespace
