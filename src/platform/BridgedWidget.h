#pragma once
// Widgets whose Qt events become window messages. Private to src/platform.
//
// Bridged<QtWidget> is the Qt widget of a window: its event() translates the Qt events that have a
// Win32 counterpart (paint, mouse, keys, focus, show, move, size, close, minimise, activation,
// context menu) into WM_ messages for the window's procedure. The Qt handling of the event is the
// default window procedure's part: it runs only when the message reaches DefWindowProc, so a
// window procedure that handles a message without passing it on keeps Qt from doing its part.

#include <QEvent>
#include <QWidget>

bool bridgeEvent(QWidget* widget, QEvent* event, bool (*qtDefault)(void*, QEvent*), void* context);

template <class Base>
class Bridged : public Base
{
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override { return bridgeEvent(this, e, &Bridged::callBase, this); }

private:
    static bool callBase(void* self, QEvent* e) { return static_cast<Bridged*>(self)->Base::event(e); }
};
