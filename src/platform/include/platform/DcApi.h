#pragma once
// Device contexts and drawing.
//
// A device context draws on one surface:
//   - a memory DC (CreateCompatibleDC) draws into the bitmap selected into it; it starts with a
//     1 × 1 monochrome bitmap, as in Win32;
//   - a window DC (GetDC, BeginPaint, the HDC of WM_ERASEBKGND and WM_DRAWITEM) draws on the
//     window while the window is painting. Qt lets a widget be drawn on only inside its paint
//     event, so at other times the drawing of a window DC is clipped away, as if the window were
//     covered, and the calls succeed;
//   - the screen DC (GetDC(nullptr)) describes the screen (GetDeviceCaps, a reference for
//     CreateCompatibleDC, CreateCompatibleBitmap and GetDIBits) and draws nothing.
// Colours are COLORREF (RGB()). Coordinates are the surface's pixels (no mapping modes). Text is
// UTF-8 in the window's font (a memory DC uses the desktop's font); `length` counts bytes, -1 means
// up to the terminating zero.
//
// Failures set the thread's last error: ERROR_INVALID_HANDLE for a dead or wrong-kind handle,
// ERROR_INVALID_PARAMETER for an unsupported raster operation or argument, ERROR_BUSY when a
// bitmap is already selected into another DC.

#include "platform/GdiTypes.h"
#include "platform/Window.h"

constexpr DWORD ERROR_BUSY = 170;

HDC CreateCompatibleDC(HDC dc); // null: compatible with the screen
BOOL DeleteDC(HDC dc);          // the bitmap and brush selected into it are let go
HDC GetDC(HWND hwnd);           // null: the screen
int ReleaseDC(HWND hwnd, HDC dc);
// Inside WM_PAINT: the window's paint DC; the update region is validated. rcPaint is the client
// area. Outside a paint the DC draws nothing (see above).
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Draws the window as it looks now, with its children, into a memory or image DC, its client
// area's top left corner at the DC's origin. The platform's windows have no frame of their own to
// draw, so `flags` (PW_CLIENTONLY) changes nothing. False for a dead window or a DC that cannot
// be drawn on this way (window and screen DCs: ERROR_INVALID_PARAMETER).
constexpr UINT PW_CLIENTONLY = 0x1;
BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags);

// Selects a bitmap (memory DCs only; a bitmap can be selected into one DC at a time) or a brush
// and returns the one selected before; null on failure.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// GetStockObject for the brushes, typed.
inline HBRUSH GetStockBrush(int index)
{
    return reinterpret_cast<HBRUSH>(GetStockObject(index));
}

int GetDeviceCaps(HDC dc, int index);
// Logical to device coordinates. Every DC maps one logical unit to one pixel (there are no
// mapping modes), so the points stay as they are; FALSE for a handle that is not a DC.
BOOL LPtoDP(HDC dc, POINT* points, int count);

COLORREF SetTextColor(HDC dc, COLORREF colour); // the previous one; CLR_INVALID on failure
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode); // TRANSPARENT or OPAQUE; the previous mode, 0 on failure
int GetBkMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode); // HALFTONE smooths, the others take the nearest pixel
int GetStretchBltMode(HDC dc);

// Raster operations: SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE,
// MERGEPAINT, and without a source PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS. Between a
// monochrome and a colour surface the Win32 rules apply: a monochrome source draws its black
// pixels in the destination's text colour and its white pixels in its background colour; a colour
// source drawn into a monochrome bitmap gives white where it has the source DC's background colour
// and black elsewhere. A window DC cannot be a source.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);
// Negative widths or heights mirror the picture.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, DWORD rop);
// Draws a device-independent bitmap given in memory. ySource counts from the bottom row of a
// bottom-up DIB and from the top row of a top-down one. Returns the number of scan lines drawn,
// 0 on failure, and GDI_ERROR for a compressed picture (run-length, JPEG, PNG).
int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

HBRUSH CreateSolidBrush(COLORREF colour);
// Fills the rectangle (right and bottom exclusive) with the brush, or the system colour of a
// brush made by SysColorAsBrush. Returns nonzero on success.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour); // the colour set; CLR_INVALID on failure
COLORREF GetPixel(HDC dc, int x, int y);                  // CLR_INVALID outside or on a window DC

// The width and height of the text in the DC's font.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size);
// Draws with the top-left corner at (x, y); in OPAQUE mode the text's box is filled with the
// background colour first.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
// DT_ flags of GdiTypes.h; "&x" underlines x unless DT_NOPREFIX. With DT_CALCRECT nothing is
// drawn: the rectangle's right and bottom are set to fit the text. Returns the text's height, 0 on
// failure.
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);

// DI_NORMAL draws the icon with its transparency; cx and cy 0 mean the icon's own size (32 × 32
// with DI_DEFAULTSIZE); `step` and `flickerFreeBrush` are accepted and ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// DFC_SCROLL with DFCS_SCROLLSIZEGRIP: the size grip of the desktop's style in the rectangle.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
