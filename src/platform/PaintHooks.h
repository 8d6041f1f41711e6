#pragma once
// How a paint event gets a device context. Private to src/platform.
//
// While a bridged widget handles a Qt paint event, the platform asks the graphics part for a
// device-context handle on that widget (for WM_ERASEBKGND's wParam, WM_DRAWITEM's hDC and
// BeginPaint); the graphics part installs these hooks. Without hooks the handle is null.

#include "platform/WinTypes.h"

class QWidget;

struct PaintDcHooks
{
    HDC (*begin)(QWidget* widget) = nullptr; // valid until end()
    void (*end)(HDC hdc) = nullptr;
};

PaintDcHooks& paintDcHooks();

// The device context of the paint event that `widget` is handling now, or null.
HDC currentPaintDc(QWidget* widget);
