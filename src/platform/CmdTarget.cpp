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
    return dispatchCommand(WM_COMMAND, static_cast<UINT>(code), id,
                           MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0, nullptr);
}

namespace {

// The first entry of the chain from `map` for which `match` is true and whose handler took the
// message (an _EX handler that answered FALSE does not count); calls it and stores its answer.
template <class Match>
BOOL dispatchFirst(CCmdTarget& target, const MessageMap* map, Match match, UINT id, WPARAM wParam,
                   LPARAM lParam, LRESULT* result)
{
    for (; map; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->kind != MessageMapEntry::Kind::End; ++e) {
            if (!match(*e))
                continue;
            bool handled = true;
            LRESULT r = e->call(&target, id, wParam, lParam, handled);
            if (handled) {
                if (result)
                    *result = r;
                return TRUE;
            }
        }
    }
    return FALSE;
}

// A chain with an entry for a registered message is never answered from the cache: the number
// of such a message is known only once it is registered.
template <class Match>
bool chainHasEntry(const MessageMap* map, Match match, bool& registered)
{
    for (; map; map = map->baseMap ? map->baseMap() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->kind != MessageMapEntry::Kind::End; ++e) {
            registered = registered || (e->kind == MessageMapEntry::Kind::Message && e->messageRef);
            if (match(*e))
                return true;
        }
    }
    return false;
}

// What one look-up asked (a plain message, or a command or notification with its code and
// identifier) and what the chain answered.
struct ChainAnswer
{
    const MessageMap* map = nullptr;
    UINT message = 0;
    UINT code = 0;
    UINT id = 0;
    bool command = false;
    bool handles = false;
};

// Direct-mapped: a collision only costs a walk. Message maps are static data, so an answer never
// goes stale.
thread_local ChainAnswer t_answers[512];

ChainAnswer& slotFor(const MessageMap* map, UINT message, UINT code, UINT id)
{
    std::uintptr_t hash = reinterpret_cast<std::uintptr_t>(map) >> 4;
    hash = (hash ^ message) * 0x9E3779B1u;
    hash = (hash ^ code) * 0x9E3779B1u;
    hash = (hash ^ id) * 0x9E3779B1u;
    return t_answers[(hash >> 7) & (std::size(t_answers) - 1)];
}

} // namespace

bool CCmdTarget::MayHandleMessage(UINT message) const
{
    const MessageMap* map = GetMessageMap();
    ChainAnswer& answer = slotFor(map, message, 0, 0);
    if (answer.map == map && answer.message == message && !answer.command)
        return answer.handles;
    bool registered = false;
    const bool handles = chainHasEntry(
        map, [message](const MessageMapEntry& e) { return e.matchesMessage(message); }, registered);
    if (!registered)
        answer = ChainAnswer{map, message, 0, 0, false, handles};
    return handles;
}

bool CCmdTarget::MayHandleCommand(UINT message, UINT code, UINT id) const
{
    const MessageMap* map = GetMessageMap();
    ChainAnswer& answer = slotFor(map, message, code, id);
    if (answer.map == map && answer.message == message && answer.code == code && answer.id == id &&
        answer.command)
        return answer.handles;
    bool registered = false; // commands and notifications are never registered messages
    const bool handles = chainHasEntry(
        map, [&](const MessageMapEntry& e) { return e.matchesCommand(message, code, id); }, registered);
    answer = ChainAnswer{map, message, code, id, true, handles};
    return handles;
}

BOOL CCmdTarget::dispatchMessage(UINT message, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!MayHandleMessage(message))
        return FALSE;
    return dispatchFirst(
        *this, GetMessageMap(), [message](const MessageMapEntry& e) { return e.matchesMessage(message); }, id,
        wParam, lParam, result);
}

BOOL CCmdTarget::dispatchCommand(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                                 LRESULT* result)
{
    if (!MayHandleCommand(message, code, id))
        return FALSE;
    return dispatchFirst(
        *this, GetMessageMap(), [&](const MessageMapEntry& e) { return e.matchesCommand(message, code, id); },
        id, wParam, lParam, result);
}
