#pragma once
// The desktop's colours under their Win32 names (COLOR_BTNFACE, COLOR_WINDOW, ...), taken from the
// widget toolkit's palette, so that pictures and owner-drawn parts follow the desktop's theme. Before
// the toolkit runs, and for an unknown index, the classic Win32 colours are given (0 for an index
// that Win32 does not know).

#include "platform/GdiTypes.h"

COLORREF GetSysColor(int index);
// A brush of that colour, owned by the system (DeleteObject leaves it alone); null for an unknown
// index. It follows palette changes.
HBRUSH GetSysColorBrush(int index);
