#pragma once
// A device-independent copy of a bitmap resource, drawn stretched over a rectangle: the main
// window's skinned background.

#include "platform/Dc.h"
#include "platform/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Copies share their arrays; an array lives as long as its last holder.
class CDibPicture
{
public:
    // An empty picture for -1; otherwise Load(id).
    explicit CDibPicture(int id = -1);

    // Replaces the picture with bitmap `id` of the current resource module, converted to a DIB:
    // a bitmap of 1, 4 or 8 bits per pixel keeps its depth and its colour table (2, 16 or 256
    // entries), a deeper one becomes 24 bits per pixel without a table. The rows are bottom-up,
    // each padded to 4 bytes. Raises vekutils::win32_error when the bitmap cannot be loaded,
    // described or read; the previous picture is then kept.
    void Load(int id);

    // Draws the whole picture stretched to fill `rect` (SRCCOPY). Raises vekutils::win32_error
    // when the device context reports GDI_ERROR. An empty picture draws nothing.
    void Draw(CDC* dc, const RECT& rect) const;

    bool IsEmpty() const { return m_header == nullptr; }
    // The BITMAPINFO: the 40-byte header followed by the colour table. Null when empty.
    const BITMAPINFO* GetInfo() const;
    const BITMAPINFOHEADER* GetHeader() const { return m_header ? &GetInfo()->bmiHeader : nullptr; }
    // The number of colour-table entries (0 above 8 bits per pixel).
    int GetColourCount() const;
    const std::uint8_t* GetPixels() const { return m_pixels ? m_pixels->data() : nullptr; }

private:
    std::shared_ptr<std::vector<std::uint8_t>> m_header;
    std::shared_ptr<std::vector<std::uint8_t>> m_pixels;
};
