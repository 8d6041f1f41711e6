#pragma once
// Message maps: a class-static table per class that says which member handles which message,
// chained to the table of the base class. A class declares its table with DECLARE_MESSAGE_MAP() in
// its body and defines it in its source file:
//
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_COMMAND(1004, OnRefresh)                   // WM_COMMAND 1004, code 0 (click, menu)
//         ON_BN_CLICKED(1024, OnWzcClicked)              // WM_COMMAND by identifier and code
//         ON_CBN_SELENDOK(1030, OnWepChanged)
//         ON_NOTIFY(NM_DBLCLK, 1003, OnNetworkDblClk)    // WM_NOTIFY by control and code
//         ON_MESSAGE(WM_USER + 5, OnMyMessage)           // any message number
//         ON_REGISTERED_MESSAGE(g_myMessage, OnMine)     // a number known only at run time
//         ON_WM_TIMER()                                  // system messages, handler OnTimer
//     END_MESSAGE_MAP()
//
// Handlers have the signatures listed with each macro; the system-message handlers have default
// implementations in CWnd that pass the message to the default window procedure. A message that
// no table of the chain handles goes to DefWindowProc. WM_COMMAND and WM_NOTIFY that come from a
// control are first offered to the control's own object (reflection: ON_CONTROL_REFLECT,
// ON_NOTIFY_REFLECT); the parent sees them when the control does not handle them.

#include "platform/Messages.h"
#include "platform/Point.h"
#include "platform/WinTypes.h"
#include "platform/Window.h"

#include <cstdint>

class CCmdTarget;
class CWnd;
class CDC;
struct DRAWITEMSTRUCT;

// Base of the numbers under which reflected messages are looked up in the control's own table.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

struct MessageMapEntry
{
    enum class Kind : std::uint8_t
    {
        End,
        Message, // any message number (or a registered one through messageRef)
        Command, // WM_COMMAND with code and identifier range
        Notify,  // WM_NOTIFY with code and identifier range
    };
    // The handler call: `id` is the control or command identifier for Command/Notify entries.
    // `handled` starts true; the _EX and reflection-EX handlers clear it to let others see the
    // message.
    using Call = LRESULT (*)(CCmdTarget* target, UINT id, WPARAM wParam, LPARAM lParam, bool& handled);

    Kind kind = Kind::End;
    UINT message = 0;
    const UINT* messageRef = nullptr;
    UINT code = 0;
    UINT firstId = 0;
    UINT lastId = 0;
    Call call = nullptr;

    bool matchesMessage(UINT m) const
    {
        return kind == Kind::Message && (messageRef ? *messageRef : message) == m;
    }
    bool matchesCommand(UINT m, UINT c, UINT id) const
    {
        return (kind == Kind::Command || kind == Kind::Notify) && message == m && code == c &&
               id >= firstId && id <= lastId;
    }
};

struct MessageMap
{
    const MessageMap* (*baseMap)(); // null for the root of the chain
    const MessageMapEntry* entries; // ends with a Kind::End entry
};

// Helpers for the thunks; defined with CWnd and CDC.
CWnd* AfxWndFromHandle(HWND hwnd);
CDC* AfxDCFromHandle(HDC hdc);

