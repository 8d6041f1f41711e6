#pragma once
// What the resource lookups need to know about a module. Private to the platform layer.

#include "platform/ResourceTable.h"
#include "platform/WinTypes.h"

// The application module's handle, which never changes.
HMODULE ApplicationModuleHandle();

// The resource table of `module` (null: the application module). Returns false with `error` set
// to ERROR_INVALID_HANDLE for a handle that is not loaded; a loaded module without resources gives
// true and a null table. The table stays valid while the module stays loaded.
bool ResourceTableOfModule(HINSTANCE module, const KivResourceTable*& table, DWORD& error);
