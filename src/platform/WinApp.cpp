/*
 * Starts, runs and shuts down a Win32-style program on top of Qt, and keeps the pointer to its
 * application object. AfxWinMain sets the order: AfxWinInit builds the QApplication and fills the
 * object's strings, InitApplication and InitInstance follow, Run enters the event loop, and
 * AfxWinTerm cleans up on the way out. The CWinApp constructor stores the object in g_app, so it
 * has to exist before AfxWinMain looks it up. Settings calls go through profile(), which refreshes
 * the key and name first. A session commit request reaches the main window as messages, and a
 * refusal there cancels it.
 */
#include "platform/WinApp.h"

#include "Dispatch.h"
#include "FontWarmUp.h"
#include "SessionSignals.h"
#include "WindowRecord.h"
#include "platform/AppProfile.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QSessionManager>
#include <clocale>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

CWinApp* g_app = nullptr;
// Set when AfxWinInit builds the QApplication itself. AfxWinTerm deletes that one and leaves an
// application created elsewhere alone.
QApplication* g_ownApplication = nullptr;
int g_argc = 0;
std::vector<std::string> g_args;
// The entries point into the strings of g_args, so g_args must not change while the QApplication
// lives.
std::vector<char*> g_argv;
int g_exitCode = 0;
// While the toolkit runs, SIGTERM ends the session for the program (SessionSignals.h).
std::unique_ptr<TerminationAsSessionEnd> g_termination;

// The member must be null or hold malloc memory, since free pairs with strdup. The value arrives
// as a std::string, so text taken from the member itself is copied before the free.
void replaceString(const char*& member, const std::string& value)
{
    std::free(const_cast<char*>(member));
    member = strdup(value.c_str());
}

// "/path/kiv" -> "kiv"; "/path/kiv.bin" -> "kiv".
std::string exeStem(const std::string& path)
{
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
    // string.
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The module path with its extension replaced by ".HLP" (added when it has none).
std::string helpPathFor(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "/opt/v1.2/kiv" becomes
    // "/opt/v1.2/kiv.HLP" and is not cut at "v1".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".HLP";
    return path.substr(0, dot) + ".HLP";
}

void onCommitData(QSessionManager& manager)
{
    if (!AfxSimulateEndSession())
        manager.cancel();
}

} // namespace

CWinApp::CWinApp(const char* appName)
{
    g_app = this;
    if (appName)
        m_pszAppName = strdup(appName);
}

CWinApp::~CWinApp()
{
    // These strings are released with free, so code that sets one must give it malloc memory or
    // null.
    for (const char** s : {&m_pszAppName, &m_pszExeName, &m_pszHelpFilePath, &m_pszRegistryKey,
                           &m_pszProfileName, &m_lpCmdLine}) {
        std::free(const_cast<char*>(*s));
        *s = nullptr;
    }
    // A later CWinApp may have taken over the pointer; destroying an earlier one must not clear
    // it.
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_app;
}
CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}
BOOL CWinApp::InitInstance()
{
    return TRUE;
}
int CWinApp::ExitInstance()
{
    return g_exitCode;
}

// Takes the exit code from a quit request that is already there, without entering the loop, or
// else from the Qt loop. The code goes into g_exitCode first because the default ExitInstance
// returns it from there.
int CWinApp::Run()
{
    if (!QCoreApplication::instance())
        return ExitInstance();
    int exitCode = 0;
    if (!quitRequested(&exitCode)) {
        // Registers the main loop with a way to end it; the token has to be popped once exec
        // returns.
        int token = pushModalLoop([](int code) { QCoreApplication::exit(code); });
        exitCode = QCoreApplication::exec();
        popModalLoop(token);
    }
    g_exitCode = exitCode;
    // An exception held back during the loop leaves Run here, once Qt's frames are off the stack.
    // ExitInstance is then not called.
    rethrowPendingException();
    return ExitInstance();
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* msg)
{
    return AfxStandardWndProcExceptionReply(e, msg);
}

LRESULT AfxStandardWndProcExceptionReply(CException* e, const MSG* msg)
{
    UINT message = msg ? msg->message : 0;
    // -1 is the WM_CREATE answer that makes createWindowInternal destroy the window and return
    // null.
    if (message == WM_CREATE)
        return -1;
    if (message == WM_PAINT) {
        // Clears the pending update area, which the failed paint handler may have left set.
        ValidateRect(msg->hwnd, nullptr);
        return 0;
    }
    LRESULT reply = 0;
    std::string fallback = "Internal application error.";
    if (message == WM_COMMAND) {
        reply = 1;
        // A zero lParam means the command came from a menu or accelerator; notifyParent passes the
        // control's handle there.
        if (msg->lParam == 0)
            fallback = "Command failed.";
    }
    // A CUserException ends the operation without a message; other exceptions are reported below.
    if (!e || e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return reply;
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, fallback);
    else
        e->ReportError(MB_ICONSTOP, fallback);
    return reply;
}

