#pragma once
// CCmdTarget: an object with a message map (MessageMap.h). Windows and the application object are
// command targets; commands that a window does not handle are routed on to the application.

#include "platform/MessageMap.h"
#include "platform/Object.h"

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Looks up a WM_COMMAND entry for (id, code) along this object's map chain and calls it.
    // TRUE when a handler took it (an _EX handler that answered FALSE does not count).
    virtual BOOL OnCmdMsg(UINT id, int code);

    // The first entry of the map chain (most derived class first) for which `match` is true and
    // whose handler took the message; calls it and stores its answer. Used by the window classes.
    template <class Match>
    BOOL dispatchFirst(Match match, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result)
    {
        for (const MessageMap* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
            for (const MessageMapEntry* e = map->entries; e->kind != MessageMapEntry::Kind::End; ++e) {
                if (!match(*e))
                    continue;
                bool handled = true;
                LRESULT r = e->call(this, id, wParam, lParam, handled);
                if (handled) {
                    if (result)
                        *result = r;
                    return TRUE;
                }
            }
        }
        return FALSE;
    }

    // False when no map of the chain has an entry for the plain message `message`, so that
    // dispatchFirst would find nothing. Most messages a control gets have no entry (they go on to
    // the control's own procedure); the answer is kept per thread and chain, so that those
    // messages cost one look-up instead of a walk of every map.
    bool MayHandleMessage(UINT message) const;
    // The same for a command or notification entry (WM_COMMAND, WM_NOTIFY and their reflections)
    // of `code` and identifier `id`: a list's notifications mostly find no handler either.
    bool MayHandleCommand(UINT message, UINT code, UINT id) const;

protected:
    static const ::MessageMap* GetThisMessageMap();
    virtual const ::MessageMap* GetMessageMap() const;
};
