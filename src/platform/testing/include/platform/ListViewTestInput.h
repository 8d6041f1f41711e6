#pragma once
// Synthetic drags on a list view's header, for tests and tools: the press, the moves of a hand on
// its way and the release go through Qt's own event delivery, as those of SendMouseClick do, so
// that the header's own handling of the drag takes part. Nothing here waits for a window system.

#include "platform/Window.h"

// Drags with the left button from `from` to `to`, both in the header's client coordinates (the
// header of a list is its LVM_GETHEADER window). FALSE for windows without a widget.
BOOL SendHeaderDrag(HWND header, POINT from, POINT to);
