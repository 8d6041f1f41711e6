#pragma once
// The main dialog's answer to WM_TRAY_MENU: the tray icon's popup as it shows for the adapter's
// state.

#include "platform/WinTypes.h"

// Commands of the tray menu (menu resource 131).
constexpr UINT ID_TRAY_SHOW = 32772;
constexpr UINT ID_RADIO_ON = 32779;
constexpr UINT ID_RADIO_OFF = 32780;

// The item at position 1 becomes the radio switch: "switch off" (ID_RADIO_OFF, string 3033) while
// the radio is on, "switch on" (ID_RADIO_ON, string 3032) while it is off. Without an adapter
// session the show, radio-on and about items are disabled and greyed; with one they are
// enabled. A missing string raises CResourceException, a failed replacement
// vekutils::win32_error; the popup is then left as far as it got.
void PrepareTrayMenu(HMENU popup, bool radioOn, bool sessionOpen);
