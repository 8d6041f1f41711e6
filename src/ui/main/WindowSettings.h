#pragma once
// The main window's settings in the application's per-user profile (the application object's
// key, section ""), and the entry that starts the application again after the user's session
// has ended.
//
//   "ShowDetails"  32-bit integer: 1 while the details are unfolded, else 0; absent: unfolded
//   "UiState"      32-bit integer: 1 while the window is meant to be visible, else 0; only 1
//                  reads as visible, absent as visible too
//   "Placement"    binary: the window's 44-byte placement record; only its normal rectangle is
//                  used to put the window back
//
// Writes that fail raise vekutils::win32_error with the store's error code, and the writes that
// would follow them do not happen.

class CWnd;

inline constexpr const char* kShowDetailsSetting = "ShowDetails";
inline constexpr const char* kUiStateSetting = "UiState";
inline constexpr const char* kPlacementSetting = "Placement";

bool readShowDetailsSetting();
bool readUiStateSetting();

// Moves `window` to the normal rectangle saved as "Placement", kept on the desktop
// (FitRectToDesktop with the window itself, so a rectangle that is off the screen is centred on
// where the window stands now), with repaint. Its show state stays as it is. Without a saved
// placement, with one shorter than 44 bytes, with one whose rectangle no window could have had
// (empty, inverted, absurd), or when nothing of it would be left on the desktop, the window stays
// where it is.
void restoreWindowPlacement(CWnd& window);
// The same for a window whose placement is saved as `setting` (section "").
void restoreWindowPlacement(CWnd& window, const char* setting);
// Writes `window`'s 44-byte placement, as the window reports it now, as `setting` (section "");
// a failure raises vekutils::win32_error.
void writeWindowPlacement(const CWnd& window, const char* setting);

// Writes "ShowDetails", "UiState" and then "Placement" as `window` reports it now.
void writeWindowSettings(bool showDetails, bool windowVisible, const CWnd& window);

// Leaves a string value under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Runonce,
// named by the executable's file name and holding its full path, so that the desktop starts the
// application once at the next login. A path that cannot be read, or that is 260 characters or
// longer (it would be cut), and every registry error raise vekutils::win32_error.
void writeRestartEntry();
