#pragma once
// Message formatting: the texts of Win32 error codes, and templates with numbered inserts.
//
// Templates use the Win32 insert syntax:
//   %1 .. %99      insert n; "%1" alone is "%1!s!"
//   %1!spec!       insert n formatted by a printf conversion: s, d, i, u, x, X, c, with optional
//                  flags, width, precision and the length modifiers h, l, ll, z
//   %0             ends the output here, without the line break that would follow
//   %%             a percent sign; %n a line break ("\r\n"); %r a carriage return; %t a tab;
//                  "% " a blank, "%." a full stop, "%!" an exclamation mark
// Inserts are read from the argument list in the order of their numbers: insert 1 is the first
// argument, insert 2 the second, whatever order they appear in. A number that the template skips
// is read as a pointer-sized value, as Win32 does. A template with inserts and no arguments fails
// with ERROR_INVALID_PARAMETER unless FORMAT_MESSAGE_IGNORE_INSERTS is given, in which case the
// insert sequences are copied unchanged.
//
// System texts (FORMAT_MESSAGE_FROM_SYSTEM) are English and end in "\r\n". Codes without a text
// fail with ERROR_MR_MID_NOT_FOUND (317); languages other than English (or neutral) fail with
// ERROR_RESOURCE_LANG_NOT_FOUND (15100).
//
// Texts are UTF-8; lengths count bytes.

#include "platform/WinTypes.h"

#include <cstdarg>
#include <optional>
#include <string>

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD SUBLANG_ENGLISH_US = 0x01;
constexpr DWORD MAKELANGID(WORD primary, WORD sub)
{
    return (static_cast<DWORD>(sub) << 10) | primary;
}

constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr DWORD ERROR_RESOURCE_LANG_NOT_FOUND = 15100;

using HLOCAL = void*;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;

// Local memory as FormatMessage hands it out with FORMAT_MESSAGE_ALLOCATE_BUFFER. LocalFree returns
// null on success (and for a null argument), as Win32 does.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
HLOCAL LocalFree(HLOCAL memory);

// Formats a message into `buffer` and returns its length in bytes without the terminating zero, or
// 0 on failure (last error set).
//   flags      FORMAT_MESSAGE_FROM_SYSTEM or FROM_STRING, optionally IGNORE_INSERTS,
//              ALLOCATE_BUFFER and ARGUMENT_ARRAY. FROM_HMODULE and a nonzero MAX_WIDTH are not
//              supported (ERROR_INVALID_PARAMETER).
//   source     the template for FROM_STRING; ignored otherwise
//   messageId  the error code for FROM_SYSTEM
//   languageId 0 or an English/neutral language for FROM_SYSTEM
//   buffer     the output; with ALLOCATE_BUFFER it is really a char** that receives a LocalAlloc'd
//              text of at least `size` bytes, which the caller releases with LocalFree
//   size       the output's size in bytes (a result that does not fit fails with
//              ERROR_INSUFFICIENT_BUFFER); with ALLOCATE_BUFFER the least size to allocate
//   arguments  a va_list* of inserts, or with ARGUMENT_ARRAY a std::uintptr_t array cast to
//              va_list*; null when there are no inserts
DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer,
                    DWORD size, va_list* arguments);

// Conveniences for our own code. FormatMessageText formats `templ` with the inserts that follow;
// on a failure it returns an empty text and leaves the last error set.
std::string FormatMessageText(const char* templ, ...);
std::string FormatMessageTextV(const char* templ, va_list arguments);
// The English system text of a Win32 error code, "\r\n" included; nullopt when there is none.
std::optional<std::string> SystemMessageText(DWORD code);
