#include "platform/ShellIcon.h"

#include "DesktopTraits.h"
#include "Dispatch.h"
#include "GdiPaint.h"
#include "StatusNotifierHostWatch.h"
#include "TrayIcons.h"
#include "WindowRecord.h"
#include "platform/Clock.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

// ---- Handles in 32-bit fields --------------------------------------------------------------------

namespace {

// Values below 2^31 stand for themselves; larger ones get a number of their own, with the top bit
// set, for as long as the process runs (only a handful of handles ever travel this way).
constexpr std::uint32_t kMappedBit = 0x80000000u;

struct HandleMap
{
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, std::uint32_t> numbers;
    std::vector<std::uintptr_t> handles;
};

HandleMap& handleMap()
{
    static HandleMap map;
    return map;
}

} // namespace

std::uint32_t PackHandle32(const void* handle)
{
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value < kMappedBit)
        return static_cast<std::uint32_t>(value);
    HandleMap& map = handleMap();
    std::lock_guard lock(map.mutex);
    auto found = map.numbers.find(value);
    if (found != map.numbers.end())
        return found->second;
    auto number = kMappedBit | static_cast<std::uint32_t>(map.handles.size());
    map.handles.push_back(value);
    map.numbers.emplace(value, number);
    return number;
}

void* UnpackHandle32(std::uint32_t value)
{
    if (!(value & kMappedBit))
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
    HandleMap& map = handleMap();
    std::lock_guard lock(map.mutex);
    std::size_t index = value & ~kMappedBit;
    return index < map.handles.size() ? reinterpret_cast<void*>(map.handles[index]) : nullptr;
}

// ---- The icons ---------------------------------------------------------------------------------------

TrayState& trayState()
{
    static TrayState state;
    return state;
}

TrayEntry* findTrayEntry(HWND hwnd, UINT id)
{
    for (TrayEntry& e : trayState().entries)
        if (e.hWnd == hwnd && e.uID == id)
            return &e;
    return nullptr;
}

namespace {

void recreateQtIcons();
void forgetShownIcons();

// Where Qt's icon is a StatusNotifierItem, the host is the platform's own question (Qt would keep
// its first answer); the icons are made anew whenever a host comes.
StatusNotifierHostWatch& hostWatch()
{
    static StatusNotifierHostWatch* const watch = [] {
        StatusNotifierHostWatch* w = &StatusNotifierHostWatch::instance();
        QObject::connect(w, &StatusNotifierHostWatch::hostAppeared, w, [] { recreateQtIcons(); });
        QObject::connect(w, &StatusNotifierHostWatch::hostGone, w, [] { forgetShownIcons(); });
        return w;
    }();
    return *watch;
}

bool trayAvailable()
{
    const TrayState& s = trayState();
    if (s.availableOverride)
        return *s.availableOverride;
    return trayIsStatusNotifierItem() ? hostWatch().hostPresent() : qtTrayAvailable();
}

void deleteEntry(HWND hwnd, UINT id);
void pollForTray();
void makeQtIcon(TrayEntry& e);
void showWhenIdle(const TrayEntry& e);

LRESULT pollWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kTrayPollTimer) {
        pollForTray();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

HWND trayPollWindow()
{
    TrayState& s = trayState();
    if (s.pollWindow && IsWindow(s.pollWindow))
        return s.pollWindow;
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &pollWindowProc;
        wc.lpszClassName = "KivTrayWatcher";
        return RegisterClass(&wc) != 0;
    }();
    s.pollWindow = registered ? CreateWindowEx(0, "KivTrayWatcher", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                                               nullptr, nullptr, nullptr)
                              : nullptr;
    return s.pollWindow;
}

