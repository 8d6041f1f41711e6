/*
 * Opens the service's registry key just to learn whether it exists; a denied access raises instead
 * of passing for a missing service.
 */
#include "adapter/WzcService.h"

#include "app/Win32Error.h"
#include "platform/Registry.h"

bool IsWzcInstalled()
{
    HKEY key = nullptr;
    const LSTATUS status =
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\WZCSVC", 0, GENERIC_READ, &key);
    if (status == ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    if (status == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND)) {
        return false;
    }
    throw vekutils::win32_error(status);
}
