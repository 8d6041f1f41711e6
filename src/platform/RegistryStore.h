#pragma once
// Where the settings store's hives live on disk, and how they are read and changed safely.
// Private to the platform layer; platform/Registry.h describes the behaviour.

#include "RegistryHive.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"

#include <functional>
#include <string>

class RegistryStore
{
public:
    enum class Hive
    {
        CurrentUser,
        LocalMachine
    };

    static const char* rootName(Hive hive);
    // The hive's folder and file, from the environment at the time of the call.
    static std::string folder(Hive hive);
    static std::string filePath(Hive hive);

    // Reads the hive as it is on disk now. A missing file gives the hive's initial content.
    // Errors: ERROR_REGISTRY_CORRUPT, ERROR_ACCESS_DENIED, ERROR_REGISTRY_IO_FAILED.
    static DWORD load(Hive hive, RegistryHive& out);

    // One locked read-modify-write: `change` edits the hive read under the lock and returns a
    // Win32 code; the hive is written back only when that code is ERROR_SUCCESS and `changed` was
    // set. Returns the first error of the change or of the store. The machine hive is read-only
    // (ERROR_ACCESS_DENIED).
    static DWORD update(Hive hive, const std::function<DWORD(RegistryHive& hive, bool& changed)>& change);
};