namespace kiv::msgmap {

template <class T>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)>
{
    using Class = C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const>
{
    using Class = C;
};
template <auto Fn>
auto* self(CCmdTarget* target)
{
    return static_cast<typename MemberOf<decltype(Fn)>::Class*>(target);
}

inline MessageMapEntry message(UINT msg, MessageMapEntry::Call call)
{
    MessageMapEntry e;
    e.kind = MessageMapEntry::Kind::Message;
    e.message = msg;
    e.call = call;
    return e;
}
inline MessageMapEntry registered(const UINT* msg, MessageMapEntry::Call call)
{
    MessageMapEntry e = message(0, call);
    e.messageRef = msg;
    return e;
}
inline MessageMapEntry command(UINT msg, UINT code, UINT firstId, UINT lastId, MessageMapEntry::Call call)
{
    MessageMapEntry e;
    e.kind = msg == WM_NOTIFY || msg == WM_REFLECT_BASE + WM_NOTIFY ? MessageMapEntry::Kind::Notify
                                                                    : MessageMapEntry::Kind::Command;
    e.message = msg;
    e.code = code;
    e.firstId = firstId;
    e.lastId = lastId;
    e.call = call;
    return e;
}

// Handler shapes. Each returns the message's answer.
template <auto Fn>
LRESULT cmd(CCmdTarget* t, UINT, WPARAM, LPARAM, bool&) // void f()
{
    (self<Fn>(t)->*Fn)();
    return 0;
}
template <auto Fn>
LRESULT cmdRange(CCmdTarget* t, UINT id, WPARAM, LPARAM, bool&) // void f(UINT id)
{
    (self<Fn>(t)->*Fn)(id);
    return 0;
}
template <auto Fn>
LRESULT cmdEx(CCmdTarget* t, UINT id, WPARAM, LPARAM, bool& handled) // BOOL f(UINT id)
{
    handled = (self<Fn>(t)->*Fn)(id) != 0;
    return 0;
}
template <auto Fn>
LRESULT reflectEx(CCmdTarget* t, UINT, WPARAM, LPARAM, bool& handled) // BOOL f()
{
    handled = (self<Fn>(t)->*Fn)() != 0;
    return 0;
}
template <auto Fn>
LRESULT notify(CCmdTarget* t, UINT, WPARAM, LPARAM l, bool&) // void f(NMHDR*, LRESULT*)
{
    LRESULT result = 0;
    (self<Fn>(t)->*Fn)(reinterpret_cast<NMHDR*>(l), &result);
    return result;
}
template <auto Fn>
LRESULT notifyRange(CCmdTarget* t, UINT id, WPARAM, LPARAM l, bool&) // void f(UINT, NMHDR*, LRESULT*)
{
    LRESULT result = 0;
    (self<Fn>(t)->*Fn)(id, reinterpret_cast<NMHDR*>(l), &result);
    return result;
}
template <auto Fn>
LRESULT notifyEx(CCmdTarget* t, UINT, WPARAM, LPARAM l, bool& handled) // BOOL f(NMHDR*, LRESULT*)
{
    LRESULT result = 0;
    handled = (self<Fn>(t)->*Fn)(reinterpret_cast<NMHDR*>(l), &result) != 0;
    return result;
}
template <auto Fn>
LRESULT msg(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // LRESULT f(WPARAM, LPARAM)
{
    return (self<Fn>(t)->*Fn)(w, l);
}
template <auto Fn>
LRESULT v(CCmdTarget* t, UINT, WPARAM, LPARAM, bool&) // void f()
{
    (self<Fn>(t)->*Fn)();
    return 0;
}
template <auto Fn>
LRESULT create(CCmdTarget* t, UINT, WPARAM, LPARAM l, bool&) // int f(CREATESTRUCT*)
{
    return (self<Fn>(t)->*Fn)(reinterpret_cast<CREATESTRUCT*>(l));
}
template <auto Fn>
LRESULT timer(CCmdTarget* t, UINT, WPARAM w, LPARAM, bool&) // void f(UINT_PTR)
{
    (self<Fn>(t)->*Fn)(static_cast<std::uintptr_t>(w));
    return 0;
}
template <auto Fn>
LRESULT sysCommand(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT, LPARAM)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(w), l);
    return 0;
}
template <auto Fn>
LRESULT mouse(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT flags, CPoint)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(w), CPoint(l));
    return 0;
}
template <auto Fn>
LRESULT eraseBkgnd(CCmdTarget* t, UINT, WPARAM w, LPARAM, bool&) // BOOL f(CDC*)
{
    return (self<Fn>(t)->*Fn)(AfxDCFromHandle(reinterpret_cast<HDC>(w)));
}
template <auto Fn>
LRESULT boolArg(CCmdTarget* t, UINT, WPARAM w, LPARAM, bool&) // void f(BOOL)
{
    (self<Fn>(t)->*Fn)(static_cast<BOOL>(w != 0));
    return 0;
}
template <auto Fn>
LRESULT queryEndSession(CCmdTarget* t, UINT, WPARAM, LPARAM, bool&) // BOOL f()
{
    return (self<Fn>(t)->*Fn)();
}
template <auto Fn>
LRESULT minMax(CCmdTarget* t, UINT, WPARAM, LPARAM l, bool&) // void f(MINMAXINFO*)
{
    (self<Fn>(t)->*Fn)(reinterpret_cast<MINMAXINFO*>(l));
    return 0;
}
template <auto Fn>
LRESULT size(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT type, int cx, int cy)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(w), static_cast<short>(l & 0xFFFF),
                       static_cast<short>((l >> 16) & 0xFFFF));
    return 0;
}
template <auto Fn>
LRESULT move(CCmdTarget* t, UINT, WPARAM, LPARAM l, bool&) // void f(int x, int y)
{
    (self<Fn>(t)->*Fn)(static_cast<short>(l & 0xFFFF), static_cast<short>((l >> 16) & 0xFFFF));
    return 0;
}
template <auto Fn>
LRESULT key(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT ch, UINT repeat, UINT flags)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(w), static_cast<UINT>(l & 0xFFFF),
                       static_cast<UINT>((l >> 16) & 0xFFFF));
    return 0;
}
template <auto Fn>
LRESULT drawItem(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(int id, DRAWITEMSTRUCT*)
{
    (self<Fn>(t)->*Fn)(static_cast<int>(w), reinterpret_cast<DRAWITEMSTRUCT*>(l));
    return TRUE;
}
template <auto Fn>
LRESULT showWindow(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(BOOL show, UINT status)
{
    (self<Fn>(t)->*Fn)(static_cast<BOOL>(w != 0), static_cast<UINT>(l));
    return 0;
}
template <auto Fn>
LRESULT focus(CCmdTarget* t, UINT, WPARAM w, LPARAM, bool&) // void f(CWnd* other)
{
    (self<Fn>(t)->*Fn)(AfxWndFromHandle(reinterpret_cast<HWND>(w)));
    return 0;
}
template <auto Fn>
LRESULT scroll(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT code, UINT pos, CWnd* bar)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(LOWORD(w)), static_cast<UINT>(HIWORD(w)),
                       AfxWndFromHandle(reinterpret_cast<HWND>(l)));
    return 0;
}
template <auto Fn>
LRESULT scrollReflect(CCmdTarget* t, UINT, WPARAM w, LPARAM, bool&) // void f(UINT code, UINT pos)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(LOWORD(w)), static_cast<UINT>(HIWORD(w)));
    return 0;
}
template <auto Fn>
LRESULT contextMenu(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(CWnd*, CPoint)
{
    (self<Fn>(t)->*Fn)(AfxWndFromHandle(reinterpret_cast<HWND>(w)), CPoint(l));
    return 0;
}
template <auto Fn>
LRESULT activate(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT state, CWnd*, BOOL minimized)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(LOWORD(w)), AfxWndFromHandle(reinterpret_cast<HWND>(l)),
                       static_cast<BOOL>(HIWORD(w) != 0));
    return 0;
}
template <auto Fn>
LRESULT ncMouse(CCmdTarget* t, UINT, WPARAM w, LPARAM l, bool&) // void f(UINT hitTest, CPoint)
{
    (self<Fn>(t)->*Fn)(static_cast<UINT>(w), CPoint(l));
    return 0;
}

} // namespace kiv::msgmap

