#pragma once
// CDC: the toolkit's wrapper of a device-context handle, as message handlers receive it
// (OnEraseBkgnd, DRAWITEMSTRUCT::hDC through FromHandle) and as drawing code makes it
// (CreateCompatibleDC). The drawing members call the functions of DcApi.h on m_hDC; see there for
// what each surface draws.

#include "platform/DcApi.h"
#include "platform/Object.h"
#include "platform/Size.h"
#include "platform/WinTypes.h"

#include <string>

class CBitmap;
class CBrush;
class CGdiObject;
class CRgn;

class CDC : public CObject
{
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    // Deletes a DC that this object made (CreateCompatibleDC); attached handles stay alive.
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();

    // A wrapper for `hdc` that lives as long as the current message is being handled (null for a
    // null handle).
    static CDC* FromHandle(HDC hdc);

    // A memory DC compatible with `dc` (null: the screen), owned by this object.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // Each returns the object selected before as a temporary object, or null on failure.
    CBitmap* SelectObject(CBitmap* bitmap);
    CBrush* SelectObject(CBrush* brush);
    CGdiObject* SelectStockObject(int index);

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                    int sourceWidth, int sourceHeight, DWORD rop);
    int StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                      int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
    int SetStretchBltMode(int mode);

    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillRect(const RECT* rect, CBrush* brush);
    void FrameRect(const RECT* rect, CBrush* brush);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF GetPixel(int x, int y) const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;

    // The size of the text in the DC's font; (0, 0) on failure.
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const std::string& text) const;
    BOOL TextOut(int x, int y, const std::string& text);
    int DrawText(const std::string& text, RECT* rect, UINT format);

    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawFrameControl(RECT* rect, UINT type, UINT state);
    int GetDeviceCaps(int index) const;
    // Logical to device units (see ::LPtoDP); a size converts as the distance between two points.
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(SIZE* size) const;

private:
    bool m_ownsDc = false;
};
