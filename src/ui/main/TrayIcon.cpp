/*
 * Runs a notification-area icon through a hidden popup window. Create stores the owner and the
 * menu choices, makes the window and fills m_iconData, whose window handle and identifier let
 * ModifyIcon and RemoveIcon address the same icon later. Mouse callbacks arrive in OnTrayNotify,
 * which passes them to virtual handlers. Clicks are posted to the owner, while the menu handler
 * waits for the owner's answer before it shows anything.
 */
#include "ui/main/TrayIcon.h"

#include "platform/Menu.h"
#include "platform/Resources.h"

#include <algorithm>
#include <cstring>
#include <memory>

IMPLEMENT_DYNAMIC(CTrayIcon, CWnd)

BEGIN_MESSAGE_MAP(CTrayIcon, CWnd)
ON_MESSAGE(WM_TRAY_CALLBACK, OnTrayNotify)
END_MESSAGE_MAP()

namespace {

// The window class of the hidden windows: class style 0, no cursor, brush or icon.
const char* hiddenWindowClass()
{
    // The initialiser of a function-local static runs once, so the class is registered on the
    // first call and later icons share it.
    static const char* const name = [] {
        static const char className[] = "KivTrayIconWindow";
        WNDCLASS wc{};
        wc.style = 0;
        wc.lpfnWndProc = &::DefWindowProc;
        wc.lpszClassName = className;
        RegisterClass(&wc);
        return className;
    }();
    return name;
}

// The number of bytes of `text` that fit into a field of `capacity` bytes with its terminating
// zero, without cutting a UTF-8 character in two.
std::size_t fittingLength(const char* text, std::size_t capacity)
{
    std::size_t length = std::strlen(text);
    if (length < capacity) {
        return length;
    }
    length = capacity - 1;
    // text[length] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut
    // would split a character, so the cut moves back to that character's lead byte. With capacity
    // 128 and a two-byte character at 126 and 127, length goes from 127 to 126 and the whole
    // character is dropped.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

struct MenuDestroyer
{
    void operator()(HMENU__* menu) const { ::DestroyMenu(menu); }
};

std::uint32_t s_lastIconId = 0; // the process-wide identifier counter

} // namespace

CTrayIcon::CTrayIcon() : m_nIconId(++s_lastIconId) {}

CTrayIcon::~CTrayIcon()
{
    // The icon goes first, while the window that m_iconData names still exists.
    RemoveIcon();
    DestroyWindow();
}

BOOL CTrayIcon::Create(CWnd* owner, HICON icon, UINT menuResource, const char* tip, int defaultItem,
                       bool defaultByPosition)
{
    m_pOwner = owner;
    m_nMenuResource = menuResource;
    m_nDefaultMenuItem = defaultItem;
    m_bDefaultByPosition = defaultByPosition;

    if (!CreateEx(0, hiddenWindowClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
        return FALSE;
    }

    m_iconData = {};
    m_iconData.cbSize = sizeof(NOTIFYICONDATA);
    m_iconData.hWnd = m_hWnd;
    m_iconData.uID = m_nIconId;
    m_iconData.uFlags = NIF_MESSAGE | NIF_ICON;
    m_iconData.uCallbackMessage = WM_TRAY_CALLBACK;
    m_iconData.hIcon = icon;
    if (tip != nullptr && tip[0] != '\0') {
        m_iconData.uFlags |= NIF_TIP;
        // No terminating zero is copied; it comes from clearing m_iconData above, and
        // fittingLength leaves at least one byte for it.
        std::memcpy(m_iconData.szTip, tip, fittingLength(tip, sizeof(m_iconData.szTip)));
    }
    return Shell_NotifyIcon(NIM_ADD, &m_iconData);
}

BOOL CTrayIcon::ModifyIcon(HICON icon)
{
    // The flags set by Create are still in place, so NIF_ICON tells the shell to take the new
    // picture.
    m_iconData.hIcon = icon;
    return Shell_NotifyIcon(NIM_MODIFY, &m_iconData);
}

BOOL CTrayIcon::RemoveIcon()
{
    m_iconData.uFlags = 0;
    return Shell_NotifyIcon(NIM_DELETE, &m_iconData);
}

LRESULT CTrayIcon::OnTrayNotify(WPARAM, LPARAM lParam)
{
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONUP:
        OnClick();
        break;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick();
        break;
    case WM_RBUTTONUP:
        ShowContextMenu();
        break;
    default:
        break;
    }
    return 0;
}

void CTrayIcon::OnDoubleClick()
{
    ::PostMessage(ownerWindow(), WM_TRAY_DBLCLK, m_nIconId, 0);
}

void CTrayIcon::OnClick()
{
    ::PostMessage(ownerWindow(), WM_TRAY_CLICK, m_nIconId, 0);
}

void CTrayIcon::ShowContextMenu()
{
    // Owns the whole loaded menu. The popup is a part of it and is destroyed with it, so it needs
    // no release of its own and is valid only within this call.
    const std::unique_ptr<HMENU__, MenuDestroyer> menu(
        ::LoadMenu(AfxGetResourceHandle(), ResourceName(LOWORD(m_nMenuResource))));
    if (!menu) {
        return;
    }
    HMENU popup = ::GetSubMenu(menu.get(), 0);
    if (popup == nullptr) {
        return;
    }
    if (m_nDefaultMenuItem != -1) {
        ::SetMenuDefaultItem(popup, static_cast<UINT>(m_nDefaultMenuItem),
                             m_bDefaultByPosition ? TRUE : FALSE);
    }
    const HWND owner = ownerWindow();
    // Sent rather than posted, because the owner has to finish its changes before the popup is
    // tracked and while the handle is still valid. The default item is already set here, so the
    // owner may change that too.
    if (::SendMessage(owner, WM_TRAY_MENU, reinterpret_cast<WPARAM>(popup), 0) != 0) {
        return;
    }
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ::SetForegroundWindow(owner);
    ::TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, owner, nullptr);
    ::PostMessage(owner, WM_NULL, 0, 0);
}

HWND CTrayIcon::ownerWindow() const
{
    return m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr;
}
