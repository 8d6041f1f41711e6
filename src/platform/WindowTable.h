#pragma once
// Qt-side access to the window handle table, for platform code that builds its own Qt widgets
// (the help viewer, tray and list-view code) and needs them to take part in the Win32 surface.
// This header is private to src/platform: it names QWidget.

#include "platform/WinTypes.h"

class QWidget;

// Gives a widget that was built outside the dialog-template machinery a window handle. From then on
// IsWindow(handle) is true, the window functions (ShowWindow, SetWindowText, GetWindowRect,
// SetForegroundWindow, DestroyWindow, SendMessage/PostMessage, ...) work on it. Messages sent to it
// go to the default window procedure unless someone subclasses it; its Qt events are left to the
// widget itself (widgets that want their events as WM_ messages derive from Bridged<>, see
// BridgedWidget.h). The handle dies when the widget is destroyed, by whoever destroys it;
// DestroyWindow on the handle deletes the widget. A widget that already has a handle gets the same
// handle back. `parent` is the owner or parent window (may be null).
HWND adoptWidget(QWidget* widget, HWND parent = nullptr);

// The widget behind a window handle; null for stale handles and for windows without a widget (the
// desktop, message-only windows).
QWidget* widgetFromHandle(HWND hwnd);

// The handle of a widget, or of its nearest ancestor that has one; null when none has.
HWND handleFromWidget(const QWidget* widget);
