/*
 * Gives a push button its look from up to four bitmaps, one for each state. Loading fills the
 * bitmap members through one helper that throws on failure, and drawing later picks among the
 * members that hold a handle. A state without a bitmap therefore needs no flag: its empty member
 * makes the drawing fall through to the next choice. AutoLoad joins the steps in the order they
 * depend on: attach to the control, read its caption, load, then size to the up bitmap.
 */
#include "ui/main/BitmapButton2.h"

#include "platform/BitmapApi.h"
#include "platform/Dc.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"

#include <string>

IMPLEMENT_DYNAMIC(CBitmapButton2, CButton)

void CBitmapButton2::LoadBitmaps(const char* up, const char* pressed, const char* focused,
                                 const char* disabled, bool map3dColors, int width, int height)
{
    // All four are emptied first, so a state that gets no name this time does not keep its old
    // picture, and each Attach finds an empty object.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();

    const UINT flags = map3dColors ? LR_LOADMAP3DCOLORS : 0;
    loadInto(m_bitmap, up, flags, width, height);
    if (pressed != nullptr) {
        loadInto(m_bitmapSel, pressed, flags, width, height);
    }
    if (focused != nullptr) {
        loadInto(m_bitmapFocus, focused, flags, width, height);
    }
    if (disabled != nullptr) {
        loadInto(m_bitmapDisabled, disabled, flags, width, height);
    }
}

BOOL CBitmapButton2::AutoLoad(UINT id, CWnd* parent)
{
    if (!SubclassDlgItem(id, parent)) {
        return FALSE;
    }
    const std::string caption = GetWindowTextString();
    // A caption "OK" asks for "OKU", "OKD", "OKF" and "OKX". None of the names is null, so all
    // four resources must exist. The temporary strings live until the call returns.
    LoadBitmaps((caption + "U").c_str(), (caption + "D").c_str(), (caption + "F").c_str(),
                (caption + "X").c_str(), true);
    SizeToContent();
    return TRUE;
}

void CBitmapButton2::SizeToContent()
{
    BITMAP info{};
    if (m_bitmap.GetSafeHandle() == nullptr || m_bitmap.GetBitmap(&info) == 0) {
        return;
    }
    SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CBitmapButton2::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    const UINT state = drawItem->itemState;
    CBitmap* bitmap = &m_bitmap;
    // The order matters because states combine: a button held down usually has the focus as well,
    // and must look pressed.
    if ((state & ODS_SELECTED) != 0 && m_bitmapSel.GetSafeHandle() != nullptr) {
        bitmap = &m_bitmapSel;
    } else if ((state & ODS_FOCUS) != 0 && m_bitmapFocus.GetSafeHandle() != nullptr) {
        bitmap = &m_bitmapFocus;
    } else if ((state & ODS_DISABLED) != 0 && m_bitmapDisabled.GetSafeHandle() != nullptr) {
        bitmap = &m_bitmapDisabled;
    }

    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        return;
    }
    CBitmap* previous = memory.SelectObject(bitmap);
    if (previous == nullptr) {
        return;
    }
    const RECT& item = drawItem->rcItem;
    dc->BitBlt(item.left, item.top, item.right - item.left, item.bottom - item.top, &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory context before that context is destroyed, so that it is
    // free to be selected again at the next drawing.
    memory.SelectObject(previous);
}

void CBitmapButton2::loadInto(CBitmap& bitmap, const char* name, UINT flags, int width, int height)
{
    HANDLE image = ::LoadImage(AfxGetResourceHandle(), name, IMAGE_BITMAP, width, height, flags);
    if (image == nullptr) {
        // Thrown before Attach, so the member stays empty.
        AfxThrowResourceException();
    }
    bitmap.Attach(static_cast<HBITMAP>(image));
}