namespace {

// Shows the icon when a tray is there and it has a picture; keeps the poll timer running while
// any icon waits for a tray.
void updateVisibility()
{
    TrayState& s = trayState();
    // The tray is asked about only for an icon that needs the answer: on X11 the question takes
    // round trips to the X server, and icons that are shown change their tip every few seconds.
    std::optional<bool> answer;
    const auto available = [&answer] {
        if (!answer)
            answer = trayAvailable();
        return *answer;
    };
    bool waiting = false;
    for (TrayEntry& e : s.entries) {
        // On X11 the icon is made where it is shown (showWhenIdle).
        if (!e.tray && trayIsStatusNotifierItem() && available())
            makeQtIcon(e);
        if (e.shown || !e.hasPicture || (!e.tray && trayIsStatusNotifierItem())) {
            waiting = waiting || (!e.shown && e.hasPicture);
            continue;
        }
        if (available()) {
            // A tray that the seam pretends is there cannot take a real icon. On X11 without the
            // seam, the answer just given was Qt's own.
            const bool answeredByQt = !s.availableOverride && !trayIsStatusNotifierItem();
            if (answeredByQt || qtTrayAvailable())
                showWhenIdle(e);
            e.shown = true;
        } else {
            waiting = true;
        }
    }
    if (waiting) {
        if (HWND w = trayPollWindow())
            SetTimer(w, kTrayPollTimer, kTrayPollMs);
    } else if (s.pollWindow && IsWindow(s.pollWindow)) {
        KillTimer(s.pollWindow, kTrayPollTimer);
    }
}

void pollForTray()
{
    updateVisibility();
}

void dropQtIcon(TrayEntry& e)
{
    if (e.tray) {
        e.tray->hide();
        e.tray->deleteLater();
    }
    e.tray = nullptr;
    e.shown = false;
}

void recreateQtIcons()
{
    for (TrayEntry& e : trayState().entries)
        dropQtIcon(e);
    updateVisibility();
}

void forgetShownIcons()
{
    for (TrayEntry& e : trayState().entries)
        e.shown = false;
    updateVisibility();
}

// The mouse messages that Win32 reports for one click, in order.
std::vector<LPARAM> mouseMessagesFor(TrayClick click)
{
    switch (click) {
    case TrayClick::Left:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case TrayClick::Double:
        return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case TrayClick::Right:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case TrayClick::Middle:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    }
    return {};
}

} // namespace

bool deliverTrayClick(HWND hwnd, UINT id, TrayClick click)
{
    TrayEntry* e = findTrayEntry(hwnd, id);
    if (!e)
        return false;
    if (!IsWindow(hwnd)) {
        deleteEntry(hwnd, id);
        return true;
    }
    if (e->callbackMessage == 0)
        return true;
    for (LPARAM mouse : mouseMessagesFor(click))
        PostMessage(hwnd, e->callbackMessage, id, mouse);
    return true;
}

namespace {

// Each click and the activation by which Qt reports it; read both ways.
constexpr std::pair<TrayClick, QSystemTrayIcon::ActivationReason> kClickReasons[] = {
    {TrayClick::Left, QSystemTrayIcon::Trigger},
    {TrayClick::Double, QSystemTrayIcon::DoubleClick},
    {TrayClick::Right, QSystemTrayIcon::Context},
    {TrayClick::Middle, QSystemTrayIcon::MiddleClick},
};

} // namespace

QSystemTrayIcon::ActivationReason activationReasonOf(TrayClick click)
{
    for (const auto& [c, r] : kClickReasons)
        if (c == click)
            return r;
    return QSystemTrayIcon::Trigger;
}

namespace {

void onActivated(HWND hwnd, UINT id, QSystemTrayIcon::ActivationReason reason)
{
    std::optional<TrayClick> click;
    for (const auto& [c, r] : kClickReasons)
        if (r == reason)
            click = c;
    if (click) {
        QtCallbackScope scope;
        atQtBoundary([&] { deliverTrayClick(hwnd, id, *click); });
    }
}

void deleteEntry(HWND hwnd, UINT id)
{
    std::vector<TrayEntry>& entries = trayState().entries;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const TrayEntry& e) { return e.hWnd == hwnd && e.uID == id; });
    if (it == entries.end())
        return;
    dropQtIcon(*it);
    entries.erase(it);
    updateVisibility();
}

