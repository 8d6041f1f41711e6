/*
 * Gives messages their default treatment when no handler has dealt with them. Size grip handling
 * comes first, then the Qt default of the event being delivered, if the message belongs to one.
 * What remains is answered from the window's record, which holds its text, style and parent.
 * Several cases send further messages or call window functions, so handlers can run again, and the
 * window can be destroyed, before this function returns.
 */
#include "Dispatch.h"
#include "GdiPaint.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies `text` into a WM_GETTEXT buffer of `size` bytes, never splitting a UTF-8 character.
LRESULT copyText(const std::string& text, WPARAM size, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    // One byte is kept back for the terminating NUL.
    std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    // Steps back while the first byte left out continues a character. For "aé" (3 bytes) and a
    // size of 3, n starts at 2, the byte there belongs to "é", and only "a" is copied.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace

LRESULT copyWindowText(const std::string& text, WPARAM size, LPARAM buffer)
{
    return copyText(text, size, buffer);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing to do for a notification that no handler took, whatever the window.
    if (message == WM_NOTIFY)
        return 0;
    // A resizable window's size grip is the platform's to drag, whoever drew it.
    if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE) {
        // The casts to short keep the sign: a low word of 0xFFFF means x = -1, not 65535.
        const POINT point{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                          static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
        if (message == WM_LBUTTONDOWN && (wParam & MK_LBUTTON) && beginGripResize(hwnd, point))
            return 0;
        if (message == WM_MOUSEMOVE)
            trackGripCursor(hwnd, point);
    }
    if (EventFrame* frame = matchingEventFrame(hwnd, message)) {
        // Recorded even when the default does not run here, so that the code delivering the event
        // can see it was asked for.
        frame->defaultRequested = true;
        if (frame->qtDefault) {
            if (!frame->deferDefault)
                runQtDefault(*frame);
            // For WM_ERASEBKGND, 1 says the background has been dealt with.
            return message == WM_ERASEBKGND ? 1 : 0;
        }
    }

    std::shared_ptr<WindowRecord> rec = findWindow(hwnd);
    if (!rec)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Null text is stored as an empty string.
        rec->text = text ? text : "";
        if (rec->widget && rec->widget->isWindow())
            rec->widget->setWindowTitle(QString::fromStdString(rec->text));
        // A caption names the control, and a label the one after it.
        if ((rec->style.load() & WS_CHILD) && rec->parent.load())
            refreshAccessibleNames(rec->parent.load());
        return TRUE;
    }
    case WM_GETTEXT:
        return copyText(rec->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(rec->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF012 is treated as 0xF010, SC_MOVE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_MOVE:
            beginCaptionMove(hwnd);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION)
            beginCaptionMove(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETICON:
    case WM_GETICON:
        return windowIconMessage(hwnd, message, wParam, lParam);
    case WM_PAINT:
        // Marks the window as painted; otherwise it would still count as needing a repaint.
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_CONTEXTMENU:
    case WM_HELP:
        // Passes the message to the parent, which may pass it on in turn, until a handler answers
        // or a window that is not a child is reached.
        if ((rec->style.load() & WS_CHILD) && rec->parent.load())
            return SendMessage(rec->parent.load(), message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1; // MA_ACTIVATE
    default:
        return 0;
    }
}
