#pragma once
// The tray icons that Shell_NotifyIcon keeps, shared with the tray seam of the test-support
// library. Private to src/platform.

#include "platform/ShellIcon.h"
#include "platform/Window.h"

#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

#include <optional>
#include <string>
#include <vector>

// The timer of the poll window, which looks for a tray while icons wait for one.
inline constexpr UINT_PTR kTrayPollTimer = 1;
inline constexpr UINT kTrayPollMs = 1000;

struct TrayEntry
{
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT callbackMessage = 0;
    HICON hIcon = nullptr;
    bool hasPicture = false; // hIcon gave Qt a picture: Qt shows no icon without one
    QIcon picture;           // kept for Qt's icon, which may be made anew later
    std::string tip;
    // Qt's icon, a child of the application, so it goes with it. Null until the icon is first
    // docked on X11, and while there is no host elsewhere.
    QPointer<QSystemTrayIcon> tray;
    bool shown = false; // whether it is to be on the tray (on X11 before it has docked, too)
};

struct TrayState
{
    std::vector<TrayEntry> entries; // in the order they were added
    // Whether a tray is there, when the tray seam pretends; otherwise Qt is asked.
    std::optional<bool> availableOverride;
    HWND pollWindow = nullptr; // message-only; its timer looks for a tray while icons wait
};

TrayState& trayState();
TrayEntry* findTrayEntry(HWND hwnd, UINT id);
// The poll window, made on first use; null when it cannot be made.
HWND trayPollWindow();
// Posts the icon's callback messages for one click, as Win32 reports it; false when there is no
// such icon.
bool deliverTrayClick(HWND hwnd, UINT id, TrayClick click);
// The activation by which Qt reports the click.
QSystemTrayIcon::ActivationReason activationReasonOf(TrayClick click);
