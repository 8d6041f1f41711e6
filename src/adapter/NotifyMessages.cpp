/*
 * Marks the messages that carry an object and posts such objects, deleting those that cannot be
 * delivered.
 */
#include "adapter/NotifyMessages.h"

#include "adapter/CommonNfy.h"
#include "platform/MessageQueue.h"

void RegisterNotifyMessages()
{
    for (const UINT message : {WM_NFY_CONNECTION, WM_NFY_RADIO, WM_NFY_SCAN, WM_NFY_STATS}) {
        RegisterObjectMessage(message);
    }
}

BOOL PostNotification(HWND window, UINT message, CCommonNfy* notification)
{
    if (notification == nullptr) {
        return FALSE;
    }
    // Handlers cast wParam back to CObject*, so exactly that base pointer is stored.
    CObject* object = notification;
    if (!PostMessage(window, message, reinterpret_cast<WPARAM>(object), 0)) {
        delete notification;
        return FALSE;
    }
    return TRUE;
}
