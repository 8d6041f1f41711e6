// The process entry: the allocation-failure handler and the top-level policy around the
// application object. Whatever escapes the application ends the run with exit code 127; the
// texts of the system's errors are descriptions, never shown to the user, so every fatal exit
// says what ended it in one line on standard error.

#include "app/FatalExit.h"
#include "app/Kiv2App.h"
#include "app/NewHandlerScope.h"
#include "platform/Exceptions.h"
#include "platform/Wnd.h"

#include <exception>

namespace {

constexpr int kExitStartFailed = -1;
constexpr int kExitUncaughtException = 127;

CKiv2App theApp;

int runApplication(int argc, char** argv)
{
    if (!AfxWinInit(argc, argv) || !theApp.InitApplication()) {
        ReportFatalExit("the window toolkit did not start", kExitStartFailed);
        return kExitStartFailed;
    }
    if (theApp.InitInstance()) {
        return theApp.Run();
    }
    if (theApp.m_pMainWnd != nullptr) {
        theApp.m_pMainWnd->DestroyWindow();
    }
    return theApp.ExitInstance();
}

} // namespace

int main(int argc, char** argv)
{
    // The C library's malloc cannot be made to call the handler here; every allocation of the
    // program's own goes through operator new.
    const CNewHandlerScope newHandler;
    int exitCode = kExitUncaughtException;
    try {
        exitCode = runApplication(argc, argv);
    } catch (CException* e) {
        ReportFatalExit(*e, exitCode);
        e->Delete();
    } catch (const std::exception& e) {
        ReportFatalExit(e, exitCode);
    }
    AfxWinTerm();
    return exitCode;
}
