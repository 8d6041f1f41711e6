// CDC: the members that make DCs and draw (the handle wrapping is in Dc.cpp).

#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/Dc.h"
#include "platform/Rgn.h"

// Only a DC made by CreateCompatibleDC is deleted; a handle that was merely attached or wrapped
// stays valid after the object is gone.
CDC::~CDC()
{
    if (m_ownsDc)
        DeleteDC();
}

// Refuses when a handle is already held, since overwriting it would lose that DC. A null argument
// is passed on as a null handle, which is accepted.
BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    if (m_hDC)
        return FALSE;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_ownsDc = m_hDC != nullptr;
    return m_hDC ? TRUE : FALSE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    m_ownsDc = false;
    // Detach empties the member before the handle is deleted, so the destructor has nothing left
    // to delete. The object gives up the handle even if the deletion is refused, as it is for the
    // DC of a paint event.
    return ::DeleteDC(Detach());
}

// Returns a wrapper for the bitmap selected before, which the caller keeps to select back when
// done. A null argument changes nothing.
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    return CBitmap::FromHandle(::SelectObject(m_hDC, static_cast<HBITMAP>(*bitmap)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!brush)
        return nullptr;
    return CBrush::FromHandle(::SelectObject(m_hDC, static_cast<HBRUSH>(*brush)));
}

// The result is the object that was replaced, not the stock object. An index without a stock
// object gives null and leaves the selection as it was.
CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop)
{
    // A missing source becomes a null handle, for raster operations that read no source.
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                     int sourceWidth, int sourceHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource,
                        sourceWidth, sourceHeight, rop);
}

int CDC::StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                       int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    return ::StretchDIBits(m_hDC, x, y, width, height, xSource, ySource, sourceWidth, sourceHeight, bits,
                           info, usage, rop);
}

int CDC::SetStretchBltMode(int mode)
{
    return ::SetStretchBltMode(m_hDC, mode);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    // The brush lives only for this one fill and is deleted at once; the brush selected in the DC
    // is not touched.
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    // Turns a size into edges: x 10 and width 5 give left 10 and right 15, so the right and bottom
    // edges lie just past the filled area.
    RECT r{x, y, x + width, y + height};
    FillSolidRect(&r, colour);
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}
void CDC::FrameRect(const RECT* rect, CBrush* brush)
{
    ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    // Null objects are passed on as null handles, leaving it to the called function to judge them.
    return ::FillRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr,
                     brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour)
{
    return ::SetPixel(m_hDC, x, y, colour);
}
COLORREF CDC::GetPixel(int x, int y) const
{
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::SetTextColor(COLORREF colour)
{
    return ::SetTextColor(m_hDC, colour);
}
COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF colour)
{
    return ::SetBkColor(m_hDC, colour);
}
COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int mode)
{
    return ::SetBkMode(m_hDC, mode);
}
int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hDC);
}

CSize CDC::GetTextExtent(const char* text, int length) const
{
    SIZE size{0, 0};
    // A failed measurement gives a default CSize rather than a partly filled one.
    if (!::GetTextExtentPoint32(m_hDC, text, length, &size))
        return CSize();
    return CSize(size);
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    // The length passed is in bytes, so a UTF-8 character outside ASCII counts more than once.
    return GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}

BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    return ::TextOut(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    return ::DrawText(m_hDC, text.c_str(), static_cast<int>(text.size()), rect, format);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    return ::DrawIcon(m_hDC, x, y, icon);
}
BOOL CDC::DrawFrameControl(RECT* rect, UINT type, UINT state)
{
    return ::DrawFrameControl(m_hDC, rect, type, state);
}
int CDC::GetDeviceCaps(int index) const
{
    return ::GetDeviceCaps(m_hDC, index);
}

void CDC::LPtoDP(POINT* points, int count) const
{
    ::LPtoDP(m_hDC, points, count);
}

void CDC::LPtoDP(SIZE* size) const
{
    // A size has no position, so it is converted as the distance between two points; any shift of
    // the origin would cancel out. As ::LPtoDP leaves points unchanged, 50 by 20 stays 50 by 20.
    // If the call fails, the size is not modified.
    POINT ends[2] = {{0, 0}, {size->cx, size->cy}};
    if (::LPtoDP(m_hDC, ends, 2)) {
        size->cx = ends[1].x - ends[0].x;
        size->cy = ends[1].y - ends[0].y;
    }
}
