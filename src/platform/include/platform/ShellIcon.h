#pragma once
// The notification-area ("tray") icon: Shell_NotifyIcon and its record, on the desktop's system
// tray through Qt.
//
// An icon is named by its window and identifier (hWnd, uID). NIM_ADD puts it into the tray,
// NIM_MODIFY changes it, NIM_DELETE takes it away; each call reads only the fields that uFlags
// names (NIF_MESSAGE: uCallbackMessage, NIF_ICON: hIcon, NIF_TIP: szTip). The picture is copied,
// so the caller may destroy its icon handle afterwards.
//
// When there is no tray yet (many desktops start their tray host after the programs of the
// session), NIM_ADD still succeeds and the icon appears as soon as a tray is there: the platform
// looks again every second, on the platform clock, for as long as an icon waits. On X11 the tray
// is the X tray; on other desktops (Wayland) it is the StatusNotifierItem host on the session
// bus, which the platform watches: when a host comes, or the StatusNotifierWatcher restarts with
// one, the icons are offered to it anew.
//
// Mouse clicks on the icon reach hWnd as uCallbackMessage, posted, with wParam = uID and lParam =
// the mouse message, in the order Win32 reports them: a left click gives WM_LBUTTONDOWN then
// WM_LBUTTONUP; a double click gives WM_LBUTTONDBLCLK then WM_LBUTTONUP after the first click's
// two; a right click WM_RBUTTONDOWN then WM_RBUTTONUP; a middle click WM_MBUTTONDOWN then
// WM_MBUTTONUP. An icon whose window has died goes away at the next click, as it does on Windows.
//
// All calls belong on the user-interface thread.

#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_STATE = 0x08; // accepted, without effect
constexpr UINT NIF_INFO = 0x10;  // accepted, without effect

// Handles travel in the record's 32-bit fields, as 64-bit Windows keeps handles in the records it
// shares between programs; the platform maps each handle to a 32-bit value and back without loss.
std::uint32_t PackHandle32(const void* handle);
void* UnpackHandle32(std::uint32_t value);

template <class Handle>
struct HandleField32
{
    std::uint32_t value;

    HandleField32& operator=(Handle handle)
    {
        value = PackHandle32(handle);
        return *this;
    }
    operator Handle() const { return static_cast<Handle>(UnpackHandle32(value)); }
};

// The record in its ANSI layout of 488 bytes (the version with a 128-byte tip and balloon
// fields). cbSize must be 488, or 88 for the first version (64-byte tip, nothing after it).
struct NOTIFYICONDATA
{
    DWORD cbSize;
    HandleField32<HWND> hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HandleField32<HICON> hIcon;
    char szTip[128]; // zero-terminated; a tip without a zero ends at the field's end
    DWORD dwState;
    DWORD dwStateMask;
    char szInfo[256];
    union
    {
        UINT uTimeout;
        UINT uVersion;
    };
    char szInfoTitle[64];
    DWORD dwInfoFlags;
};
static_assert(sizeof(NOTIFYICONDATA) == 488);
using NOTIFYICONDATAA = NOTIFYICONDATA;
using PNOTIFYICONDATA = NOTIFYICONDATA*;
constexpr DWORD NOTIFYICONDATA_V1_SIZE = 88;

// TRUE on success. FALSE with the last error set: ERROR_INVALID_PARAMETER for a null record, a
// wrong cbSize or an unknown message; ERROR_INVALID_WINDOW_HANDLE for a window that does not
// exist (NIM_ADD); ERROR_ALREADY_EXISTS for NIM_ADD of an icon that is there; ERROR_FILE_NOT_FOUND
// for NIM_MODIFY or NIM_DELETE of one that is not; ERROR_ACCESS_DENIED off the user-interface
// thread.
BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data);

// Whether the desktop has a tray that shows icons now (see above). Without one an icon waits
// unseen, and a program that lives behind its icon has no way back to its window through it.
// FALSE off the user-interface thread. The test seam's pretence counts.
BOOL IsTrayHostPresent();

// ---- Test seam -------------------------------------------------------------------------------------
// Defined in the test-support library (kiv_platform_testing), which the program does not link.

struct ShellIconState
{
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uCallbackMessage = 0; // 0 until NIF_MESSAGE gave one
    HICON hIcon = nullptr;
    std::string tip;
    bool onTray = false; // shown in a tray now; false while it waits for a tray or a picture
};

enum class TrayClick
{
    Left,   // Qt's Trigger
    Double, // Qt's DoubleClick
    Right,  // Qt's Context
    Middle, // Qt's MiddleClick
};

class ShellIconSeam
{
public:
    // The icons added and not deleted, in the order they were added.
    static std::vector<ShellIconState> icons();
    static std::optional<ShellIconState> find(HWND hwnd, UINT id);
    // Whether a tray is there: nullopt asks Qt (the default), true or false pretends. A change
    // shows waiting icons at the platform's next look, as a tray host starting would.
    static void setTrayAvailable(std::optional<bool> available);
    // What Qt reports for a click on the icon, handled as a real one; false when there is no such
    // icon.
    static bool click(HWND hwnd, UINT id, TrayClick click);
};
