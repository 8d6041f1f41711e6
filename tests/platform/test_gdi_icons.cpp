// Icons: the ICO image chosen for a size, alpha and AND masks, PNG images, shared icons, system
// icons, drawing, and the QIcon that the tray and title bars get.

#include "GdiPaint.h"
#include "gdi_test_support.h"

using namespace gditest;

namespace {

// Loads icons from the test picture module at chosen sizes, converts them to QImage or QIcon, and
// checks single pixels whose colour tells which picture was used and whether its transparency
// survived. The handle rules run through the tests as well: an icon made by load, CopyIcon or
// iconFromQIcon belongs to its test and dies with DestroyIcon, while one from LoadIcon is shared
// and outlives it. The last test draws into a QImage through a device context and reads the canvas
// back.
const ::testing::Environment* const g_toolkit = ::testing::AddGlobalTestEnvironment(new Toolkit);

// Without LR_SHARED in the flags each call gives a separate handle, which the caller must destroy.
// A size of 0 asks for the picture's own size unless LR_DEFAULTSIZE is given.
HICON load(unsigned id, int cx, int cy, UINT flags = 0)
{
    return static_cast<HICON>(LoadImage(pictures(), MAKEINTRESOURCE(id), IMAGE_ICON, cx, cy, flags));
}

TEST(GdiIcons, TheImageClosestToTheSizeIsChosen)
{
    // net.ico: 16 x 16 with alpha (blue square inside a transparent border), 32 x 32 24-bit orange
    // whose AND mask clears the first four columns.
    struct Case
    {
        int cx, cy;
        UINT flags;
        QSize size;
        QPoint probe;
        QRgb colour; // ARGB
    } cases[] = {
        {16, 16, 0, {16, 16}, {1, 1}, 0x00000000u},
        {16, 16, 0, {16, 16}, {8, 8}, 0xFF0000FFu},
        {32, 32, 0, {32, 32}, {2, 10}, 0x00000000u},
        {32, 32, 0, {32, 32}, {20, 10}, 0xFFFF8000u},
        {0, 0, 0, {16, 16}, {8, 8}, 0xFF0000FFu},                // the first image
        {0, 0, LR_DEFAULTSIZE, {32, 32}, {20, 10}, 0xFFFF8000u}, // 32 x 32
        {24, 24, 0, {24, 24}, {12, 12}, 0xFFFF8000u},            // the 32 picture, scaled down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy << " flags " << c.flags);
        HICON icon = load(200, c.cx, c.cy, c.flags);
        ASSERT_NE(icon, nullptr);
        QImage image = qImageFromIcon(icon);
        EXPECT_EQ(image.size(), c.size);
        QRgb got = image.pixel(c.probe);
        // Only the alpha counts for a transparent pixel; the colour stored beneath it is left
        // open.
        if (qAlpha(c.colour) == 0)
            EXPECT_EQ(qAlpha(got), 0);
        else
            EXPECT_EQ(got, c.colour);
        EXPECT_TRUE(DestroyIcon(icon));
        // The handle is dead after the first call, so a second one must fail rather than hit
        // another icon.
        EXPECT_FALSE(DestroyIcon(icon));
    }

    HICON png = load(202, 0, 0);
    ASSERT_NE(png, nullptr);
    QImage image = qImageFromIcon(png);
    EXPECT_EQ(image.size(), QSize(24, 24));
    EXPECT_EQ(image.pixel(3, 3), 0xFFC80064u);
    EXPECT_EQ(qAlpha(image.pixel(20, 3)), 0);
    DestroyIcon(png);
}

TEST(GdiIcons, TheQIconCarriesEveryPictureOfTheFile)
{
    // Loaded at 16 x 16 on purpose: the 32 x 32 picture must still reach the QIcon.
    HICON icon = load(200, 16, 16);
    QIcon qicon = qIconFromHandle(icon);
    QList<QSize> sizes = qicon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_EQ(qicon.pixmap(32, 32).toImage().pixel(20, 10), 0xFFFF8000u)
        << "the sharp 32 picture, not a scaled 16";
    DestroyIcon(icon);
    // A dead handle gives a null icon, while the QIcon made earlier stays usable and is the source
    // for the next step.
    EXPECT_TRUE(qIconFromHandle(icon).isNull());

    HICON made = iconFromQIcon(qicon, QSize(16, 16));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qImageFromIcon(made).size(), QSize(16, 16));
    HICON copy = CopyIcon(made);
    DestroyIcon(made);
    EXPECT_EQ(qImageFromIcon(copy).pixel(8, 8), 0xFF0000FFu) << "a copy lives on its own";
    DestroyIcon(copy);
}

TEST(GdiIcons, SharedAndSystemIconsAreOneHandleEach)
{
    HICON a = LoadIcon(pictures(), 201);
    HICON b = LoadIcon(pictures(), 201);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qImageFromIcon(a).size(), QSize(32, 32));
    // Destroying a shared icon reports success but leaves it alive, as the next check shows.
    EXPECT_TRUE(DestroyIcon(a));
    EXPECT_FALSE(qImageFromIcon(b).isNull()) << "a shared icon is not destroyed";
    // The same resource at the same size, but loaded unshared, so it must be a different handle.
    HICON own = load(201, 32, 32);
    EXPECT_NE(own, a);
    DestroyIcon(own);

    HICON warning = LoadIcon(nullptr, IDI_EXCLAMATION);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_EXCLAMATION), warning);
    EXPECT_EQ(qImageFromIcon(warning).size(), QSize(32, 32));
    EXPECT_NE(LoadIcon(nullptr, IDI_HAND), warning);

    // Cleared first, so that the error read below can only come from the failed lookup.
    SetLastError(0);
    EXPECT_EQ(LoadIcon(pictures(), 999), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadIcon(pictures(), 101), nullptr) << "a bitmap is no icon";
}

TEST(GdiIcons, DrawIconExKeepsTransparencyAndDrawsMasks)
{
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(qRgb(90, 90, 90));
    HDC dc = createImageDc(&canvas);
    HICON icon = load(200, 16, 16);
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own 16 x 16. Canvas (3, 3) is then
    // icon pixel (1, 1), transparent, and (10, 10) is icon pixel (8, 8), blue.
    ASSERT_TRUE(DrawIconEx(dc, 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.pixel(3, 3), qRgb(90, 90, 90));
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(0, 0, 255));
    // DI_MASK draws the mask alone: white where the icon is transparent, black where it is opaque.
    // Canvas (21, 21) and (28, 28) are again icon pixels (1, 1) and (8, 8).
    ASSERT_TRUE(DrawIconEx(dc, 20, 20, icon, 0, 0, 0, nullptr, DI_MASK));
    EXPECT_EQ(canvas.pixel(21, 21), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(28, 28), qRgb(0, 0, 0));
    ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
    DestroyIcon(icon);
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon));
    DeleteDC(dc);
}

} // namespace
