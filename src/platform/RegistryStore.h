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

    // Reads the hive as it is on disk now. A missing file gives the hive's initial content. A
    // damaged file gives what can be read of it, and sets `damaged` (when given): the settings a
    // user had stay in use, and update keeps the file aside before it writes a new one.
    // Errors: ERROR_ACCESS_DENIED, ERROR_REGISTRY_IO_FAILED.
    static DWORD load(Hive hive, RegistryHive& out, bool* damaged = nullptr);

    // One locked read-modify-write: `change` edits the hive read under the lock and returns a
    // Win32 code; the hive is written back only when that code is ERROR_SUCCESS and `changed` was
    // set. Returns the first error of the change or of the store. A damaged file is kept beside
    // the new one as "<file>.damaged" (".damaged.2", ... when that is taken); where it cannot be
    // kept, nothing is written. The machine hive is read-only (ERROR_ACCESS_DENIED).
    static DWORD update(Hive hive, const std::function<DWORD(RegistryHive& hive, bool& changed)>& change);
};
