#pragma once
// CBitmapButton2: an owner-drawn push button that shows one of four bitmaps by its state: up,
// pressed, focused or disabled. Nothing else is drawn: no frame, no focus rectangle, no text.
//
// The control it is attached to must have the BS_OWNERDRAW style. Its bitmaps come from the
// current resource module, named explicitly (LoadBitmaps) or by the control's caption with the
// suffixes "U", "D", "F" and "X" (AutoLoad). A bitmap that cannot be loaded raises
// CResourceException.

#include "platform/Bitmap.h"
#include "platform/Button.h"

class CBitmapButton2 : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton2)
public:
    CBitmapButton2() = default;
    // The bitmaps are deleted, then the button.
    ~CBitmapButton2() override = default;

    // Drops the bitmaps held so far, then loads the up bitmap and each further one that is named
    // (null: none for that state), in the order pressed, focused, disabled. `map3dColors` loads
    // them with LR_LOADMAP3DCOLORS. `width` and `height` 0 keep each bitmap's own size; other
    // values stretch it. When one cannot be loaded, the ones loaded before it stay.
    void LoadBitmaps(const char* up, const char* pressed, const char* focused, const char* disabled,
                     bool map3dColors, int width = 0, int height = 0);

    // Takes over the control `id` of `parent`, loads the bitmaps its caption names (with the 3-D
    // colours mapped) and sizes the control to the up bitmap. FALSE, with nothing loaded, when
    // there is no such control or it cannot be taken over.
    BOOL AutoLoad(UINT id, CWnd* parent);

    // Resizes the control to the up bitmap without moving, reordering, redrawing or activating
    // it; nothing happens while there is no up bitmap.
    void SizeToContent();

    // Copies the bitmap for the item's state into the item's rectangle from its top-left corner,
    // unstretched: pressed, else focused, else disabled, each only when loaded, else the up
    // bitmap. When the bitmap cannot be selected for drawing, nothing is drawn.
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    CBitmap m_bitmap;         // up; required
    CBitmap m_bitmapSel;      // pressed (ODS_SELECTED)
    CBitmap m_bitmapFocus;    // focused (ODS_FOCUS)
    CBitmap m_bitmapDisabled; // disabled (ODS_DISABLED)

private:
    static void loadInto(CBitmap& bitmap, const char* name, UINT flags, int width, int height);
};
