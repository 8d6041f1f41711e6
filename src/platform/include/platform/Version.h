#pragma once
// A file's version information: the VERSIONINFO resource (number 1) of a module, which the
// resource compiler builds from a resource source (see ResourceTable.h for the block's layout).
//
// The file is found as LoadLibrary finds it. The executable's own path stands for the
// application module, whose resource table is compiled into it; a module that is loaded already
// is read where it is; any other file is loaded for the time of the call.
//
// Failures set the thread's last error: ERROR_FILE_NOT_FOUND for a file that does not load,
// ERROR_RESOURCE_DATA_NOT_FOUND (1812) for a module without resources, ERROR_RESOURCE_TYPE_NOT_FOUND
// (1813) or ERROR_RESOURCE_NAME_NOT_FOUND (1814) for one without version information,
// ERROR_INVALID_DATA for a block that is not version information, ERROR_INSUFFICIENT_BUFFER for
// a buffer smaller than the block, ERROR_INVALID_PARAMETER for null arguments.

#include "platform/WinTypes.h"

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature;    // VS_FFI_SIGNATURE
    DWORD dwStrucVersion; // 0x00010000
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS; // the two most significant parts, the first in the high word
    DWORD dwProductVersionLS; // the two least significant parts
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType; // VFT_APP, VFT_DLL, ...
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VFT_UNKNOWN = 0;
constexpr DWORD VFT_APP = 1;
constexpr DWORD VFT_DLL = 2;

// The size of the buffer that GetFileVersionInfo needs; 0 on failure. `handle` (which may be
// null) is set to 0, as Win32 does.
DWORD GetFileVersionInfoSize(const char* fileName, DWORD* handle);
// Copies the version information into `data` (`length` bytes, at least the size above).
// `handle` is ignored.
BOOL GetFileVersionInfo(const char* fileName, DWORD handle, DWORD length, void* data);

// Looks into a block that GetFileVersionInfo filled; `*buffer` points into the block.
//   "\"                                   the VS_FIXEDFILEINFO; `*length` is its size in bytes
//   "\VarFileInfo\Translation"            one DWORD: language 0x0409 in the low word, code page
//                                         1200 (0x04B0) in the high word; `*length` 4
//   "\StringFileInfo\040904B0\<name>"     a text value, zero-terminated; `*length` counts its
//                                         bytes with the zero (the language code's letters in
//                                         either case; names compare exactly)
// FALSE (and *length 0) for anything else. The block is trusted as GetFileVersionInfo left it:
// its own length bounds every read.
BOOL VerQueryValue(const void* block, const char* subBlock, void** buffer, UINT* length);
