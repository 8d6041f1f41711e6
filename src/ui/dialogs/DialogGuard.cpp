/*
 * Sorts a stored failure by throwing it again: toolkit and standard exceptions become a reply,
 * while any other type leaves the function.
 */
#include "ui/dialogs/DialogGuard.h"

#include "app/Kiv2App.h"
#include "platform/Exceptions.h"
#include "platform/WinApp.h"

LRESULT AnswerDialogFailure(std::exception_ptr failure, const MSG& current)
{
    try {
        std::rethrow_exception(failure);
    } catch (CException* e) {
        const LRESULT reply = AfxGetApp()->ProcessWndProcException(e, &current);
        // Only after the report, which still uses the exception.
        e->Delete();
        return reply;
    } catch (const std::exception& e) {
        return CKiv2App::ProcessStdException(e, &current);
    }
}
