#pragma once
// A small 32-bit memory surface for the picture tests: fill it, draw into it, read it back.

#include "platform/Gdi.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace picture_test {

// Device contexts, icons and image lists need the toolkit running; one start for the program.
class Toolkit : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static char name[] = "kiv_picture_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(AfxWinInit(1, argv));
    }
};

class Canvas
{
public:
    Canvas(int width, int height, COLORREF background) : m_width(width), m_height(height)
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        m_previous = SelectObject(m_dc, m_bitmap);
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
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
    // Every pixel, row by row from the top.
    std::vector<COLORREF> pixels() const
    {
        std::vector<COLORREF> all;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                all.push_back(at(x, y));
            }
        }
        return all;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HBITMAP m_previous = nullptr;
};

} // namespace picture_test
