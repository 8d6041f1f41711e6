#pragma once
// The settings store: a registry with the Win32 calling conventions, kept in human-readable files.
//
// Hives:
//   HKEY_CURRENT_USER   read-write; $XDG_CONFIG_HOME/kiv/registry/HKEY_CURRENT_USER.reg
//                       ($XDG_CONFIG_HOME defaults to ~/.config). Folders are created 0700, the
//                       file 0600. A store that does not exist yet holds the keys "Software" and
//                       "Software\Microsoft\Windows\CurrentVersion", which every Win32 user
//                       profile has.
//   HKEY_LOCAL_MACHINE  read-only; HKEY_LOCAL_MACHINE.reg in $KIV_MACHINE_REGISTRY when it is
//                       set, else in /etc/xdg/kiv/registry when the file is there, else in the
//                       folder "registry" beside the executable (where the program's own machine
//                       settings come with it). Opening or creating a key there with any write
//                       right fails with ERROR_ACCESS_DENIED; a missing file is an empty hive.
// The file lists each key as a "[HKEY_CURRENT_USER\Software\Kiv\Kiv]" line (the hive's root first) followed
// by its values:
//     "Name"=dword:00000001     REG_DWORD (4 bytes)
//     "Name"=hex:2c,00,...      REG_BINARY
//     "Name"="text"             REG_SZ with its terminating zero; \\ \" \n \r \t \xHH escapes
//     "Name"=hex(N):..          any other type or size
//     @=...                     the key's default (unnamed) value
// Lines starting with ";" are comments. Characters of a key name that the format cannot show
// (control characters, "[", "]", "%" and a "\" that a file gave it) are written as %XX, so that
// whatever the store reads it writes back as the same names and values.
//
// Every change is a locked read-modify-write of the whole file: an advisory lock (flock on
// ".lock" beside the file) keeps two processes from losing each other's values, and the new
// content is written to a temporary file, flushed to disk and renamed over the old one, so that a
// reader or a crash never sees a torn file, only the old content or the new.
//
// Names of keys and values compare case-insensitively (ASCII), and keep the case they were
// created with. A handle names its key by path: when the key is deleted meanwhile, calls through
// the handle fail with ERROR_KEY_DELETED. A file with lines that cannot be read as above (a
// hand edit gone wrong) is read for the rest: such a value line is passed over, and so are the
// values under such a key header. It is left as it is until the next change, which keeps it
// beside the new file as "<file>.damaged" (".damaged.2", ...). A file that is there but cannot
// be read at all fails every call that reads it with ERROR_ACCESS_DENIED or
// ERROR_REGISTRY_IO_FAILED, and is never overwritten. Either is said once on standard error (with
// the file's path), when it is first found so; once the file reads again, a later one is said
// again.
//
// All functions return a Win32 error code (ERROR_SUCCESS, 0, on success) and do not touch the
// thread's last error.

#include "platform/WinTypes.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM GENERIC_READ = 0x80000000;
constexpr REGSAM GENERIC_WRITE = 0x40000000;
constexpr REGSAM GENERIC_EXECUTE = 0x20000000;
constexpr REGSAM GENERIC_ALL = 0x10000000;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
constexpr DWORD ERROR_KEY_DELETED = 1018;

struct SECURITY_ATTRIBUTES;

// Opens `subKey` (backslash-separated; null or "" opens the key itself again) below `key`.
// ERROR_FILE_NOT_FOUND when it does not exist.
LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens `subKey`, creating it and any missing keys above it. `disposition` (may be null) tells
// which happened. Needs KEY_CREATE_SUB_KEY on `key` when anything is created.
LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options,
                       REGSAM access, const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
// Reads a value (null or "" name: the default value). With data null only the size is reported.
// ERROR_MORE_DATA when *dataSize is too small (the needed size is stored in *dataSize),
// ERROR_FILE_NOT_FOUND when there is no such value. `type` and `dataSize` may be null when not
// wanted (dataSize only when data is null too).
LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                        DWORD* dataSize);
// Writes a value: the bytes are stored as given (for REG_SZ include the terminating zero).
LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                      DWORD dataSize);
LSTATUS RegDeleteValue(HKEY key, const char* valueName);
// Deletes `subKey` with its values; ERROR_ACCESS_DENIED when it still has subkeys.
LSTATUS RegDeleteKey(HKEY key, const char* subKey);
// Closing a predefined key succeeds and does nothing.
LSTATUS RegCloseKey(HKEY key);
