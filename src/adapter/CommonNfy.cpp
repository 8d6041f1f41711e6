/*
 * Registers the notification messages once, when the first notification is constructed, even if
 * several threads construct one together.
 */
#include "adapter/CommonNfy.h"

#include "adapter/NotifyMessages.h"

IMPLEMENT_DYNAMIC(CCommonNfy, CObject)

CCommonNfy::CCommonNfy()
{
    [[maybe_unused]] static const bool registered = (RegisterNotifyMessages(), true);
}
