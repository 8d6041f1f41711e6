#pragma once
// Loadable modules: the application module (the executable itself) and shared objects loaded at
// run time, resource libraries among them.
//
// Name lookup in LoadLibrary:
//   - a name with a "/" is used as given;
//   - a plain name is looked for in the executable's own folder first, then through the usual
//     dynamic-loader search (run path, LD_LIBRARY_PATH, the system's library folders);
//   - a plain name ending in ".dll" (any case) is also tried with ".so" in its place, as given and
//     in lower case ("SHELL32.DLL" finds shell32.so), and a name
//     without any extension also with ".so" appended, so that code written against the Win32 file
//     names ("kivres.dll") finds our shared objects ("kivres.so").
// Loading the same file twice returns the same handle and counts references; FreeLibrary undoes
// one LoadLibrary and unloads the object when the count reaches zero. Handles are checked: a freed
// handle never resolves again, even when a later LoadLibrary loads the same file.

#include "platform/WinTypes.h"

#include <string>

using FARPROC = void (*)();

// Every file is looked at before the loader maps it: one that is not a whole shared object of
// this system (cut short, not ELF, another class) is passed over, as if it were not there, since
// the loader would die on a file cut short. Only a plain name that none of the loader's folders
// holds goes to the loader as it is (the system's library cache).
//
// Null on failure: ERROR_MOD_NOT_FOUND (126) when no candidate loads, ERROR_BAD_EXE_FORMAT (193)
// when one was there but was passed over, ERROR_INVALID_PARAMETER for a null or empty name.
HMODULE LoadLibrary(const char* fileName);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not (or no longer) loaded. Freeing the
// application module does nothing and succeeds.
BOOL FreeLibrary(HMODULE module);
// Null with ERROR_PROC_NOT_FOUND (127) when the module does not export `name`.
FARPROC GetProcAddress(HMODULE module, const char* name);
// nullptr gives the application module. A name gives a module loaded earlier whose file name (the
// part after the last "/") matches case-sensitively, after the same ".dll"/".so" substitutions as
// LoadLibrary; no reference is added. Null with ERROR_MOD_NOT_FOUND otherwise.
HMODULE GetModuleHandle(const char* moduleName);
// The module's full path: for the application module (null or GetModuleHandle(nullptr)) the
// executable's, read from /proc/self/exe. Returns the length copied without the terminating zero.
// A path that does not fit is cut to size - 1 bytes, zero-terminated, and the result is `size`
// with ERROR_INSUFFICIENT_BUFFER, as Win32 does. 0 with ERROR_INVALID_HANDLE for a bad module.
DWORD GetModuleFileName(HMODULE module, char* fileName, DWORD size);
// The same without a length limit; empty on failure (last error set).
std::string GetModuleFileNameText(HMODULE module);