// ---- Declaring and defining a table --------------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const ::MessageMap* GetThisMessageMap();                                                          \
    const ::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const ::MessageMap* theClass::GetMessageMap() const                                                      \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const ::MessageMap* theClass::GetThisMessageMap()                                                        \
    {                                                                                                        \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const ::MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    ::MessageMapEntry {}                                                                                     \
    }                                                                                                        \
    ;                                                                                                        \
    static const ::MessageMap map{&TheBaseClass::GetThisMessageMap, &entries[0]};                            \
    return &map;                                                                                             \
    }

// ---- WM_COMMAND ------------------------------------------------------------------------------------
// void f()                         code 0: a menu item, an accelerator, a button click
#define ON_COMMAND(id, fn)                                                                                   \
    ::kiv::msgmap::command(WM_COMMAND, 0, (id), (id), &::kiv::msgmap::cmd<&ThisClass::fn>),
// BOOL f(UINT id)                  FALSE lets the command go on to the next handler
#define ON_COMMAND_EX(id, fn)                                                                                \
    ::kiv::msgmap::command(WM_COMMAND, 0, (id), (id), &::kiv::msgmap::cmdEx<&ThisClass::fn>),
// void f(UINT id)
#define ON_COMMAND_RANGE(first, last, fn)                                                                    \
    ::kiv::msgmap::command(WM_COMMAND, 0, (first), (last), &::kiv::msgmap::cmdRange<&ThisClass::fn>),
