#pragma once
// Synthetic drags on a list view's header, for tests and tools: the press, the moves of a hand on
// its way and the release go through Qt's own event delivery, as those of SendMouseClick do, so
// that the header's own handling of the drag takes part. Nothing here waits for a window system.
// And what a user reads off a list where the columns are too narrow: cut titles and the tooltips
// of cut cells.

#include "platform/Window.h"

// Drags with the left button from `from` to `to`, both in the header's client coordinates (the
// header of a list is its LVM_GETHEADER window). FALSE for windows without a widget.
BOOL SendHeaderDrag(HWND header, POINT from, POINT to);

#include <string>

// Whether the header of `list` shows the title of column `column` cut (with an ellipsis).
BOOL IsListHeaderTitleCut(HWND list, int column);
// The tooltip that the cell of `row` and `column` of `list` shows: its whole text when the cell
// cuts it, else empty.
std::string GetListCellToolTip(HWND list, int row, int column);
// What assistive technology reads for that cell (see ListViewApi.h).
std::string GetListCellAccessibleName(HWND list, int row, int column);