// The tip as the record holds it: up to its zero, and never past the field.
std::string tipOf(const NOTIFYICONDATA& data)
{
    std::size_t field = data.cbSize == NOTIFYICONDATA_V1_SIZE ? 64 : sizeof data.szTip;
    return std::string(data.szTip, strnlen(data.szTip, field));
}

// Qt's icon for the entry, with the entry's picture and tip, not yet shown. On X11 it is made when
// it is first shown; elsewhere whenever a host is there.
void makeQtIcon(TrayEntry& e)
{
    HWND hwnd = e.hWnd;
    UINT id = e.uID;
    e.tray = new QSystemTrayIcon(QCoreApplication::instance());
    QObject::connect(e.tray.data(), &QSystemTrayIcon::activated, e.tray.data(),
                     [hwnd, id](QSystemTrayIcon::ActivationReason reason) { onActivated(hwnd, id, reason); });
    e.tray->setIcon(e.picture);
    e.tray->setToolTip(QString::fromStdString(e.tip));
    e.shown = false;
}

// Qt's icon goes on the tray once the events of the moment are handled: docking it takes a few
// milliseconds of round trips to the tray host, and the window that a program shows beside its
// new icon should not wait for them. On X11 the icon is made then too, since making one asks the
// session bus for a StatusNotifierItem host first. The entry is asked again then, since it may
// have changed or gone.
void showWhenIdle(const TrayEntry& e)
{
    const HWND hwnd = e.hWnd;
    const UINT id = e.uID;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [hwnd, id] {
            TrayEntry* now = findTrayEntry(hwnd, id);
            if (!now || !now->shown || !now->hasPicture)
                return;
            if (!now->tray) {
                makeQtIcon(*now);
                now->shown = true;
            }
            now->tray->show();
        },
        Qt::QueuedConnection);
}

// Copies the fields that uFlags names into the entry and on to Qt.
void applyFields(TrayEntry& e, const NOTIFYICONDATA& data)
{
    if (data.uFlags & NIF_MESSAGE)
        e.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) {
        e.hIcon = data.hIcon;
        QIcon picture = qIconFromHandle(e.hIcon);
        e.hasPicture = !picture.isNull();
        e.picture = picture;
        if (e.tray)
            e.tray->setIcon(picture);
        if (!e.hasPicture && e.shown) {
            // Qt cannot show an icon without a picture; it comes back with the next picture.
            if (e.tray)
                e.tray->hide();
            e.shown = false;
        }
    }
    if (data.uFlags & NIF_TIP) {
        e.tip = tipOf(data);
        if (e.tray)
            e.tray->setToolTip(QString::fromStdString(e.tip));
    }
}

} // namespace

BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data)
{
    if (!data || (data->cbSize != sizeof(NOTIFYICONDATA) && data->cbSize != NOTIFYICONDATA_V1_SIZE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ensureApplication()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    HWND hwnd = data->hWnd;
    UINT id = data->uID;
    switch (message) {
    case NIM_ADD: {
        if (!IsWindow(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (findTrayEntry(hwnd, id)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        TrayEntry entry;
        entry.hWnd = hwnd;
        entry.uID = id;
        if (trayIsStatusNotifierItem() && trayAvailable())
            makeQtIcon(entry);
        applyFields(entry, *data);
        trayState().entries.push_back(std::move(entry));
        updateVisibility();
        return TRUE;
    }
    case NIM_MODIFY: {
        TrayEntry* e = findTrayEntry(hwnd, id);
        if (!e) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        applyFields(*e, *data);
        updateVisibility();
        return TRUE;
    }
    case NIM_DELETE:
        if (!findTrayEntry(hwnd, id)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        deleteEntry(hwnd, id);
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

BOOL IsTrayHostPresent()
{
    if (!ensureApplication())
        return FALSE;
    return trayAvailable() ? TRUE : FALSE;
}
