#pragma once
// Drawing on the surface of a device context. Private to src/platform.

#include "GdiObjects.h"

#include <QPainter>

#include <functional>

// Runs `draw` with a painter on the DC's surface: the selected bitmap of a memory DC (its pixels
// stored back afterwards, mapped to its colour table where it has one), the image of an image DC,
// or the widget of a window DC while it paints. A window DC that is not painting, and the screen
// DC, draw nothing: true without calling `draw`.
bool paintOn(DcObject& dc, const std::function<void(QPainter&)>& draw);

// The DC's pixels for use as a source (RGB32, ARGB32 for a 32-bit DIB section). False for DCs
// whose pixels cannot be read (window and screen DCs).
bool sourcePixels(const DcObject& dc, QImage& pixels);
// A monochrome device bitmap is selected: the black-and-white rules of blits apply.
bool isMonochrome(const DcObject& dc);