// void f()                         a control's notification `code`
#define ON_CONTROL(code, id, fn)                                                                             \
    ::kiv::msgmap::command(WM_COMMAND, (code), (id), (id), &::kiv::msgmap::cmd<&ThisClass::fn>),
#define ON_CONTROL_RANGE(code, first, last, fn)                                                              \
    ::kiv::msgmap::command(WM_COMMAND, (code), (first), (last), &::kiv::msgmap::cmdRange<&ThisClass::fn>),
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
// In a control's own table: void f(), or BOOL f() for _EX (FALSE: the parent sees it too).
#define ON_CONTROL_REFLECT(code, fn)                                                                         \
    ::kiv::msgmap::command(WM_REFLECT_BASE + WM_COMMAND, (code), 0, 0xFFFFFFFFu,                             \
                           &::kiv::msgmap::cmd<&ThisClass::fn>),
#define ON_CONTROL_REFLECT_EX(code, fn)                                                                      \
    ::kiv::msgmap::command(WM_REFLECT_BASE + WM_COMMAND, (code), 0, 0xFFFFFFFFu,                             \
                           &::kiv::msgmap::reflectEx<&ThisClass::fn>),

// ---- WM_NOTIFY -------------------------------------------------------------------------------------
// void f(NMHDR* header, LRESULT* result)    *result starts at 0 and is the message's answer
#define ON_NOTIFY(code, id, fn)                                                                              \
    ::kiv::msgmap::command(WM_NOTIFY, static_cast<UINT>(code), (id), (id),                                   \
                           &::kiv::msgmap::notify<&ThisClass::fn>),
// void f(UINT id, NMHDR* header, LRESULT* result)
#define ON_NOTIFY_RANGE(code, first, last, fn)                                                               \
    ::kiv::msgmap::command(WM_NOTIFY, static_cast<UINT>(code), (first), (last),                              \
                           &::kiv::msgmap::notifyRange<&ThisClass::fn>),
// In a control's own table: void f(NMHDR*, LRESULT*), or BOOL f(NMHDR*, LRESULT*) for _EX.
#define ON_NOTIFY_REFLECT(code, fn)                                                                          \
    ::kiv::msgmap::command(WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu,             \
                           &::kiv::msgmap::notify<&ThisClass::fn>),
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                       \
    ::kiv::msgmap::command(WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu,             \
                           &::kiv::msgmap::notifyEx<&ThisClass::fn>),

// ---- Any message -------------------------------------------------------------------------------------
// LRESULT f(WPARAM, LPARAM)
#define ON_MESSAGE(msgNumber, fn) ::kiv::msgmap::message((msgNumber), &::kiv::msgmap::msg<&ThisClass::fn>),
// LRESULT f(WPARAM, LPARAM); `variable` is a UINT holding a RegisterWindowMessage number
#define ON_REGISTERED_MESSAGE(variable, fn)                                                                  \
    ::kiv::msgmap::registered(&(variable), &::kiv::msgmap::msg<&ThisClass::fn>),

