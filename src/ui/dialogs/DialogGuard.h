#pragma once
// The window-procedure guard of the secondary dialogs. A failure that leaves one of their message
// handlers ends here: a toolkit exception gets the application's standard error report and is
// deleted, and every standard exception (the system's own error classes and bad_alloc included)
// is answered silently by the application's reply rule. The dialog stays open and the adapter
// session is left alone: what the failed handler had not done yet stays undone. Anything else
// passes on.

#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <exception>
#include <utility>

// The reply to the message `current` for the failure that is being handled.
LRESULT AnswerDialogFailure(std::exception_ptr failure, const MSG& current);

// Runs `windowProc` (the dialog's toolkit window procedure for the message `current`) inside the
// guard.
template <class WindowProcedure>
LRESULT CallGuarded(const MSG& current, WindowProcedure&& windowProc)
{
    try {
        return std::forward<WindowProcedure>(windowProc)();
    } catch (...) {
        return AnswerDialogFailure(std::current_exception(), current);
    }
}
