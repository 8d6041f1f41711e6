/*
 * Carries window state between runs through the application's profile, and registers the
 * executable to be started again. Restoring takes the stored bytes through normalRectOfPlacement,
 * which turns down unusable records, then FitRectToDesktop, then MoveWindow; a missing or unusable
 * record ends it quietly. Saving instead passes each profile write through win32_error::check. The
 * profile functions work on the object AfxGetApp returns, while writeRestartEntry goes straight to
 * the registry.
 */
#include "ui/main/WindowSettings.h"

#include "app/Win32Error.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/RegistryKeyCloser.h"
#include "platform/WinApp.h"
#include "platform/Wnd.h"
#include "ui/main/WindowPlacement.h"

#include <cstring>
#include <memory>

namespace {

constexpr const char* kSettingsSection = "";
constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kRunonceKey = "Runonce";
// Counts the terminating null, so the longest path accepted is 259 characters.
constexpr DWORD kMaxPath = 260;

} // namespace

bool readShowDetailsSetting()
{
    // Any nonzero value counts here: a stored 2 reads as true, whereas readUiStateSetting gives
    // false for it.
    return AfxGetApp()->GetProfileInt(kSettingsSection, kShowDetailsSetting, 1) != 0;
}

bool readUiStateSetting()
{
    return AfxGetApp()->GetProfileInt(kSettingsSection, kUiStateSetting, 1) == 1;
}

void restoreWindowPlacement(CWnd& window)
{
    restoreWindowPlacement(window, kPlacementSetting);
}

void restoreWindowPlacement(CWnd& window, const char* setting)
{
    BYTE* data = nullptr;
    UINT size = 0;
    if (!AfxGetApp()->GetProfileBinary(kSettingsSection, setting, &data, &size)) {
        return;
    }
    // GetProfileBinary hands over a new[] buffer that the caller must free; owning it here covers
    // the early return below too.
    const std::unique_ptr<BYTE[]> value(data);
    std::optional<CRect> rect = normalRectOfPlacement(value.get(), size);
    if (!rect) {
        return;
    }
    // On a 1920 × 1080 desktop, a saved (1900,100)-(2300,400) overlaps by only 20 pixels; with the
    // window at (0,0)-(800,600) it becomes (200,150)-(600,450).
    FitRectToDesktop(*rect, &window);
    // Centred on a window that stands off the desktop, a small rectangle can miss it altogether.
    if (!rect->IsRectEmpty()) {
        window.MoveWindow(&*rect, TRUE);
    }
}

void writeWindowSettings(bool showDetails, bool windowVisible, const CWnd& window)
{
    CWinApp* app = AfxGetApp();
    vekutils::win32_error::check(
        app->WriteProfileInt(kSettingsSection, kShowDetailsSetting, showDetails ? 1 : 0));
    vekutils::win32_error::check(
        app->WriteProfileInt(kSettingsSection, kUiStateSetting, windowVisible ? 1 : 0));
    writeWindowPlacement(window, kPlacementSetting);
}

void writeWindowPlacement(const CWnd& window, const char* setting)
{
    WINDOWPLACEMENT placement{};
    // Win32 requires the length to be set before the placement is queried.
    placement.length = sizeof placement;
    vekutils::win32_error::check(window.GetWindowPlacement(&placement));
    vekutils::win32_error::check(AfxGetApp()->WriteProfileBinary(
        kSettingsSection, setting, reinterpret_cast<const BYTE*>(&placement), sizeof placement));
}

void writeRestartEntry()
{
    char path[kMaxPath];
    const DWORD length = GetModuleFileName(nullptr, path, kMaxPath);
    if (length == 0 || length >= kMaxPath) {
        // A full buffer means the path was cut: the entry would start some other file.
        throw vekutils::win32_error(-1);
    }
    // The value is named by what follows the last slash, or by the whole path if there is none:
    // "/opt/app/run" gives "run".
    const char* slash = std::strrchr(path, '/');
    const char* fileName = slash != nullptr ? slash + 1 : path;

    RegistryKeyCloser currentVersion;
    const vekutils::win32_error opened(
        RegOpenKeyEx(HKEY_CURRENT_USER, kCurrentVersionKey, 0, KEY_ALL_ACCESS, currentVersion.out()));
    RegistryKeyCloser runonce;
    const vekutils::win32_error created(RegCreateKeyEx(currentVersion.get(), kRunonceKey, 0, nullptr,
                                                       REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                                       runonce.out(), nullptr));
    // A REG_SZ size includes the terminating null, which length leaves out: a 12-character path is
    // written as 13 bytes.
    const vekutils::win32_error written(
        RegSetValueEx(runonce.get(), fileName, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), length + 1));
}
