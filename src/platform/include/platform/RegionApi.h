#pragma once
// Regions: sets of pixels built from rectangles, and the region of a window.
//
// Functions that answer a region type give NULLREGION, SIMPLEREGION (one rectangle),
// COMPLEXREGION, or RGN_ERROR with the last error set (ERROR_INVALID_HANDLE for a dead or
// wrong-kind handle, ERROR_INVALID_PARAMETER for an unknown combine mode).

#include "platform/GdiTypes.h"

// Right and bottom are exclusive; swapped corners are put in order.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// dest := a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF: a without b; RGN_COPY: a). `dest` may be
// one of the sources.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
// The bounding rectangle (all zero for an empty region).
int GetRgnBox(HRGN region, RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
int FillRgn(HDC dc, HRGN region, HBRUSH brush);

// Gives the window a region in window coordinates (relative to the window rectangle's top-left
// corner, frame included); only that part of the window is shown and takes the mouse. On X11 a
// top-level window becomes a shaped window. Null removes the region. On success the window owns
// the region: the caller must not use or delete the handle afterwards (DeleteObject refuses it),
// and the window frees it when it gets another region or is destroyed. Returns nonzero on
// success; on failure the caller still owns the region. `redraw` repaints the window.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window's region into `region`; RGN_ERROR when the window has none.
int GetWindowRgn(HWND hwnd, HRGN region);
