#pragma once
// CTrayIcon: one icon in the taskbar notification area. It turns the shell's mouse callbacks on
// that icon into requests to its owner window and shows the icon's context menu.
//
// The class knows nothing of adapters: which picture shows, which menu items are enabled and
// what a click does are the owner's answers to the requests below.
//
// The icon is served by a hidden window of its own (never visible) that receives the shell's
// WM_TRAY_CALLBACK. The requests reach the owner as:
//   WM_TRAY_DBLCLK (posted)  the icon was double-clicked;
//   WM_TRAY_CLICK  (posted)  the left button was released over it;
//   WM_TRAY_MENU   (sent)    the context menu is about to show; wParam is the popup's HMENU,
//                            which the owner may change. A nonzero reply means the owner has
//                            taken over or refused the menu, and nothing is shown.
// The posted requests carry the icon's identifier in wParam and 0 in lParam.
//
// Icon identifiers come from one counter per process, so that several icons of one program
// never share one: the first CTrayIcon constructed gets 1, the next 2, and so on.
//
// Everything here belongs on the user-interface thread.

#include "platform/ShellIcon.h"
#include "platform/Wnd.h"

#include <cstdint>

// The shell's callback to the hidden window: wParam the icon identifier, lParam the mouse message.
constexpr UINT WM_TRAY_CALLBACK = WM_USER + 0x104;
constexpr UINT WM_TRAY_DBLCLK = WM_USER + 0x100;
constexpr UINT WM_TRAY_CLICK = WM_USER + 0x101;
constexpr UINT WM_TRAY_MENU = WM_USER + 0x102;
static_assert(WM_TRAY_CALLBACK == 0x504 && WM_TRAY_DBLCLK == 0x500 && WM_TRAY_CLICK == 0x501 &&
              WM_TRAY_MENU == 0x502);

class CTrayIcon : public CWnd
{
    DECLARE_DYNAMIC(CTrayIcon)
public:
    // No window and no icon yet; takes the next icon identifier.
    CTrayIcon();
    // Removes the icon, then destroys the hidden window.
    ~CTrayIcon() override;

    // Creates the hidden window and adds the icon with `icon` as its picture. `menuResource`
    // names the context menu in the current resource module (only its low 16 bits count; the
    // menu's first submenu is what shows). `tip` is the icon's tooltip; an empty or null tip
    // gives none, and a longer one than 127 bytes is cut to that. `defaultItem` is shown in bold
    // (-1: none), read as a zero-based position when `defaultByPosition`, else as a command.
    // Returns the shell's answer to NIM_ADD: nonzero when the icon was added. The picture is not
    // owned: the owner keeps it alive.
    BOOL Create(CWnd* owner, HICON icon, UINT menuResource, const char* tip, int defaultItem,
                bool defaultByPosition);
    // Gives the icon a new picture; returns the shell's answer to NIM_MODIFY.
    BOOL ModifyIcon(HICON icon);
    // Takes the icon out of the notification area (a no-op before Create).
    BOOL RemoveIcon();

protected:
    // WM_TRAY_CALLBACK: a left button-up is a click, a left double click a double click, a right
    // button-up opens the context menu; everything else is ignored. Always answers 0.
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);

    // Each may be overridden to act on the icon differently.
    virtual void OnDoubleClick(); // posts WM_TRAY_DBLCLK to the owner
    virtual void OnClick();       // posts WM_TRAY_CLICK to the owner
    // Loads the menu, lets the owner prepare its first submenu (WM_TRAY_MENU) and tracks it at
    // the cursor, with the chosen command sent to the owner as WM_COMMAND. The owner is made the
    // foreground window first, and a WM_NULL posted to it afterwards, so that the menu closes
    // properly when the user clicks elsewhere. A menu resource that cannot be loaded shows
    // nothing.
    virtual void ShowContextMenu();

    DECLARE_MESSAGE_MAP()

private:
    HWND ownerWindow() const;

    int m_nDefaultMenuItem = -1;
    bool m_bDefaultByPosition = false;
    std::uint32_t m_nIconId = 0;
    std::uint32_t m_nMenuResource = 0;
    CWnd* m_pOwner = nullptr;       // not owned
    NOTIFYICONDATA m_iconData = {}; // filled by Create, then reused by every later shell call
};
