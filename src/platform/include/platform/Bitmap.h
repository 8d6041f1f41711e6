#pragma once
// CBitmap: owns one bitmap (see BitmapApi.h for what bitmaps are here).

#include "platform/GdiObject.h"
#include "platform/Resources.h"

class CDC;

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    ~CBitmap() override = default;

    operator HBITMAP() const { return reinterpret_cast<HBITMAP>(m_hObject); }
    using CGdiObject::Attach;
    BOOL Attach(HBITMAP bitmap) { return CGdiObject::Attach(reinterpret_cast<HGDIOBJ>(bitmap)); }

    // A temporary CBitmap for `bitmap` (not owned), or null for a null handle.
    static CBitmap* FromHandle(HBITMAP bitmap);

    // Loads the bitmap from the resource module (AfxGetResourceHandle) at its own size.
    BOOL LoadBitmap(const ResourceName& name);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // GetObject with a BITMAP; the bytes written, 0 on failure.
    int GetBitmap(BITMAP* bitmap) const;
};
