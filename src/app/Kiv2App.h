#pragma once
// CKiv2App: the application object. It makes sure that only one instance runs, loads the
// resource library that holds the user interface, sets the settings location and the help file,
// and runs the main dialog modally. When that dialog ends, the application ends: InitInstance
// always answers FALSE, so that no message loop of the application's own follows.
//
// One instance exists for the whole process (the process entry defines it). Everything here runs
// on the user-interface thread.

#include "platform/WinApp.h"

#include <exception>
#include <string>

class CKiv2App : public CWinApp
{
    DECLARE_DYNAMIC(CKiv2App)
public:
    // The resource library, loaded by plain name in the user's language: the satellite in the
    // language's folder beside the executable ("de/kivres.so"), else the neutral (English) one
    // from the executable's folder first, then the system's library search order.
    static constexpr const char* kResourceLibraryName = "kivres.so";
    // The main dialog's template when the resource library names none.
    static constexpr int kDefaultMainDialogTemplate = 130;

    CKiv2App();
    // Frees the resource library and closes the instance mutex; failures are ignored, since
    // there is nobody left to tell.
    ~CKiv2App() override;

    // The single-instance check, the resource library, the settings location, the help path,
    // then the main dialog, run modally. Always FALSE. Another instance running ends it at once,
    // silently. Failures raise: win32_error (no mutex name, no mutex), kiv_error 2000 (no
    // resource library), and whatever escapes the main dialog.
    BOOL InitInstance() override;
    // The toolkit's own clean-up; the exit code is always 0.
    int ExitInstance() override;
    // The toolkit's standard error report for a toolkit exception caught in a window procedure.
    LRESULT ProcessWndProcException(CException* e, const MSG* msg) override;

    // The answer of a window procedure that caught a standard exception while handling `msg`.
    // Nothing is shown; the system's own error texts are descriptions, not messages:
    //   WM_CREATE: -1 (the window is not created);
    //   WM_PAINT: the whole client area is validated, so that the paint is not repeated; 0;
    //   WM_COMMAND: 1 (the command counts as handled);
    //   any other message: 0.
    static LRESULT ProcessStdException(const std::exception& e, const MSG* msg);

    // ID_HELP: shows the help file in the HTML Help viewer, owned by the main window. Raises
    // kiv_error 2006 when the help path names no existing file, kiv_error 2007 when the viewer
    // does not open; both end the application.
    void OnAppHelp();

    // ---- The steps of InitInstance, public so that each can be exercised on its own ----------

    // FALSE when another instance holds the instance mutex. The mutex name is string 3074 of the
    // application module; without it, or when the mutex cannot be created, raises win32_error
    // with the last error. The handle stays open in both cases until the object is destroyed.
    bool CheckSingleInstance();

    // Loads the resource library `fileName`, in the user's language where a satellite of it
    // exists (platform/Languages.h), and makes it the module that every later lookup goes
    // to first. Raises kiv_error 2000 with the file name when it does not load, win32_error when
    // a resource library held before cannot be freed. Its string 7000, read as a decimal number
    // as strtol reads it, overrides the main dialog's template.
    void LoadResourceLibrary(const char* fileName);

    // Takes the application name from string 1001 and the settings key from string 1000 of the
    // resource library, so that the settings live under HKEY_CURRENT_USER\Software\(1000)\(1001)
    // and message boxes are captioned with the application name. A missing string leaves the
    // executable's name in its place.
    void ApplySettingsLocation();

    // Replaces every ".HLP" (exactly in that case) in the toolkit's help path by ".chm".
    void ApplyHelpPath();
    static std::string HelpPathFromDefault(const std::string& defaultPath);

    // The template identifier that the main dialog is built from: 130 unless the resource
    // library named another one.
    int MainDialogTemplate() const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Replaces one of the toolkit's malloc'ed string members.
    static void replaceString(const char*& member, const std::string& value);

    HANDLE m_hInstanceMutex = nullptr;
    HMODULE m_hResourceLibrary = nullptr;
    int m_nMainDialogTemplate = 0; // 0: the default
};
