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

    // The first entry of the map chain (most derived class first) for the plain message `message`
    // whose handler took it, called with `id`; stores its answer. Used by the window classes.
    BOOL dispatchMessage(UINT message, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The same for a command or notification entry (WM_COMMAND, WM_NOTIFY and their reflections)
    // of `code` and identifier `id`.
    BOOL dispatchCommand(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const ::MessageMap* GetThisMessageMap();
    virtual const ::MessageMap* GetMessageMap() const;

private:
    // Whether any map of the chain has an entry for the message (or the command or notification).
    // Most messages a control gets have none (they go on to the control's own procedure), and most
    // of a list's notifications find no handler either: the answer is kept per thread and chain,
    // so that those cost one look-up instead of a walk of every map.
    bool MayHandleMessage(UINT message) const;
    bool MayHandleCommand(UINT message, UINT code, UINT id) const;
};
