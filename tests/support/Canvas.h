#pragma once
// A 32-bit memory surface of a test's own: draw into it, read its pixels back.

#include "platform/Gdi.h"

#include <vector>

namespace test_support {

class Canvas
{
public:
    // The bitmap as the device context makes it, with no colour of the test's choosing.
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    // Every pixel `background` first, so that what a drawing leaves alone can be told apart.
    Canvas(int width, int height, COLORREF background) : Canvas(width, height)
    {
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    // The bitmap selected into dc().
    HBITMAP bitmap() const { return m_bitmap; }
    COLORREF pixel(int x, int y) const { return GetPixel(m_dc, x, y); }
    // Every pixel, row by row from the top.
    std::vector<COLORREF> pixels() const
    {
        std::vector<COLORREF> all;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                all.push_back(pixel(x, y));
            }
        }
        return all;
    }

private:
    int m_width = 0;
    int m_height = 0;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HBITMAP m_previous = nullptr;
};

} // namespace test_support
