#pragma once
// Named mutexes, as the single-instance rule uses them.
//
// CreateMutex with a name succeeds in every case in which the name can be used and sets the last
// error: ERROR_SUCCESS when this handle now holds the name, ERROR_ALREADY_EXISTS (183) when a live
// handle - in this process or in another - holds it already. The name is held through an advisory
// lock (flock) on a file in $XDG_RUNTIME_DIR/kiv/, or, where that folder is not usable, in
// $XDG_CACHE_HOME/kiv/run/ (~/.cache by default); both folders are created 0700 and must belong to
// the user with no write rights for others, otherwise the call fails with ERROR_ACCESS_DENIED. The
// operating system drops the lock when the holder closes its handle, exits or is killed, so a
// dead holder never blocks the name. A handle that found the name taken does not hold it.
// The name becomes a file name by escaping every character other than letters, digits, "-" and
// "_" as %XX (so no name reaches another folder); very long names are shortened with a hash.
// A null name gives an unnamed mutex that nobody else can find.
//
// Waiting on and releasing a mutex are not offered: nothing in Kiv waits on one.

#include "platform/WinTypes.h"

struct SECURITY_ATTRIBUTES;

HANDLE CreateMutex(const SECURITY_ATTRIBUTES* security, BOOL initialOwner, const char* name);
// Closes a handle of this file (a mutex); FALSE with ERROR_INVALID_HANDLE for anything else.
BOOL CloseHandle(HANDLE handle);
