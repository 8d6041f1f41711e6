/*
 * Wraps a GDI region handle: the Create methods attach a new region to the object, and the others
 * pass the held handle to the GDI function of the same name, so one must be attached first.
 */
#include "platform/Rgn.h"

#include "GdiTemporaries.h"

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CRgn* CRgn::FromHandle(HRGN region)
{
    return temporaryWrapper<CRgn>(asGdi(region));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect)
{
    return Attach(::CreateRectRgnIndirect(rect));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // A null operand goes on as a null handle, which CopyRgn relies on for its unused second
    // source.
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr,
                        mode);
}

int CRgn::CopyRgn(const CRgn* source)
{
    return CombineRgn(source, nullptr, RGN_COPY);
}

BOOL CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    return ::SetRectRgn(*this, left, top, right, bottom);
}

BOOL CRgn::SetRectRgn(const RECT* rect)
{
    // A null rectangle gives FALSE and leaves the region as it was.
    return rect ? ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

int CRgn::OffsetRgn(int dx, int dy)
{
    return ::OffsetRgn(*this, dx, dy);
}
BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(*this, x, y);
}
int CRgn::GetRgnBox(RECT* rect) const
{
    return ::GetRgnBox(*this, rect);
}
BOOL CRgn::EqualRgn(const CRgn* other) const
{
    // A null argument compares as unequal, without reaching GDI.
    return other ? ::EqualRgn(*this, *other) : FALSE;
}
