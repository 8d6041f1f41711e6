#include "platform/CmdTarget.h"

#include <cstdint>
#include <iterator>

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

namespace {

// A chain with an entry for a registered message is never answered from the cache: the number
// of such a message is known only once it is registered.
bool chainHasEntryFor(const MessageMap* map, UINT message, bool& registered)
{
    for (; map; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->kind != MessageMapEntry::Kind::End; ++e) {
            registered = registered || (e->kind == MessageMapEntry::Kind::Message && e->messageRef);
            if (e->matchesMessage(message))
                return true;
        }
    }
    return false;
}

struct ChainAnswer
{
    const MessageMap* map = nullptr;
    UINT message = 0;
    bool handles = false;
};

// Direct-mapped: a collision only costs a walk. Message maps are static data, so an answer never
// goes stale.
thread_local ChainAnswer t_answers[512];

} // namespace

bool CCmdTarget::MayHandleMessage(UINT message) const
{
    const MessageMap* map = GetMessageMap();
    const auto slot = ((reinterpret_cast<std::uintptr_t>(map) >> 4) ^
                       (static_cast<std::uintptr_t>(message) * 0x9E3779B1u)) &
                      (std::size(t_answers) - 1);
    ChainAnswer& answer = t_answers[slot];
    if (answer.map == map && answer.message == message)
        return answer.handles;
    bool registered = false;
    const bool handles = chainHasEntryFor(map, message, registered);
    if (!registered)
        answer = ChainAnswer{map, message, handles};
    return handles;
}
