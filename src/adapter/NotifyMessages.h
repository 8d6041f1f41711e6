#pragma once
// The private messages of the main window. All of them are posted, never sent.
//
// The messages that carry an object have a CObject* (a notification of CommonNfy.h) or 0 in
// wParam; posting them hands the object to the handler, which deletes it. A handler turns the
// parameter back with DYNAMIC_DOWNCAST(CScanNfy, reinterpret_cast<CObject*>(wParam)).

#include "platform/Messages.h"
#include "platform/Window.h"

class CCommonNfy;

// wParam: CConnNfy*; lParam 0. From the main dialog's connection query.
constexpr UINT WM_NFY_CONNECTION = WM_USER + 0x1000;
// wParam 0; lParam 1 when the adapter arrived, 0 when it went away.
constexpr UINT WM_NFY_DEVICE = WM_USER + 0x1001;
// wParam 0, lParam 0: the hold that WM_NFY_DEVICE_HOLD began is over.
constexpr UINT WM_NFY_DEVICE_UNHOLD = WM_USER + 0x1002;
// wParam 0, lParam 0: the operating system holds the adapter; the session must close.
constexpr UINT WM_NFY_DEVICE_HOLD = WM_USER + 0x1003;
// wParam: CRadioNfy* with lParam 0; or wParam 0 with lParam 1 (the radio could not be switched).
constexpr UINT WM_NFY_RADIO = WM_USER + 0x1004;
// wParam: CScanNfy* with lParam 0; or wParam 0 with lParam 1 (the scans ended without results).
constexpr UINT WM_NFY_SCAN = WM_USER + 0x1005;
// wParam: CStatsNfy*; lParam 0. From the main dialog's statistics query.
constexpr UINT WM_NFY_STATS = WM_USER + 0x1006;
// wParam 0; lParam 1 when the operating system's wireless service took the adapter, 0 when it
// released it.
constexpr UINT WM_NFY_WZC = WM_USER + 0x1007;
// wParam 0, lParam 0. Never posted by Kiv itself: any process may post it to end Kiv.
constexpr UINT WM_NFY_EXIT = WM_USER + 0x1008;
// wParam 0, lParam 0. Never posted by Kiv itself: any process may post it to show the window.
constexpr UINT WM_NFY_SHOW = WM_USER + 0x1009;

static_assert(WM_NFY_CONNECTION == 0x1400 && WM_NFY_SHOW == 0x1409);

// Declares WM_NFY_CONNECTION, WM_NFY_RADIO, WM_NFY_SCAN and WM_NFY_STATS as object-carrying
// messages, so that the queue deletes their object when the window dies before delivery.
// Idempotent and thread-safe; every notification's constructor has called it already.
void RegisterNotifyMessages();

// Posts `notification` (which may be null: then nothing is posted) as the wParam of `message`
// with lParam 0 and hands it over. When the post fails (the window is gone) the notification
// is deleted here. Returns whether it was posted.
BOOL PostNotification(HWND window, UINT message, CCommonNfy* notification);
