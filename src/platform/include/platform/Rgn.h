#pragma once
// CRgn: owns one region (see RegionApi.h). A region given to a window with SetWindowRgn belongs to
// the window: detach it from its CRgn after a successful call.

#include "platform/GdiObject.h"
#include "platform/RegionApi.h"

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    ~CRgn() override = default;

    operator HRGN() const { return reinterpret_cast<HRGN>(m_hObject); }
    using CGdiObject::Attach;
    BOOL Attach(HRGN region) { return CGdiObject::Attach(reinterpret_cast<HGDIOBJ>(region)); }
    static CRgn* FromHandle(HRGN region);

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT* rect);
    // this := a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY); the region type, RGN_ERROR on
    // failure. This region must exist already (e.g. CreateRectRgn(0, 0, 0, 0)).
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source);
    BOOL SetRectRgn(int left, int top, int right, int bottom);
    BOOL SetRectRgn(const RECT* rect);
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    int GetRgnBox(RECT* rect) const;
    BOOL EqualRgn(const CRgn* other) const;
};
