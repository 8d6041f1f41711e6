#pragma once
// The calling thread's last-error value. Every platform call that fails sets it to a Win32 error
// code; calls that succeed leave it alone unless their contract says otherwise. Each thread has its
// own value, so a failure on a library callback thread never disturbs the user-interface thread.

#include "platform/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);
