#pragma once
// Where the main window goes when it comes back: the saved rectangle is kept on the desktop, or
// the window is centred where it stands.
//
// Rectangles are in screen coordinates, right and bottom exclusive. A window's rectangle that
// cannot be read raises vekutils::win32_error with the last error.

#include "platform/Rect.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <optional>

class CWnd;

// A saved rectangle that overlaps the desktop by at least 100 × 100 pixels is cut to the
// desktop; any other is centred on `window` (CentreRectOnWindow).
void FitRectToDesktop(CRect& rect, const CWnd* window);

// Moves `rect` so that its centre lies on the centre of `window` (the desktop when null), each
// centre rounded toward zero, then cuts it to the desktop (empty when they do not meet). Any
// rectangle may be given: nothing overflows, whatever its coordinates.
void CentreRectOnWindow(CRect& rect, const CWnd* window = nullptr);

// The normal rectangle of a saved window-placement record (bytes 28 to 43: left, top, right,
// bottom, signed 32-bit little-endian). A record shorter than the 44 bytes of a window placement
// holds no rectangle: nullopt. So does a record whose rectangle no window could have had: empty
// or inverted, or reaching beyond the window system's 16-bit coordinates.
std::optional<CRect> normalRectOfPlacement(const BYTE* data, std::size_t size);