// Copies the application name as it is at this moment into the profile name; a later change of
// m_pszAppName does not carry over.
void CWinApp::SetRegistryKey(const char* registryKey)
{
    replaceString(m_pszRegistryKey, registryKey ? registryKey : "");
    replaceString(m_pszProfileName, m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT id)
{
    if (std::optional<std::string> key = LoadStringText(AfxGetResourceHandle(), id))
        SetRegistryKey(key->c_str());
}

// Creates the profile on first use and sets key and name on each call, so a change to the members
// takes effect at the next access. Without a profile name the application name is used.
AppProfile& CWinApp::profile()
{
    if (!m_profile)
        m_profile = std::make_unique<AppProfile>();
    m_profile->setRegistryKey(m_pszRegistryKey ? m_pszRegistryKey : "");
    m_profile->setProfileName(m_pszProfileName ? m_pszProfileName : (m_pszAppName ? m_pszAppName : ""));
    return *m_profile;
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    return profile().getInt(section ? section : "", entry ? entry : "", defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    return profile().writeInt(section ? section : "", entry ? entry : "", value) ? TRUE : FALSE;
}

// On success the caller owns the buffer and frees it with delete[]. An empty value still yields a
// one-byte buffer with a count of 0, so a non-null pointer goes with TRUE.
BOOL CWinApp::GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes)
{
    if (!data || !bytes)
        return FALSE;
    *data = nullptr;
    *bytes = 0;
    std::optional<std::vector<BYTE>> value = profile().getBinary(section ? section : "", entry ? entry : "");
    if (!value)
        return FALSE;
    *data = new BYTE[value->empty() ? 1 : value->size()];
    if (!value->empty())
        std::memcpy(*data, value->data(), value->size());
    *bytes = static_cast<UINT>(value->size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes)
{
    return profile().writeBinary(section ? section : "", entry ? entry : "", data, bytes) ? TRUE : FALSE;
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    return profile().getString(section ? section : "", entry ? entry : "", defaultValue ? defaultValue : "");
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    // A null value deletes the entry instead of writing one.
    if (!value)
        return profile().deleteEntry(section ? section : "", entry ? entry : "") ? TRUE : FALSE;
    return profile().writeString(section ? section : "", entry ? entry : "", value) ? TRUE : FALSE;
}

BOOL AfxWinInit(int argc, char** argv)
{
    if (!QCoreApplication::instance()) {
        // One heap for every thread. The adapter library's threads build the scan results that
        // this thread keeps and frees; with a heap per thread, what one thread frees stays with
        // its heap and cannot serve the other's next allocations, and a big scan would take its
        // memory twice over.
        mallopt(M_ARENA_MAX, 1);
        // QApplication keeps referring to argc and argv: they live here for the whole run.
        g_args.assign(argv, argv + (argc > 0 ? argc : 0));
        if (g_args.empty())
            g_args.push_back("kiv");
        g_argv.clear();
        for (std::string& a : g_args)
            g_argv.push_back(a.data());
        g_argv.push_back(nullptr);
        g_argc = static_cast<int>(g_args.size());
        {
            // The font configuration is read while the application object connects to the
            // display and loads its plugins; the first text measured needs it.
            const FontWarmUp fonts;
            g_ownApplication = new QApplication(g_argc, g_argv.data());
        }
        // Closing the last window must not end the loop by itself; the program ends it with a quit
        // request.
        g_ownApplication->setQuitOnLastWindowClosed(false);
        // Qt sets the C library's locale from the environment; numbers that the program formats
        // with printf keep the decimal point that the Win32 runtime's "C" locale gives them.
        std::setlocale(LC_NUMERIC, "C");
        QObject::connect(g_ownApplication, &QGuiApplication::commitDataRequest, g_ownApplication,
                         &onCommitData);
        g_termination = std::make_unique<TerminationAsSessionEnd>();
    } else if (!isGuiThread()) {
        return FALSE;
    }
    CWinApp* app = AfxGetApp();
    if (!app)
        return TRUE;
    std::string exe = GetModuleFileNameText(nullptr);
    app->m_argc = argc;
    app->m_argv = argv;
    // Arguments after the program name, joined by single spaces without quotes: kiv, "a b", c
    // gives "a b c". Use m_argv where the boundaries matter.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    replaceString(app->m_lpCmdLine, commandLine);
    // The executable name has to be set before the next step, which falls back on it for the
    // application name.
    replaceString(app->m_pszExeName, exeStem(exe));
    if (!app->m_pszAppName)
        replaceString(app->m_pszAppName, app->m_pszExeName);
    if (!app->m_pszHelpFilePath)
        replaceString(app->m_pszHelpFilePath, helpPathFor(exe));
    app->m_hInstance = AfxGetInstanceHandle();
    return TRUE;
}

void AfxWinTerm()
{
    clearQuitRequest(); // the run that asked to quit is over
    if (!g_ownApplication)
        return;
    // Windows still open now belong to nobody: destroy them while their widgets can still go.
    for (const auto& rec : windowTable().snapshot()) {
        // An earlier pass may have destroyed this window along with its owner, so the snapshot
        // entry is checked again with IsWindow.
        if (rec->thread == std::this_thread::get_id() && !rec->isDesktop && !(rec->style.load() & WS_CHILD) &&
            IsWindow(rec->hwnd)) {
            // AfxWinTerm runs from the destructor in AfxWinMain, where an escaping exception would
            // terminate the process.
            try {
                DestroyWindow(rec->hwnd);
            } catch (...) {
            }
        }
    }
    // Widgets queued with deleteLater must go while the application object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_termination.reset();
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

int AfxWinMain(int argc, char** argv)
{
    // Runs AfxWinTerm on each return below, after the return value has been computed, so
    // ExitInstance still sees the toolkit alive.
    struct Term
    {
        ~Term() { AfxWinTerm(); }
    } term;
    CWinApp* app = AfxGetApp();
    if (!AfxWinInit(argc, argv) || !app || !app->InitApplication())
        return -1;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

// Asks the main window whether the session may end, then tells it the outcome. Without a live main
// window nobody can object and the answer is TRUE; FALSE makes onCommitData cancel the logoff.
BOOL AfxSimulateEndSession()
{
    CWnd* main = AfxGetMainWnd();
    HWND hwnd = main ? main->m_hWnd : nullptr;
    if (!hwnd || !IsWindow(hwnd))
        return TRUE;
    if (!SendMessage(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) {
        SendMessage(hwnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        return FALSE;
    }
    SendMessage(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    return TRUE;
}
