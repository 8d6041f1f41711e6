/*
 * Carries the application from start to end: InitInstance runs the start-up steps and the modal
 * dialog, and the destructor releases the mutex and the library that those steps stored. The order
 * of the steps matters. The mutex name is read from the application module before the resource
 * library is loaded, while the settings strings and the dialog template come from that library and
 * must follow it. Failures in the steps are thrown, not returned.
 */
#include "app/Kiv2App.h"

#include "adapter/NotifyMessages.h"
#include "app/KivError.h"
#include "app/Win32Error.h"
#include "platform/ControlEndpoint.h"
#include "platform/HtmlHelp.h"
#include "platform/LastError.h"
#include "platform/Messages.h"
#include "platform/Modules.h"
#include "platform/Mutex.h"
#include "platform/Resources.h"
#include "platform/ShellIcon.h"
#include "platform/Wnd.h"
#include "ui/main/KivDlg.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

constexpr UINT kRegistryKeyString = 1000;
constexpr UINT kApplicationNameString = 1001;
constexpr UINT kInstanceMutexString = 3074;
constexpr UINT kMainDialogTemplateString = 7000;

// Message numbers for kiv_error, not ids for LoadStringText like the ones above.
constexpr UINT kResourceLibraryMissing = 2000;
constexpr UINT kHelpFileMissing = 2006;
constexpr UINT kHelpViewerFailed = 2007;

// As a C-style conversion reads a number: leading blanks, a sign, the digits that follow; text
// without digits is 0.
int leadingNumber(const std::string& text)
{
    // Where long is wider than int, a plain cast would wrap: 4294967426 would turn into 130.
    // Clamping gives INT_MAX instead.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool isExistingFile(const char* path)
{
    // The error_code overload makes an unreadable or missing path answer false instead of
    // throwing; null has to be tested before a path is built from it.
    std::error_code error;
    return path != nullptr && std::filesystem::is_regular_file(path, error);
}

} // namespace

IMPLEMENT_DYNAMIC(CKiv2App, CWinApp)

BEGIN_MESSAGE_MAP(CKiv2App, CWinApp)
ON_COMMAND(ID_HELP, OnAppHelp)
END_MESSAGE_MAP()

CKiv2App::CKiv2App() = default;

CKiv2App::~CKiv2App()
{
    if (m_hResourceLibrary != nullptr) {
        // The current resource handle must stop pointing at the library before it is unloaded, or
        // later lookups would go to a module that is gone.
        if (AfxGetResourceHandle() == m_hResourceLibrary) {
            AfxSetResourceHandle(AfxGetInstanceHandle());
        }
        FreeLibrary(m_hResourceLibrary);
    }
    if (m_hInstanceMutex != nullptr) {
        CloseHandle(m_hInstanceMutex);
    }
}

BOOL CKiv2App::InitInstance()
{
    if (!CWinApp::InitInstance()) {
        return FALSE;
    }
    // Another instance runs: this one ends at once, without a word and without disturbing it.
    // Without a tray, though, the running one has no icon by which its hidden window could be
    // found again: this start is the user's way back to it and shows it, as `kivctl show` does.
    if (!CheckSingleInstance()) {
        if (!IsTrayHostPresent()) {
            PostToControlEndpoint(WM_NFY_SHOW);
        }
        return FALSE;
    }
    LoadResourceLibrary(kResourceLibraryName);
    Enable3dControlsStatic();
    ApplySettingsLocation();
    ApplyHelpPath();

    CKivDlg dialog(static_cast<UINT>(MainDialogTemplate()));
    m_pMainWnd = &dialog;
    dialog.DoModal();
    dialog.DestroyWindow();
    // The dialog is a local object, and the process entry calls DestroyWindow on a non-null
    // m_pMainWnd after InitInstance answers FALSE. Clearing the pointer keeps it from reaching a
    // dialog that no longer exists.
    m_pMainWnd = nullptr;
    return FALSE;
}

int CKiv2App::ExitInstance()
{
    CWinApp::ExitInstance();
    // The toolkit's own exit code is dropped on purpose of the fixed result 0.
    return 0;
}

LRESULT CKiv2App::ProcessWndProcException(CException* e, const MSG* msg)
{
    return CWinApp::ProcessWndProcException(e, msg);
}

LRESULT CKiv2App::ProcessStdException(const std::exception&, const MSG* msg)
{
    switch (msg->message) {
    case WM_CREATE:
        return -1;
    case WM_PAINT:
        ValidateRect(msg->hwnd, nullptr);
        return 0;
    case WM_COMMAND:
        return 1;
    default:
        return 0;
    }
}

