/*
 * Converts a bitmap resource into two byte arrays, a header with its colour table and the pixel
 * rows, and stretches them onto a device context on demand. Load builds both arrays locally and
 * stores them in the members as its last step, so a failure on the way leaves the former picture
 * in place. Draw reads them back and treats a missing header as an empty picture.
 */
#include "networks/DibPicture.h"

#include "app/Win32Error.h"
#include "platform/BitmapApi.h"
#include "platform/DcApi.h"
#include "platform/Resources.h"

#include <cstring>

namespace {

// Frees the loaded bitmap and the screen's device context however the conversion ends.
struct LoadedBitmap
{
    HBITMAP handle = nullptr;
    ~LoadedBitmap()
    {
        if (handle != nullptr) {
            DeleteObject(handle);
        }
    }
};

struct ScreenDc
{
    HDC handle = GetDC(nullptr);
    ~ScreenDc()
    {
        if (handle != nullptr) {
            ReleaseDC(nullptr, handle);
        }
    }
};

int colourEntries(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

CDibPicture::CDibPicture(int id)
{
    if (id != -1) {
        Load(id);
    }
}

void CDibPicture::Load(int id)
{
    LoadedBitmap bitmap;
    bitmap.handle =
        static_cast<HBITMAP>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<unsigned>(id)),
                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap.handle == nullptr) {
        // The last error is read while the exception is built, before unwinding runs the
        // destructors and their system calls.
        throw vekutils::win32_error(-1);
    }
    ScreenDc screen;

    BITMAP description{};
    if (GetObject(bitmap.handle, sizeof description, &description) == 0) {
        throw vekutils::win32_error(-1);
    }
    const int width = description.bmWidth;
    const int height = description.bmHeight;
    const int ownBits = description.bmBitsPixel;
    const int dibBits = ownBits <= 8 ? ownBits : 24;

    // The pixel rows are sized for 8 bits per pixel at the least, which leaves room for any of
    // the shallower depths.
    const int bufferBits = ownBits <= 8 ? 8 : 24;
    // Rounds a row up to whole 32-bit units: width 10 at 8 bits gives (80 + 31) & ~31 = 96 bits,
    // or 12 bytes.
    const std::size_t stride = static_cast<std::size_t>(((width * bufferBits + 31) & ~31) / 8);
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(stride * static_cast<std::size_t>(height));

    const int entries = colourEntries(ownBits);
    // GetDIBits writes the colour table behind the header, so its room is reserved here, 4 bytes
    // an entry: 8 bits per pixel takes 40 + 1024 bytes.
    auto header = std::make_shared<std::vector<std::uint8_t>>(sizeof(BITMAPINFOHEADER) + 4 * entries);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = description.bmPlanes;
    h.biBitCount = static_cast<WORD>(dibBits);
    h.biCompression = BI_RGB;
    // The size of the rows as they are stored here, at the DIB's own depth.
    h.biSizeImage = static_cast<DWORD>(((dibBits * width + 31) / 32) * 4 * height);
    std::memcpy(header->data(), &h, sizeof h);

    auto* info = reinterpret_cast<BITMAPINFO*>(header->data());
    // Fewer rows than asked for also count as a failure.
    if (GetDIBits(screen.handle, bitmap.handle, 0, static_cast<UINT>(height), pixels->data(), info,
                  DIB_RGB_COLORS) != height) {
        throw vekutils::win32_error(-1);
    }

    // Copies of this picture made earlier keep the old arrays, since the pointers are replaced and
    // not the contents.
    m_header = std::move(header);
    m_pixels = std::move(pixels);
}

void CDibPicture::Draw(CDC* dc, const RECT& rect) const
{
    if (IsEmpty()) {
        return;
    }
    const BITMAPINFOHEADER& h = GetInfo()->bmiHeader;
    const int result =
        dc->StretchDIBits(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                          h.biWidth, h.biHeight, m_pixels->data(), GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    if (result == GDI_ERROR) {
        throw vekutils::win32_error(-1);
    }
}

const BITMAPINFO* CDibPicture::GetInfo() const
{
    return m_header ? reinterpret_cast<const BITMAPINFO*>(m_header->data()) : nullptr;
}

int CDibPicture::GetColourCount() const
{
    // The count follows from the array's size: 1064 - 40 = 1024 bytes make 256 entries.
    return m_header ? static_cast<int>((m_header->size() - sizeof(BITMAPINFOHEADER)) / 4) : 0;
}
