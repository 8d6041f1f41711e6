#pragma once
// CImageList: owns one image list (see ImageListApi.h).

#include "platform/ImageListApi.h"
#include "platform/Object.h"

class CBitmap;
class CDC;

class CImageList : public CObject
{
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override; // destroys the list held
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();

    // A new list of cx × cy pictures (ILC_ flags); FALSE when this object already holds one or
    // the list cannot be made.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();

    // The index of the first picture added, -1 on failure.
    int Add(CBitmap* image, CBitmap* mask);
    int Add(CBitmap* image, COLORREF maskColour);
    int Add(HICON icon);
    int Replace(int index, HICON icon);
    BOOL Remove(int index);
    int GetImageCount() const;
    BOOL SetOverlayImage(int image, int overlay);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);
    // A new icon of picture `image`; the caller destroys it.
    HICON ExtractIcon(int image);
};
