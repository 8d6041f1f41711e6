/*
 * Wraps the bitmap functions in CBitmap: the loader and both creators hand the new handle to
 * Attach and return its result.
 */
#include "platform/Bitmap.h"

#include "GdiTemporaries.h"
#include "platform/Dc.h"

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CBitmap* CBitmap::FromHandle(HBITMAP bitmap)
{
    return temporaryWrapper<CBitmap>(asGdi(bitmap));
}

BOOL CBitmap::LoadBitmap(const ResourceName& name)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), name));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const
{
    // Without a handle the structure stays untouched. The size passed makes a DIB section answer
    // with its plain BITMAP part too.
    return m_hObject ? ::GetObject(static_cast<HBITMAP>(*this), sizeof(BITMAP), bitmap) : 0;
}