// ---- System messages (handler name fixed, default in CWnd) -------------------------------------------
// int OnCreate(LPCREATESTRUCT)                 -1 fails the creation
#define ON_WM_CREATE() ::kiv::msgmap::message(WM_CREATE, &::kiv::msgmap::create<&ThisClass::OnCreate>),
// void OnDestroy() / void OnNcDestroy() / void OnPaint() / void OnClose()
#define ON_WM_DESTROY() ::kiv::msgmap::message(WM_DESTROY, &::kiv::msgmap::v<&ThisClass::OnDestroy>),
#define ON_WM_NCDESTROY() ::kiv::msgmap::message(WM_NCDESTROY, &::kiv::msgmap::v<&ThisClass::OnNcDestroy>),
#define ON_WM_PAINT() ::kiv::msgmap::message(WM_PAINT, &::kiv::msgmap::v<&ThisClass::OnPaint>),
#define ON_WM_CLOSE() ::kiv::msgmap::message(WM_CLOSE, &::kiv::msgmap::v<&ThisClass::OnClose>),
// void OnTimer(UINT_PTR id)
#define ON_WM_TIMER() ::kiv::msgmap::message(WM_TIMER, &::kiv::msgmap::timer<&ThisClass::OnTimer>),
// void OnSysCommand(UINT id, LPARAM)           id is the SC_ code
#define ON_WM_SYSCOMMAND()                                                                                   \
    ::kiv::msgmap::message(WM_SYSCOMMAND, &::kiv::msgmap::sysCommand<&ThisClass::OnSysCommand>),
// void OnXxx(UINT flags, CPoint clientPoint)
#define ON_WM_LBUTTONDOWN()                                                                                  \
    ::kiv::msgmap::message(WM_LBUTTONDOWN, &::kiv::msgmap::mouse<&ThisClass::OnLButtonDown>),
#define ON_WM_LBUTTONUP()                                                                                    \
    ::kiv::msgmap::message(WM_LBUTTONUP, &::kiv::msgmap::mouse<&ThisClass::OnLButtonUp>),
#define ON_WM_LBUTTONDBLCLK()                                                                                \
    ::kiv::msgmap::message(WM_LBUTTONDBLCLK, &::kiv::msgmap::mouse<&ThisClass::OnLButtonDblClk>),
#define ON_WM_RBUTTONDOWN()                                                                                  \
    ::kiv::msgmap::message(WM_RBUTTONDOWN, &::kiv::msgmap::mouse<&ThisClass::OnRButtonDown>),
#define ON_WM_RBUTTONUP()                                                                                    \
    ::kiv::msgmap::message(WM_RBUTTONUP, &::kiv::msgmap::mouse<&ThisClass::OnRButtonUp>),
#define ON_WM_MOUSEMOVE()                                                                                    \
    ::kiv::msgmap::message(WM_MOUSEMOVE, &::kiv::msgmap::mouse<&ThisClass::OnMouseMove>),
// void OnNcLButtonDown(UINT hitTest, CPoint screenPoint)
#define ON_WM_NCLBUTTONDOWN()                                                                                \
    ::kiv::msgmap::message(WM_NCLBUTTONDOWN, &::kiv::msgmap::ncMouse<&ThisClass::OnNcLButtonDown>),
// BOOL OnEraseBkgnd(CDC*)                      nonzero: the background is drawn
#define ON_WM_ERASEBKGND()                                                                                   \
    ::kiv::msgmap::message(WM_ERASEBKGND, &::kiv::msgmap::eraseBkgnd<&ThisClass::OnEraseBkgnd>),
// void OnEndSession(BOOL ending) / BOOL OnQueryEndSession()
#define ON_WM_ENDSESSION()                                                                                   \
    ::kiv::msgmap::message(WM_ENDSESSION, &::kiv::msgmap::boolArg<&ThisClass::OnEndSession>),
#define ON_WM_QUERYENDSESSION()                                                                              \
    ::kiv::msgmap::message(WM_QUERYENDSESSION,                                                               \
                           &::kiv::msgmap::queryEndSession<&ThisClass::OnQueryEndSession>),
