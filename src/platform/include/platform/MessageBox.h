#pragma once
// Message boxes. The caption defaults to the application name (CWinApp::m_pszAppName). A box is
// modal: it runs its own event loop, in which the thread's other windows keep getting their
// messages, and returns the ID of the button that closed it (IDOK, IDCANCEL, IDYES, IDNO, ...).
//
// Tests never see a box: MessageBoxSeam::enable() makes every box answer at once, from the answers
// queued with answerNext() or else with its default button, and records what it would have shown.
// The seam is defined in the test-support library (kiv_platform_testing), which the program does
// not link.

#include "platform/Window.h"

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_MODEMASK = 0x00003000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// `caption` null: the application name. `owner` may be null.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Owned by the active window of the program (the running modal dialog or the main window).
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
// The text is string `promptId` of the current resource module (CResourceException when missing).
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

struct MessageBoxCall
{
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

class MessageBoxSeam
{
public:
    // From now on boxes are answered without showing anything, until disable().
    static void enable();
    static void disable();
    static bool isEnabled();
    // The answer of the next box (queued: several calls answer several boxes in order).
    static void answerNext(int answer);
    // Every box since enable() or the last takeCalls(), in order; clears the record.
    static std::vector<MessageBoxCall> takeCalls();
    // How many boxes were answered since the last takeCalls().
    static std::size_t callCount();
};
