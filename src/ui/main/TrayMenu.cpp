/*
 * Adapts the tray popup before it shows: the item at position 1 is replaced by the radio command
 * that applies, then the commands that depend on a session are switched by identifier.
 */
#include "ui/main/TrayMenu.h"

#include "app/Win32Error.h"
#include "platform/Exceptions.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/Resources.h"

namespace {

constexpr UINT kRadioOnText = 3032;
constexpr UINT kRadioOffText = 3033;
constexpr UINT kRadioItemPosition = 1;

} // namespace

void PrepareTrayMenu(HMENU popup, bool radioOn, bool sessionOpen)
{
    const auto text = LoadStringText(AfxGetResourceHandle(), radioOn ? kRadioOffText : kRadioOnText);
    if (!text) {
        AfxThrowResourceException();
    }
    vekutils::win32_error::check(::ModifyMenu(popup, kRadioItemPosition, MF_BYPOSITION | MF_STRING,
                                              radioOn ? ID_RADIO_OFF : ID_RADIO_ON, text->c_str()));

    const UINT state = MF_BYCOMMAND | (sessionOpen ? MF_ENABLED : MF_DISABLED | MF_GRAYED);
    // While the radio is on, position 1 carries ID_RADIO_OFF, which is not listed here, so that
    // item is not greyed.
    for (const UINT command : {ID_TRAY_SHOW, ID_RADIO_ON, ID_APP_ABOUT}) {
        ::EnableMenuItem(popup, command, state);
    }
}
