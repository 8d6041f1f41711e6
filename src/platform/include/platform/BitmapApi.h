#pragma once
// Bitmaps and icons: loading from resource modules, device-independent bitmaps and the object
// functions shared by every graphics object.
//
// Two kinds of bitmap exist, as in Win32:
//   - device bitmaps (LoadImage without LR_CREATEDIBSECTION, CreateCompatibleBitmap,
//     CreateBitmap): 32 bits per pixel in the screen's format, or monochrome (1 bit: black and
//     white only, e.g. a bitmap compatible with a fresh memory DC, or LR_MONOCHROME);
//   - DIB sections (LR_CREATEDIBSECTION, CreateDIBSection): they keep their own bit depth (1, 4, 8,
//     16, 24 or 32), their colour table and their pixel memory in the device-independent layout;
//     GetObject reports that depth and the memory's address.
// Drawing into a bitmap with 8 or fewer bits per pixel maps each colour to the nearest entry of its
// colour table (black and white for monochrome device bitmaps).
//
// Failures set the thread's last error: ERROR_INVALID_HANDLE for a dead or wrong-kind handle,
// ERROR_INVALID_PARAMETER for arguments out of range, ERROR_INVALID_DATA for a picture resource
// whose bytes cannot be read, and the resource lookup's own error (ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_RESOURCE_TYPE_NOT_FOUND, ...) for a missing resource.

#include "platform/GdiTypes.h"
#include "platform/Resources.h"

// Loads a bitmap (IMAGE_BITMAP) or an icon (IMAGE_ICON) from a resource module (null: the
// application module), or with LR_LOADFROMFILE from the BMP or ICO file named by `name`.
//
// Bitmaps: cx and cy 0 keep the picture's size; other values stretch it (nearest pixel, so that
// mask colours stay exact). Flags:
//   LR_CREATEDIBSECTION  a DIB section with the file's depth and colour table; without it a
//                        device bitmap;
//   LR_MONOCHROME        a monochrome device bitmap;
//   LR_LOADMAP3DCOLORS   in the colour table, the classic greys RGB(128,128,128),
//                        RGB(192,192,192) and RGB(223,223,223) become the desktop's
//                        COLOR_3DSHADOW, COLOR_3DFACE and COLOR_3DLIGHT;
//   LR_LOADTRANSPARENT   the colour-table entry of the first stored pixel (the bottom-left one of a
//                        bottom-up bitmap) becomes COLOR_WINDOW, or COLOR_3DFACE together with
//                        LR_LOADMAP3DCOLORS.
// Both colour flags work on the colour table only, as documented for Win32: pictures of more than
// 8 bits per pixel have none and are loaded unchanged.
//
// Icons: the ICO image closest to cx × cy is chosen (0 × 0: the first image, or 32 × 32 with
// LR_DEFAULTSIZE) and scaled when no image has that size; the icon keeps all images of the file,
// so that a tray or a title bar can pick a sharp one for its own size. With LR_SHARED the same
// handle is returned for the same module, name, size and flags, and DestroyIcon leaves it alone.
//
// Returns the HBITMAP or HICON as a HANDLE; null on failure.
// `name` is a resource name or MAKEINTRESOURCE number, or the file's path with LR_LOADFROMFILE.
// A null module with an IDI_ number gives the system icon (see LoadIcon).
HANDLE LoadImage(HINSTANCE module, const char* name, UINT type, int cx, int cy, UINT flags);
// LoadImage(IMAGE_BITMAP, natural size, no flags).
HBITMAP LoadBitmap(HINSTANCE module, const ResourceName& name);
// LoadImage(IMAGE_ICON, LR_DEFAULTSIZE | LR_SHARED). A null module with an IDI_ number gives that
// system icon, drawn by the desktop's style; with any other name it is the application module, as
// for every resource lookup.
HICON LoadIcon(HINSTANCE module, const ResourceName& name);
// FALSE for a dead handle. A shared icon is not destroyed (TRUE).
BOOL DestroyIcon(HICON icon);
// A new icon of the same pictures.
HICON CopyIcon(HICON icon);

// A device bitmap of 1 or 32 bits per pixel (other depths give 32), with `bits` (may be null) in
// the Win32 device layout: rows top first, each padded to 2 bytes; 32-bit pixels are
// blue, green, red, unused.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A device bitmap in the format of the bitmap selected into `dc` (monochrome for a memory DC that
// still holds its initial 1 × 1 bitmap), or of the screen for a window DC. Zero size gives a 1 × 1
// monochrome bitmap, as Win32 does.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section in the format of `info` (1, 4, 8, 16, 24 or 32 bits, BI_RGB, or BI_BITFIELDS for
// 16 and 32 bits). `*bits` receives the pixel memory, which lives as long as the bitmap and is
// zeroed. `section` must be null (file mappings are not offered).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

// Copies scan lines of a bitmap into `bits` in the format that `info` asks for (biWidth,
// biHeight with its sign, biBitCount 1, 4, 8, 16, 24 or 32, BI_RGB). Scan line s of the DIB is
// scan line s of the bitmap counted the same way (from the bottom for a bottom-up DIB, from the
// top for a top-down one); pixels beyond the bitmap's width or height are left as they are. For
// 8 bits or fewer the colour table is written after the header: the bitmap's own table when it is
// a DIB section of that depth, else a fixed table (black and white; the 16 VGA colours; a
// 256-colour cube with greys), each pixel mapped to its nearest entry.
// With `bits` null: when biBitCount is 0, fills the header with the bitmap's own format (and its
// colour table); otherwise fills biSizeImage and the colour table. `dc` must be a live DC.
// Returns the number of scan lines copied (nonzero for the header-only calls), 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage);
// The reverse: writes scan lines given in the format of `info` into the bitmap. Returns the number
// of scan lines written, 0 on failure.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);

// Describes an object: a bitmap gives a BITMAP (or, with sizeof(DIBSECTION) for a DIB section, a
// DIBSECTION), a brush a LOGBRUSH. With `out` null returns the size needed. Returns the bytes
// written, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);
int GetObject(HBITMAP bitmap, int size, void* out);
int GetObject(HBRUSH brush, int size, void* out);
// Frees a bitmap, brush or region. Stock objects and system-colour brushes are never freed (TRUE).
// A bitmap that is still selected into a DC is freed when the DC lets it go: its handle is dead at
// once. The region of a window (SetWindowRgn) belongs to the window: FALSE.
BOOL DeleteObject(HGDIOBJ object);
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HBRUSH brush);
BOOL DeleteObject(HRGN region);
