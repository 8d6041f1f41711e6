#pragma once
// CWinApp: the application object. Exactly one exists (a global object of a class derived from
// CWinApp); its constructor registers it, AfxGetApp() returns it.
//
// AfxWinMain runs it: toolkit start (QApplication), InitApplication, InitInstance, and then
// either Run (the event loop) when InitInstance returned TRUE, or, when it returned FALSE,
// destroying a main window that is still there and ExitInstance, whose value is the exit code;
// finally the toolkit ends. Exceptions are not caught: a program that needs a top-level policy
// wraps the call (or composes AfxWinInit, the virtuals and AfxWinTerm itself).
//
// String members are owned by the object and allocated with malloc (strdup); to replace one,
// free() the old value and assign a strdup'ed new one. The destructor frees them.

#include "platform/CmdTarget.h"
#include "platform/MessageQueue.h"

#include <memory>
#include <string>

class CWnd;
class CException;
class AppProfile;

class CWinApp : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // `appName` null: the executable's file name (without folder and extension).
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    const char* m_pszAppName = nullptr;      // the caption of message boxes
    const char* m_pszExeName = nullptr;      // the executable's file name without extension
    const char* m_pszHelpFilePath = nullptr; // default: the executable's path with ".HLP" as extension
    const char* m_pszRegistryKey = nullptr;  // set by SetRegistryKey
    const char* m_pszProfileName = nullptr;  // the settings profile name (the app name by default)
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    const char* m_lpCmdLine = nullptr; // the arguments after the program name, joined by blanks
    int m_argc = 0;
    char** m_argv = nullptr;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The event loop; returns the exit code of PostQuitMessage (or of the loop's end).
    virtual int Run();

    // The standard error report for a toolkit exception caught in a window procedure while
    // `msg` was handled; returns the answer for that message:
    //   WM_CREATE: -1 (creation fails), no report;
    //   WM_PAINT: the client area is validated, 0, no report;
    //   WM_COMMAND: 1, and a report whose fallback text is "Command failed." when the command did
    //     not come from a control (lParam 0), "Internal application error." otherwise;
    //   any other message: 0, and a report with the fallback "Internal application error.".
    // The report shows the exception's own description when it has one, the fallback otherwise:
    // CMemoryException with the exclamation icon, system-modal; CUserException shows nothing;
    // every other exception the stop icon. The exception is not deleted here.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* msg);

    // Sets m_pszRegistryKey and takes the application name as the profile name, so that the
    // profile functions work under HKEY_CURRENT_USER\Software\<key>\<app name>.
    void SetRegistryKey(const char* registryKey);
    // The key is string `id` of the current resource module (nothing happens when it is missing).
    void SetRegistryKey(UINT id);

    // Per-user profile values; the section "" stands for the application key itself.
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    // On success *data is a new[] array of *bytes bytes that the caller delete[]s; on failure
    // *data is null and *bytes 0.
    BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes);
    BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);
    std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);

    // The three-dimensional control look is the only look here; kept for code that asks for it.
    BOOL Enable3dControlsStatic() { return TRUE; }

protected:
    // The profile store behind the profile functions, configured from the registry key and
    // profile name as they are at the time of the call.
    AppProfile& profile();

private:
    std::unique_ptr<AppProfile> m_profile;
};

CWinApp* AfxGetApp();
// The application object's main window (m_pMainWnd), or null.
CWnd* AfxGetMainWnd();

// Starts the toolkit for this process (QApplication on the calling thread, which becomes the
// user-interface thread) and fills the application object's module name, help path and command
// line. FALSE when the toolkit cannot start. Calling it again does nothing and returns TRUE.
BOOL AfxWinInit(int argc, char** argv);
// Ends the toolkit started by AfxWinInit.
void AfxWinTerm();
int AfxWinMain(int argc, char** argv);

// The standard report of CWinApp::ProcessWndProcException, for callers without an application
// object (it is what the toolkit's guard uses when there is none).
LRESULT AfxStandardWndProcExceptionReply(CException* e, const MSG* msg);

// Session end: when the desktop session ends, the main window receives WM_QUERYENDSESSION and then
// WM_ENDSESSION (wParam TRUE when the session really ends). Tests and tools may trigger the same
// sequence with this function; it returns FALSE when the main window refused to end.
BOOL AfxSimulateEndSession();
