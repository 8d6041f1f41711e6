#pragma once
// What the graphics tests share: the widget toolkit running, the test pictures' module
// (kivgditest.so, from resources/gdi/gdi.krc) and their pixel rules, and small readers.

#include "platform/Gdi.h"
#include "platform/LastError.h"
#include "platform/Modules.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace gditest {

// Widgets, fonts and pixmaps need the toolkit; one application object for the whole program.
class Toolkit : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "gdi_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QApplication(argc, argv);
    }
};

inline HMODULE pictures()
{
    static HMODULE module = LoadLibrary("kivgditest.so");
    return module;
}

inline HBITMAP loadBitmap(unsigned id, UINT flags = 0, int cx = 0, int cy = 0)
{
    return static_cast<HBITMAP>(LoadImage(pictures(), MAKEINTRESOURCE(id), IMAGE_BITMAP, cx, cy, flags));
}

inline QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// The pixel rules of make_gdi_images.py (y = 0 is the top row).
inline QRgb pal4(int i)
{
    return rgb(i * 16, 255 - i * 16, i * 8);
}
inline QRgb pal8(int i)
{
    return rgb(i, 255 - i, i * 7 % 256);
}

inline BITMAP objectOf(HBITMAP b)
{
    BITMAP bm{};
    EXPECT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    return bm;
}

// A BITMAPINFO with room for a full colour table.
struct Info
{
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }

    static Info of(int width, int height, int bits)
    {
        Info i;
        i.header.biSize = sizeof(BITMAPINFOHEADER);
        i.header.biWidth = width;
        i.header.biHeight = height;
        i.header.biPlanes = 1;
        i.header.biBitCount = static_cast<WORD>(bits);
        i.header.biCompression = BI_RGB;
        return i;
    }
};

inline std::size_t strideOf(int width, int bits)
{
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// The bitmap's pixels read through GetDIBits as a top-down 32-bit DIB.
inline QImage pixelsOf(HBITMAP b)
{
    BITMAP bm = objectOf(b);
    Info info = Info::of(bm.bmWidth, -bm.bmHeight, 32);
    QImage image(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
    HDC screen = GetDC(nullptr);
    std::vector<std::uint8_t> bits(strideOf(bm.bmWidth, 32) * static_cast<std::size_t>(bm.bmHeight));
    EXPECT_EQ(
        GetDIBits(screen, b, 0, static_cast<UINT>(bm.bmHeight), bits.data(), info.get(), DIB_RGB_COLORS),
        bm.bmHeight);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) {
            const std::uint8_t* p =
                bits.data() + strideOf(bm.bmWidth, 32) * static_cast<std::size_t>(y) + 4 * x;
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return image;
}

inline QRgb colourOf(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace gditest
