// Image lists: pictures cut from bitmaps with a mask colour or a mask bitmap, icons, overlays as
// the list rows show them, drawing styles, and removal.

#include "GdiPaint.h"
#include "gdi_test_support.h"

#include "platform/Bitmap.h"
#include "platform/ImageList.h"

using namespace gditest;

namespace {

const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

const QRgb kBlue = qRgb(0, 0, 200);
const QRgb kGreen = qRgb(0, 160, 0);

HICON loadIcon(unsigned id, int size)
{
    return static_cast<HICON>(LoadImage(pictures(), MAKEINTRESOURCE(id), IMAGE_ICON, size, size, 0));
}

// The shared list of the two lists of the main window, in small: an icon, an overlay, and the
// bitmaps of a strip loaded at 16 x 16 with cyan as the mask.
class ListPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_list.Create(16, 16, ILC_MASK, 20, 20));
        m_net = loadIcon(200, 16);
        m_badge = loadIcon(201, 16);
        ASSERT_EQ(m_list.Add(m_net), 0);
        ASSERT_EQ(m_list.Add(m_badge), 1);
        ASSERT_TRUE(m_list.SetOverlayImage(1, 1));
        CBitmap strip;
        ASSERT_TRUE(strip.Attach(loadBitmap(150)));
        ASSERT_EQ(m_list.Add(&strip, RGB(0, 255, 255)), 2);
    }
    void TearDown() override
    {
        DestroyIcon(m_net);
        DestroyIcon(m_badge);
    }
    CImageList m_list;
    HICON m_net = nullptr;
    HICON m_badge = nullptr;
};

