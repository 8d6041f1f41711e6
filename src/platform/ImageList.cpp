/*
 * Owns one image list handle and forwards its operations to the ImageList_ functions. A handle
 * comes in through Create or Attach, leaves through Detach, and is destroyed with the object if it
 * is still held. Pictures and colours live behind the handle, so the object has no other state to
 * keep in step.
 */
#include "platform/ImageList.h"

#include "platform/Bitmap.h"
#include "platform/Dc.h"

#include <utility>

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    // A second handle is refused, since overwriting the first would leave nobody to destroy it. A
    // null from a failed ImageList_Create ends here too and makes Create return FALSE.
    if (m_hImageList || !list)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    return std::exchange(m_hImageList, nullptr);
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_hImageList)
        return FALSE;
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detaching first empties the member whatever the destruction returns, so the object can take
    // a new list afterwards.
    return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                         mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF maskColour)
{
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, maskColour);
}

int CImageList::Add(HICON icon)
{
    return ImageList_AddIcon(m_hImageList, icon);
}
int CImageList::Replace(int index, HICON icon)
{
    return ImageList_ReplaceIcon(m_hImageList, index, icon);
}
BOOL CImageList::Remove(int index)
{
    return ImageList_Remove(m_hImageList, index);
}
int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}
BOOL CImageList::SetOverlayImage(int image, int overlay)
{
    return ImageList_SetOverlayImage(m_hImageList, image, overlay);
}
COLORREF CImageList::SetBkColor(COLORREF colour)
{
    return ImageList_SetBkColor(m_hImageList, colour);
}
COLORREF CImageList::GetBkColor() const
{
    return ImageList_GetBkColor(m_hImageList);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style)
{
    return ImageList_Draw(m_hImageList, image, dc ? dc->m_hDC : nullptr, point.x, point.y, style);
}

HICON CImageList::ExtractIcon(int image)
{
    return ImageList_GetIcon(m_hImageList, image, ILD_NORMAL);
}
