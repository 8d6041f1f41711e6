#pragma once
// A local endpoint through which other processes of the same user post messages to one window of
// this process (the application's main window), as any process may post to a window on Windows.
// The platform only carries the messages; the application names the ones it accepts.
//
// The endpoint is a Unix socket, ControlEndpointPath(): $XDG_RUNTIME_DIR/kiv/kiv.sock, in a folder
// that only the user may enter (0700); when the runtime folder is unusable, the folder is
// $XDG_CACHE_HOME/kiv/run (by default ~/.cache/kiv/run), as for the named mutexes. A process of
// another user is refused even when it reaches the socket: the peer's credentials (SO_PEERCRED)
// must show this process's user.
//
// Each connection carries one request, one line of text: "POST <message number in decimal>\n".
// The answer is one line: "OK" (posted, with wParam 0 and lParam 0), "REFUSED" (not one of the
// allowed messages), "DENIED" (another user), "GONE" (the window no longer exists) or "BAD" (no
// readable request within a second). Requests are served one after another on a thread of the
// endpoint's own, so a slow client never holds up the window.

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>

constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_TIMEOUT = 1460;

// Opens the endpoint for `window`, accepting only the `count` messages of `allowedMessages`.
// Calling it again while it is open changes the window and the messages. FALSE with the last
// error: ERROR_ALREADY_EXISTS when another process holds the endpoint open,
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist, ERROR_ACCESS_DENIED when the
// folder is not a private folder of this user, ERROR_FILENAME_EXCED_RANGE when the socket's path
// is too long for a socket, or the error of the failing system call. A socket left behind by a
// process that died is replaced.
BOOL OpenControlEndpoint(HWND window, const UINT* allowedMessages, std::size_t count);
// Stops serving and removes the socket. Also done when the process ends normally.
void CloseControlEndpoint();

// The client's side: posts `message` to the window of the process that holds the endpoint.
// ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND when no process holds it, ERROR_NOT_SUPPORTED when the
// message is not allowed, ERROR_ACCESS_DENIED when the endpoint refused this user,
// ERROR_INVALID_WINDOW_HANDLE when its window is gone, ERROR_TIMEOUT when it did not answer
// within five seconds, ERROR_INVALID_DATA for an answer that makes no sense, or the error of the
// failing system call.
DWORD PostToControlEndpoint(UINT message);

// Where the socket is (or would be), from the environment at the time of the call.
std::string ControlEndpointPath();