// void OnGetMinMaxInfo(MINMAXINFO*)
#define ON_WM_GETMINMAXINFO()                                                                                \
    ::kiv::msgmap::message(WM_GETMINMAXINFO, &::kiv::msgmap::minMax<&ThisClass::OnGetMinMaxInfo>),
// void OnSize(UINT type, int cx, int cy) / void OnMove(int x, int y)
#define ON_WM_SIZE() ::kiv::msgmap::message(WM_SIZE, &::kiv::msgmap::size<&ThisClass::OnSize>),
#define ON_WM_MOVE() ::kiv::msgmap::message(WM_MOVE, &::kiv::msgmap::move<&ThisClass::OnMove>),
// void OnChar(UINT ch, UINT repeat, UINT flags) / OnKeyDown / OnKeyUp (virtual-key code)
#define ON_WM_CHAR() ::kiv::msgmap::message(WM_CHAR, &::kiv::msgmap::key<&ThisClass::OnChar>),
#define ON_WM_KEYDOWN() ::kiv::msgmap::message(WM_KEYDOWN, &::kiv::msgmap::key<&ThisClass::OnKeyDown>),
#define ON_WM_KEYUP() ::kiv::msgmap::message(WM_KEYUP, &::kiv::msgmap::key<&ThisClass::OnKeyUp>),
// void OnDrawItem(int controlId, DRAWITEMSTRUCT*)
#define ON_WM_DRAWITEM()                                                                                     \
    ::kiv::msgmap::message(WM_DRAWITEM, &::kiv::msgmap::drawItem<&ThisClass::OnDrawItem>),
// void OnShowWindow(BOOL show, UINT status)
#define ON_WM_SHOWWINDOW()                                                                                   \
    ::kiv::msgmap::message(WM_SHOWWINDOW, &::kiv::msgmap::showWindow<&ThisClass::OnShowWindow>),
// void OnSetFocus(CWnd* old) / void OnKillFocus(CWnd* next)
#define ON_WM_SETFOCUS() ::kiv::msgmap::message(WM_SETFOCUS, &::kiv::msgmap::focus<&ThisClass::OnSetFocus>),
#define ON_WM_KILLFOCUS()                                                                                    \
    ::kiv::msgmap::message(WM_KILLFOCUS, &::kiv::msgmap::focus<&ThisClass::OnKillFocus>),
// void OnHScroll(UINT code, UINT pos, CWnd* control) / OnVScroll; in a control: HScroll(code, pos)
#define ON_WM_HSCROLL() ::kiv::msgmap::message(WM_HSCROLL, &::kiv::msgmap::scroll<&ThisClass::OnHScroll>),
#define ON_WM_VSCROLL() ::kiv::msgmap::message(WM_VSCROLL, &::kiv::msgmap::scroll<&ThisClass::OnVScroll>),
#define ON_WM_HSCROLL_REFLECT()                                                                              \
    ::kiv::msgmap::message(WM_REFLECT_BASE + WM_HSCROLL, &::kiv::msgmap::scrollReflect<&ThisClass::HScroll>),
#define ON_WM_VSCROLL_REFLECT()                                                                              \
    ::kiv::msgmap::message(WM_REFLECT_BASE + WM_VSCROLL, &::kiv::msgmap::scrollReflect<&ThisClass::VScroll>),
// void OnContextMenu(CWnd* window, CPoint screenPoint)
#define ON_WM_CONTEXTMENU()                                                                                  \
    ::kiv::msgmap::message(WM_CONTEXTMENU, &::kiv::msgmap::contextMenu<&ThisClass::OnContextMenu>),
// void OnActivate(UINT state, CWnd* other, BOOL minimized) / void OnEnable(BOOL)
#define ON_WM_ACTIVATE()                                                                                     \
    ::kiv::msgmap::message(WM_ACTIVATE, &::kiv::msgmap::activate<&ThisClass::OnActivate>),
#define ON_WM_ENABLE() ::kiv::msgmap::message(WM_ENABLE, &::kiv::msgmap::boolArg<&ThisClass::OnEnable>),
