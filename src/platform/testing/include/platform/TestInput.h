#pragma once
// Synthetic user input, for tests and tools: each call delivers the events that the user's action
// would cause, through Qt's own event delivery, so that the translation into window messages, the
// default window procedure and Qt's handling all take part (a key that the focused control does
// not use travels on to its dialog, as a real one does). Nothing here waits for a window system.

#include "platform/Window.h"

// A key press and release on `hwnd` (the window with the focus, normally). `text` is what the key
// types ("a", "\r", "\x1b"; null: nothing). FALSE for windows without a widget.
BOOL SendKeyInput(HWND hwnd, int virtualKey, const char* text = nullptr);
// Types `text` into `hwnd`, one key per character.
BOOL SendTextInput(HWND hwnd, const char* text);
// A left (or right) button press and release at `point` in the window's client coordinates.
BOOL SendMouseClick(HWND hwnd, POINT point, BOOL rightButton = FALSE);
// A left button press at `point`, without the release.
BOOL SendMouseDown(HWND hwnd, POINT point);
// A drag with the left button: pressed at `from`, moved to `to` (in `hwnd`'s client
// coordinates) and released there. While the button is down the moves go to the window that
// grabbed the mouse, if one did, as the window system sends them.
BOOL SendMouseDrag(HWND hwnd, POINT from, POINT to);
// A double click at `point`: press, release, the second press (which the window system reports as
// the double click) and its release.
BOOL SendMouseDoubleClick(HWND hwnd, POINT point, BOOL rightButton = FALSE);
// What the close box of a top-level window does.
BOOL SendCloseRequest(HWND hwnd);
// What the minimise button of a top-level window does: the window manager minimises the window and
// tells the program.
BOOL SendMinimizeRequest(HWND hwnd);
