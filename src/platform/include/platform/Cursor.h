#pragma once
// The mouse cursor: its shape and the wait cursor. (GetCursorPos is in Window.h.)
//
// The application has one cursor shape, shown over all of its windows: the wait cursor while any
// CWaitCursor lives, otherwise the shape last given to SetCursor, otherwise the windows' own
// cursors. Changing it needs the user-interface thread; elsewhere the calls only keep the state.
//
// The predefined cursors are shared: LoadCursor(nullptr, IDC_WAIT) gives the same handle every
// time, and it is never destroyed.

#include "platform/WinTypes.h"

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

// With a null module: the predefined cursor `name` (an IDC_ value). Cursors of resource modules
// are not supported: null with ERROR_RESOURCE_TYPE_NOT_FOUND, as for a module without cursors.
HCURSOR LoadCursor(HINSTANCE module, const char* name);
// Makes `cursor` the application's cursor shape and returns the previous one. IDC_ARROW gives
// the windows their own cursors back; null hides the cursor.
HCURSOR SetCursor(HCURSOR cursor);
// The shape shown now (the wait cursor while a CWaitCursor lives); IDC_ARROW when the windows
// show their own.
HCURSOR GetCursor();
// Moves the mouse pointer (screen coordinates).
BOOL SetCursorPos(int x, int y);

// Shows the wait cursor for its lifetime; nested ones keep it until the outermost ends.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again after something (a message box, say) changed the shape.
    void Restore();
};
