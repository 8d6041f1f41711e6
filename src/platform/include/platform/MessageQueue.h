#pragma once
// Sending and posting window messages.
//
// Every thread that owns windows has one FIFO queue of posted messages. PostMessage may be called
// from any thread; the message joins the queue of the thread that owns the window, and that thread
// delivers it from inside its Qt event loop (or when it pumps with AfxPumpMessages). Messages from
// one sender arrive in the order that sender posted them, and nothing is dropped except messages
// for windows that die before delivery.
//
// Objects carried by messages: a message number registered with RegisterObjectMessage carries a
// heap CObject* in wParam (or 0). The receiver's handler owns and deletes it. When such a message
// can never be delivered, because its window is destroyed while it waits or because PostMessage
// refuses it, the queue (or the failing PostMessage's caller, see below) deletes the object, so
// nothing leaks whatever happens to the window.
//
// All delivery, posted or sent, Qt-event or timer, goes through one dispatch point that calls the
// window's current window procedure.

#include "platform/Window.h"

#include <cstdint>

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// Synchronous: returns the window procedure's answer. From the owning thread this is a direct
// call; from another thread the caller blocks until the owning thread has handled the message (at
// its next pump, before any posted message) and gets 0 when the window died first.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Asynchronous, from any thread. FALSE (with ERROR_INVALID_WINDOW_HANDLE) when the window does
// not exist: the message is not queued, and the sender still owns whatever wParam/lParam carry.
// HWND_BROADCAST posts to every top-level window of the process.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Declares that `message` carries a heap CObject* in wParam (see above). Registering the same
// number again does nothing. Thread-safe.
void RegisterObjectMessage(UINT message);
BOOL IsObjectMessage(UINT message);

// A message number unique to this process for each distinct name (case-insensitive), in the range
// 0xC000 to 0xFFFF. 0 for a null or empty name.
UINT RegisterWindowMessage(const char* name);

// Delivers one message to its window's procedure (WM_TIMER with a timer procedure in lParam calls
// that procedure instead). This is what the queue itself uses.
LRESULT DispatchMessage(const MSG* msg);

// The message being handled on this thread (for Default()-style helpers), or null.
const MSG* GetCurrentMessage();
DWORD GetMessageTime();

// Delivers everything that is pending for the calling thread: Qt events and then posted messages,
// until nothing is left. Never blocks. Rethrows an exception that escaped a window procedure
// while delivering.
void AfxPumpMessages();

// Ends the thread's current modal loops and the application's event loop with `exitCode`
// (WM_QUIT in Win32 terms).
void PostQuitMessage(int exitCode);

// How many posted messages wait for the calling thread (for tests and diagnostics).
std::size_t GetQueuedMessageCount();
