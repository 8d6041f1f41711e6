#pragma once
// Whether the operating system's own wireless service is installed on this machine.

// True when the machine store has the key HKEY_LOCAL_MACHINE\Software\Microsoft\WZCSVC, false
// when it has not (ERROR_FILE_NOT_FOUND). Any other failure to open the key for reading raises
// vekutils::win32_error with its code. Safe on any thread.
bool IsWzcInstalled();
