#pragma once
// The HTML Help viewer: shows the pages of a compiled help file (CHM) in a window of its own, with
// the file's contents and keyword index, links between its pages, and Back and Forward.
//
// HtmlHelp(owner, file, HH_DISPLAY_TOPIC, data) opens `file` and shows a topic, returning the
// viewer's window. The topic is, in this order of preference: the text that `data` points to when
// it is not 0; the part of `file` after "::" ("kiv.chm::/networks.htm#refresh"); the file's default
// topic. A trailing ">window" names a window type and is ignored: there is one viewer window.
// There is at most one viewer: a second call reuses the open one (opening the new file in it when
// the file differs), shows the topic and raises it. A topic that the file lacks shows a short
// "page not found" page in the viewer; it is not a failure.
//
// The viewer is destroyed when the user closes it, by HH_CLOSE_ALL, or with its owner window.
// The owner may be null. Call on the user-interface thread.
//
// Failures return null and set the last error:
//   ERROR_INVALID_PARAMETER   no file name, or a command other than the two below
//   ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND / ERROR_ACCESS_DENIED   the file cannot be opened
//   ERROR_INVALID_DATA        the file is not a compiled help file
//   ERROR_NOT_SUPPORTED       no user interface is running on this thread

#include "platform/WinTypes.h"

#include <cstdint>

constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
// Closes the viewer, if one is open; `owner` and `file` are not used. Returns null.
constexpr UINT HH_CLOSE_ALL = 0x0012;

HWND HtmlHelp(HWND owner, const char* file, UINT command, std::uintptr_t data);
