/*
 * Ends the chain of message maps with an empty map that has no base, and dispatches a command as
 * WM_COMMAND with the id in the low word and the code in the high word.
 */
#include "platform/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const ::MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const ::MessageMapEntry entries[] = {::MessageMapEntry{}};
    static const ::MessageMap map{nullptr, &entries[0]};
    return &map;
}

const ::MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code)
{
    return dispatchFirst(
        [&](const MessageMapEntry& e) { return e.matchesCommand(WM_COMMAND, static_cast<UINT>(code), id); },
        id, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0, nullptr);
}