void CKiv2App::OnAppHelp()
{
    if (!isExistingFile(m_pszHelpFilePath)) {
        throw kiv_error(kHelpFileMissing, m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : "");
    }
    CWnd* owner = AfxGetMainWnd();
    if (HtmlHelp(owner != nullptr ? owner->GetSafeHwnd() : nullptr, m_pszHelpFilePath, HH_DISPLAY_TOPIC, 0) ==
        nullptr) {
        throw kiv_error(kHelpViewerFailed);
    }
}

bool CKiv2App::CheckSingleInstance()
{
    // The resource library is not loaded yet: the name is the application module's own.
    const auto name = LoadStringText(AfxGetInstanceHandle(), kInstanceMutexString);
    if (!name) {
        // With -1 the constructor only records the last error and returns, so the throw has to be
        // written out here.
        throw vekutils::win32_error(-1);
    }
    // FALSE asks for no ownership: what counts is that the name exists, not who has locked the
    // mutex.
    HANDLE mutex = CreateMutex(nullptr, FALSE, name->c_str());
    if (mutex == nullptr || mutex == INVALID_HANDLE_VALUE) {
        throw vekutils::win32_error(-1);
    }
    // Read this before any other system call, since CloseHandle below may overwrite the last
    // error. A handle is returned even when the mutex already existed, so it is stored in both
    // cases.
    const bool alreadyExists = GetLastError() == ERROR_ALREADY_EXISTS;
    if (m_hInstanceMutex != nullptr) {
        CloseHandle(m_hInstanceMutex);
    }
    m_hInstanceMutex = mutex;
    return !alreadyExists;
}

void CKiv2App::LoadResourceLibrary(const char* fileName)
{
    // The new library is loaded before the old one is freed, so a failed load leaves the old one
    // in use.
    HMODULE library = LoadLibrary(fileName);
    if (library == nullptr) {
        throw kiv_error(kResourceLibraryMissing, fileName);
    }
    if (m_hResourceLibrary != nullptr && FreeLibrary(m_hResourceLibrary) == FALSE) {
        // Captures the last error before the next FreeLibrary can change it; the new library is
        // then released because no member holds it yet.
        const vekutils::win32_error failure(-1);
        FreeLibrary(library);
        throw failure;
    }
    m_hResourceLibrary = library;
    AfxSetResourceHandle(library);
    // A missing string leaves the template number as it was. A text without digits sets it to 0,
    // which MainDialogTemplate turns into 130.
    if (const auto templateText = LoadStringText(library, kMainDialogTemplateString)) {
        m_nMainDialogTemplate = leadingNumber(*templateText);
    }
}

void CKiv2App::ApplySettingsLocation()
{
    // The name has to be set before SetRegistryKey: when string 1000 is missing, the name just
    // stored here also serves as the settings key.
    if (const auto appName = LoadStringText(AfxGetResourceHandle(), kApplicationNameString)) {
        replaceString(m_pszAppName, *appName);
    }
    const auto registryKey = LoadStringText(AfxGetResourceHandle(), kRegistryKeyString);
    SetRegistryKey(registryKey ? registryKey->c_str() : m_pszAppName);
}

void CKiv2App::ApplyHelpPath()
{
    // The new path is complete in a string of its own before replaceString frees the old one it
    // was made from.
    replaceString(m_pszHelpFilePath,
                  HelpPathFromDefault(m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : ""));
}

std::string CKiv2App::HelpPathFromDefault(const std::string& defaultPath)
{
    static constexpr std::string_view kOld = ".HLP";
    static constexpr std::string_view kNew = ".chm";
    std::string path = defaultPath;
    // Every match is replaced, also one in a folder name: "a.HLP/b.HLP" becomes "a.chm/b.chm". The
    // search resumes behind the inserted text.
    for (std::size_t at = path.find(kOld); at != std::string::npos; at = path.find(kOld, at + kNew.size())) {
        path.replace(at, kOld.size(), kNew);
    }
    return path;
}

int CKiv2App::MainDialogTemplate() const
{
    return m_nMainDialogTemplate != 0 ? m_nMainDialogTemplate : kDefaultMainDialogTemplate;
}

void CKiv2App::replaceString(const char*& member, const std::string& value)
{
    // Uses malloc and free to match the way the toolkit allocates these members. The copy is made
    // first, so that a failed allocation leaves the member unchanged.
    auto* copy = static_cast<char*>(std::malloc(value.size() + 1));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(copy, value.c_str(), value.size() + 1);
    std::free(const_cast<char*>(member));
    member = copy;
}