TEST_F(ListPictures, AMaskColourMakesItsPixelsTransparent)
{
    ASSERT_EQ(m_list.GetImageCount(), 4) << "the 32-pixel strip gives two pictures";
    QImage square = imageListPixmap(m_list, 2).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage cross = imageListPixmap(m_list, 3).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(square.size(), QSize(16, 16));
    EXPECT_EQ(square.pixel(5, 5), kBlue | 0xFF000000u);
    EXPECT_EQ(qAlpha(square.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(square.pixel(12, 12)), 0);
    EXPECT_EQ(cross.pixel(8, 0), kGreen | 0xFF000000u);
    EXPECT_EQ(qAlpha(cross.pixel(0, 0)), 0);

    // Without ILC_MASK nothing is transparent.
    HIMAGELIST plain = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    HBITMAP strip = loadBitmap(150);
    ASSERT_EQ(ImageList_AddMasked(plain, strip, RGB(0, 255, 255)), 0);
    EXPECT_EQ(imageListPixmap(plain, 0).toImage().pixel(0, 0), qRgb(0, 255, 255));
    DeleteObject(strip);
    ImageList_Destroy(plain);
}

TEST_F(ListPictures, OverlayIsDrawnOverThePicture)
{
    // Row state 0x100 (overlay 1) on picture 0: the badge's green corner over the blue square.
    QImage plain = imageListPixmap(m_list, 0).toImage().convertToFormat(QImage::Format_ARGB32);
    QImage marked = imageListPixmap(m_list, 0, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(plain.pixel(12, 12), qRgb(0, 0, 255));
    EXPECT_EQ(marked.pixel(12, 12), qRgb(0, 200, 0));
    EXPECT_EQ(marked.pixel(4, 4), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(marked.pixel(0, 0)), 0);
    EXPECT_EQ(imageListPixmap(m_list, 0, 2).toImage(), imageListPixmap(m_list, 0).toImage())
        << "an overlay number without a picture draws nothing more";

    // The same through ImageList_Draw on a grey canvas.
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(qRgb(90, 90, 90));
    HDC dc = createImageDc(&canvas);
    ASSERT_TRUE(m_list.Draw(CDC::FromHandle(dc), 0, POINT{2, 2}, ILD_NORMAL | INDEXTOOVERLAYMASK(1)));
    EXPECT_EQ(canvas.pixel(2 + 12, 2 + 12), qRgb(0, 200, 0));
    EXPECT_EQ(canvas.pixel(2 + 5, 2 + 5), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(2, 2), qRgb(90, 90, 90)) << "transparent without a background colour";

    // A background colour fills the box in ILD_NORMAL but not in ILD_TRANSPARENT; ILD_MASK
    // draws the mask.
    m_list.SetBkColor(RGB(255, 255, 0));
    ASSERT_TRUE(ImageList_Draw(m_list, 2, dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 0));
    canvas.fill(qRgb(90, 90, 90));
    ASSERT_TRUE(ImageList_Draw(m_list, 2, dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(90, 90, 90));
    ASSERT_TRUE(ImageList_Draw(m_list, 2, dc, 0, 0, ILD_MASK));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(0, 0, 0));
    DeleteDC(dc);
}

TEST_F(ListPictures, RemovingPicturesMovesTheOverlaysAlong)
{
    ASSERT_TRUE(ImageList_SetOverlayImage(m_list, 3, 2));
    ASSERT_TRUE(m_list.Remove(0)); // the badge is now 1 -> 0, the cross 3 -> 2
    QImage shifted = imageListPixmap(m_list, 1, 2).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shifted.pixel(8, 0), kGreen | 0xFF000000u) << "overlay 2 still names the cross";
    ASSERT_TRUE(m_list.Remove(0));
    EXPECT_EQ(imageListPixmap(m_list, 0, 1).toImage(), imageListPixmap(m_list, 0).toImage())
        << "the overlay whose picture went is cleared";
    ASSERT_TRUE(m_list.Remove(-1));
    EXPECT_EQ(m_list.GetImageCount(), 0);
}

// The list view asks for its pictures on every paint; what it gets follows every change of the
// list: a replaced picture, a moved overlay, a removal that shifts the pictures.
TEST_F(ListPictures, ShownIconsFollowChangesOfTheList)
{
    const auto shown = [&](int index, int overlay = 0) {
        return imageListIcon(m_list, index, overlay)
            .pixmap(16, 16)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(shown(2).pixel(5, 5), kBlue | 0xFF000000u);
    EXPECT_EQ(shown(0, 1).pixel(12, 12), qRgb(0, 200, 0));

    ASSERT_EQ(m_list.Replace(2, m_badge), 2);
    EXPECT_EQ(shown(2), shown(1)) << "the replaced picture";
    ASSERT_TRUE(m_list.SetOverlayImage(3, 1));
    EXPECT_EQ(shown(0, 1).pixel(8, 0), kGreen | 0xFF000000u) << "overlay 1 is the cross now";
    ASSERT_TRUE(m_list.Remove(0));
    EXPECT_EQ(shown(0), shown(0)) << "asked twice, the same";
    EXPECT_EQ(shown(2).pixel(8, 0), kGreen | 0xFF000000u) << "the cross moved from 3 to 2";
    EXPECT_TRUE(imageListIcon(m_list, 3).isNull());
}

TEST_F(ListPictures, BadArgumentsAreRefused)
{
    SetLastError(0);
    EXPECT_FALSE(m_list.SetOverlayImage(0, 0));
    EXPECT_FALSE(m_list.SetOverlayImage(0, 16));
    EXPECT_FALSE(m_list.SetOverlayImage(9, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_list.Replace(9, m_net), -1);
    EXPECT_EQ(m_list.Add(static_cast<HICON>(nullptr)), -1);
    EXPECT_TRUE(imageListPixmap(m_list, 4).isNull());
    EXPECT_FALSE(ImageList_Draw(m_list, 4, nullptr, 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
    HIMAGELIST dead = m_list.Detach();
    ASSERT_TRUE(ImageList_Destroy(dead));
    EXPECT_FALSE(ImageList_Destroy(dead));
    EXPECT_EQ(ImageList_GetImageCount(dead), 0);
}

TEST(GdiImageList, MaskBitmapsIconsOfOtherSizesAndExtractedIcons)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 4, 4);
    // A mask bitmap: white marks the transparent pixels (here the left half).
    HBITMAP picture = loadBitmap(151); // left half yellow-orange, right half cyan
    const std::uint8_t rows[16 * 2] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                       0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00,
                                       0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, rows);
    ASSERT_EQ(ImageList_Add(list, picture, mask), 0);
    QImage masked = imageListPixmap(list, 0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(masked.pixel(3, 3)), 0);
    EXPECT_EQ(masked.pixel(12, 3), qRgb(0, 255, 255)) << "a mask bitmap, not a mask colour, decides";

    // The 32-pixel picture of net.ico scaled into 16 x 16 when only it was loaded.
    HICON big = loadIcon(200, 32);
    ASSERT_EQ(ImageList_AddIcon(list, big), 1);
    QImage icon = imageListPixmap(list, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon.pixel(8, 8), qRgb(0, 0, 255)) << "the icon keeps its 16-pixel picture for this size";

    HICON extracted = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(extracted, nullptr);
    EXPECT_EQ(qImageFromIcon(extracted).pixel(12, 3), qRgb(0, 255, 255));
    EXPECT_EQ(qAlpha(qImageFromIcon(extracted).pixel(3, 3)), 0);
    EXPECT_TRUE(DestroyIcon(extracted));
    DestroyIcon(big);
    DeleteObject(mask);
    DeleteObject(picture);
    ImageList_Destroy(list);
}

} // namespace
