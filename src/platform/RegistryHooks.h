#pragma once
// What the settings store tells the rest of the platform after it has changed a value of the
// current user's hive. Private to src/platform. The hooks never fail the store's call: the value
// is written whatever they do.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// After a successful RegSetValueEx on the key at `keyPath` (below HKEY_CURRENT_USER).
void registryValueWritten(const std::vector<std::string>& keyPath, const std::string& valueName, DWORD type,
                          const BYTE* data, DWORD size);
// After a successful RegDeleteValue.
void registryValueDeleted(const std::vector<std::string>& keyPath, const std::string& valueName);
