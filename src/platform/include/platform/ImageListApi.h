#pragma once
// Image lists: equal-sized pictures addressed by index, each with its transparency, and up to 15
// of them registered as overlays that are drawn over another picture.
//
// Pictures added from a bitmap are cut from it left to right, one per image width (a bitmap
// narrower than one image gives one image); rows below the image height are ignored. An icon that
// was loaded with a picture of the list's size (ICO files carry several) gives that picture;
// otherwise it is scaled. Without ILC_MASK every picture is opaque.
//
// Failures set the thread's last error (ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER).

#include "platform/GdiTypes.h"

#include <string>

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(int overlay)
{
    return static_cast<UINT>(overlay) << 8;
}

// The background colour of an image list: none (transparent) or the default (the window colour).
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// `initial` and `grow` are accepted; the list grows as needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// Adds the pictures of `image`; `mask` (may be null) is a bitmap whose white pixels mark the
// transparent ones. Returns the index of the first picture added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same with the pixels of colour `maskColour` transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
// Replaces picture `index` with the icon, or adds it for index -1. Returns the index, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon)
{
    return ImageList_ReplaceIcon(list, -1, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Removes picture `index` (the later ones move up), or all for -1. Overlays that named a removed
// picture are cleared.
BOOL ImageList_Remove(HIMAGELIST list, int index);
int ImageList_GetImageCount(HIMAGELIST list); // 0 for a dead handle
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Registers picture `image` as overlay number `overlay` (1 to 15).
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// What picture `index` shows, in words, as assistive technology (a screen reader) reads it where
// the picture stands alone, in a list cell say. Not a Win32 call: there a program answers the
// accessibility interface itself. The description stays with its picture when earlier ones are
// removed. FALSE for a bad index.
BOOL ImageList_SetImageDescription(HIMAGELIST list, int index, const char* description);
// Empty for a picture without a description or a bad index.
std::string ImageList_GetImageDescription(HIMAGELIST list, int index);
// The description of the picture registered as overlay `overlay` (1 to 15).
std::string ImageList_GetOverlayDescription(HIMAGELIST list, int overlay);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour); // the previous one
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Draws picture `index` at (x, y). ILD_NORMAL fills the picture's box with the background colour
// first unless that is CLR_NONE; ILD_TRANSPARENT never does; ILD_MASK draws the mask (black where
// the picture is opaque, white elsewhere); ILD_BLEND25 and ILD_BLEND50 tint it with the highlight
// colour; INDEXTOOVERLAYMASK(n) draws overlay n over it.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// A new icon of picture `index` (ILD_ style flags as for ImageList_Draw, overlays included).
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
