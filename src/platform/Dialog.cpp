/*
 * Runs a dialog from its template to its result. The template comes from a resource name or from a
 * copy kept in the object; createFromTemplate hands it to CreateDialogFromTemplate, which binds
 * the new window to this object before the controls exist. DoModalWithFlags disables the owner,
 * runs a nested Qt event loop until the dialog is ended, then enables the owner, destroys the
 * window and passes on any exception it held back. Create and CreateIndirect stop after creation
 * and leave the window open. OnInitDialog, OnOK and OnCancel move the data and choose the result.
 */
#include "platform/Dialog.h"

#include "Dispatch.h"
#include "WindowInternals.h"
#include "WindowRecord.h"
#include "platform/Controls.h"
#include "platform/DataExchange.h"
#include "platform/Exceptions.h"
#include "platform/LastError.h"
#include "platform/WinApp.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <exception>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDTemplate(templateId),
      m_pParentWnd(parent)
{}

CDialog::CDialog(const char* templateName, CWnd* parent) : m_pParentWnd(parent)
{
    // A resource number travels inside the pointer value and must not be read as a string. A real
    // name is copied, so that m_lpszTemplateName stays valid after the caller's buffer is gone.
    if (IS_INTRESOURCE(templateName)) {
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName));
        m_lpszTemplateName = templateName;
    } else {
        m_templateName = templateName;
        m_lpszTemplateName = m_templateName.c_str();
    }
}

CDialog::~CDialog() = default;

BOOL CDialog::InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    // The template is copied and the pointer aims at the copy, so the caller may drop its own
    // before DoModal. A null parent leaves the one given to the constructor in place.
    m_indirectTemplate = dialogTemplate;
    m_lpDialogTemplate = &m_indirectTemplate;
    if (parent)
        m_pParentWnd = parent;
    return TRUE;
}

namespace {

std::optional<DialogTemplate> findTemplate(const DialogTemplate* indirect, const char* name)
{
    // A template held in memory wins over a resource name, so whoever switches to a name must
    // clear the pointer first, as both Create overloads do.
    if (indirect)
        return *indirect;
    if (!name)
        return std::nullopt;
    return LoadDialogTemplate(AfxGetResourceHandle(), ResourceName(name));
}

// The window that owns a dialog: the parent's top-level window, or else the main window.
HWND ownerFor(CWnd* parent, const CWnd* self)
{
    HWND h = parent ? parent->m_hWnd : nullptr;
    if (!h) {
        CWnd* main = AfxGetMainWnd();
        if (main && main != self)
            h = main->m_hWnd;
    }
    // A child window cannot own a dialog: the walk goes up until it meets a window without
    // WS_CHILD, or runs out of parents and yields null.
    while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
        h = GetParent(h);
    return h;
}

// CreateDialogFromTemplate calls this before it makes the controls and sends WM_INITDIALOG, so
// those messages already reach the CDialog's own handlers.
void attachDialog(HWND hwnd, void* self)
{
    static_cast<CDialog*>(self)->SubclassWindow(hwnd);
}

} // namespace

bool CDialog::createFromTemplate(CWnd* parent, bool modal)
{
    std::optional<DialogTemplate> t = findTemplate(m_lpDialogTemplate, m_lpszTemplateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    m_templateStyle = t->style;
    HWND owner = ownerFor(parent, this);
    HWND hwnd = CreateDialogFromTemplate(*t, owner, 0, &attachDialog, this);
    if (!hwnd)
        return false;
    // The record is looked up again because WM_INITDIALOG has run by now, and its handler may have
    // changed or closed the window.
    if (std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false); rec && rec->dialog)
        rec->dialog->modal = modal;
    return true;
}

INT_PTR CDialog::DoModal()
{
    std::optional<DialogTemplate> t = findTemplate(m_lpDialogTemplate, m_lpszTemplateName);
    if (!t)
        return -1;
    return DoModalWithFlags(MLF_SHOWONIDLE | ((t->style & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
}

INT_PTR CDialog::DoModalWithFlags(DWORD loopFlags)
{
    // One object stands for one window: a second run while the first is open is refused.
    if (m_hWnd)
        return -1;
    // Opened while a loop outside it is ending (an exit request reached the program while one of
    // its handlers ran): cancelled before it shows, so that the program can end.
    if (anyLoopEnded()) {
        m_nModalResult = IDCANCEL;
        return IDCANCEL;
    }
    HWND owner = ownerFor(m_pParentWnd, this);
    // An owner that was disabled already, by an outer modal dialog for instance, is left alone
    // here and is therefore not enabled too early at the end.
    bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner)
        ::EnableWindow(owner, FALSE);
    // -1 marks that no result has been set; the fallback below tests for it.
    m_nModalResult = -1;

    std::exception_ptr failure;
    bool created = false;
    try {
        created = createFromTemplate(m_pParentWnd, true);
    } catch (...) {
        // The exception waits until the owner is enabled and the window destroyed; leaving at once
        // would keep the owner locked.
        failure = std::current_exception();
    }
    HWND hwnd = created ? m_hWnd : nullptr;
    INT_PTR result = -1;

    if (hwnd && !failure) {
        std::shared_ptr<WindowRecord> rec = findWindow(hwnd, false);
        // OnInitDialog may have called EndDialog already. The loop must not start then, since the
        // call that would stop it has been made.
        if (rec && rec->dialog && !rec->dialog->ended && !quitRequested()) {
            QEventLoop loop;
            // Two ways to stop are registered: one exits this Qt loop with a code, the other ends
            // the dialog as cancelled.
            int token = pushModalLoop([&loop](int code) { loop.exit(code); },
                                      [hwnd] { ::EndDialog(hwnd, IDCANCEL); });
            rec->dialog->loopToken = token;
            if (loopFlags & MLF_SHOWONIDLE) {
                // The dialog appears when the loop first runs out of work, after OnInitDialog and
                // whatever it posted.
                QTimer::singleShot(0, &loop, [hwnd] {
                    std::shared_ptr<WindowRecord> r = findWindow(hwnd, false);
                    if (r && r->dialog && !r->dialog->ended && !::IsWindowVisible(hwnd)) {
                        QtCallbackScope scope;
                        atQtBoundary([hwnd] { ::ShowWindow(hwnd, SW_SHOWNORMAL); });
                    }
                });
            }
            // An exception already held back from a Qt callback has to reach the caller, so no
            // loop is started over it.
            if (!hasPendingException())
                loop.exec(QEventLoop::DialogExec);
            // The registered callback refers to the local loop, so it is withdrawn before that
            // loop goes out of scope.
            popModalLoop(token);
            if (std::shared_ptr<WindowRecord> r = findWindow(hwnd, false); r && r->dialog)
                r->dialog->loopToken = 0;
        }
        // The window's record holds the result if it still exists. If a handler destroyed the
        // window, the value that CDialog::EndDialog saved in the object takes its place, and
        // without either the result stays -1.
        if (std::shared_ptr<WindowRecord> r = findWindow(hwnd, false); r && r->dialog && r->dialog->ended)
            result = r->dialog->result;
        else if (m_nModalResult != -1)
            result = m_nModalResult;
    }

    // The owner comes back before the dialog goes, so that it takes the activation.
    if (disableOwner && ::IsWindow(owner)) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    if (m_hWnd) {
        try {
            ::ShowWindow(m_hWnd, SW_HIDE);
            ::DestroyWindow(m_hWnd);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    m_nModalResult = static_cast<int>(result);
    // Rethrowing comes last, when owner and window are settled, so the caller sees the same state
    // after a failure as after a normal end.
    rethrowPendingException();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    m_lpDialogTemplate = nullptr;
    return createFromTemplate(parent, false) ? TRUE : FALSE;
}

BOOL CDialog::Create(const char* templateName, CWnd* parent)
{
    if (IS_INTRESOURCE(templateName))
        return Create(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName)), parent);
    m_templateName = templateName;
    m_lpszTemplateName = m_templateName.c_str();
    m_lpDialogTemplate = nullptr;
    return createFromTemplate(parent, false) ? TRUE : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    InitModalIndirect(dialogTemplate, parent);
    return createFromTemplate(parent, false) ? TRUE : FALSE;
}

void CDialog::EndDialog(int result)
{
    // Saved in the object first, so that DoModalWithFlags can still find it when the window's
    // record is gone.
    m_nModalResult = result;
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CException* e) {
        // The user has been told already (the exchange that failed showed its message).
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            throw;
        // The exception object belongs to whoever catches it and stops it here. FALSE then tells
        // OnOK to keep the dialog open.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // The answer travels back to CreateDialogFromTemplate: nonzero lets it focus the first tab
    // stop, and FALSE keeps the focus that an override has set.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // No UpdateData here: what the user typed is not copied into the members.
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT id, int code)
{
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    // Commands that no window handles end at the application object (ID_HELP, for one).
    if (code == 0) {
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(id, code);
    }
    return FALSE;
}

namespace {

std::vector<HWND> tabStops(HWND dialog)
{
    std::vector<HWND> stops;
    // Walks the direct children in sibling order, so controls nested inside another control are
    // not stops.
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            stops.push_back(h);
    }
    return stops;
}

void focusControl(HWND control)
{
    SetFocus(control);
    if (GetClassNameText(control) == "Edit")
        SendMessage(control, EM_SETSEL, 0, -1);
}

void stepFocus(HWND dialog, int direction)
{
    std::vector<HWND> stops = tabStops(dialog);
    if (stops.empty())
        return;
    HWND focus = GetFocus();
    auto it = std::find(stops.begin(), stops.end(), focus);
    std::size_t index = it == stops.end() ? 0 : static_cast<std::size_t>(it - stops.begin());
    std::size_t n = stops.size();
    // Wraps at both ends. With three stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2; n
    // is added first because the indices are unsigned. If the focus is on none of the stops,
    // either direction starts at the first.
    std::size_t next = it == stops.end() ? 0 : direction > 0 ? (index + 1) % n : (index + n - 1) % n;
    focusControl(stops[next]);
}

} // namespace

void CDialog::NextDlgCtrl() const
{
    stepFocus(m_hWnd, 1);
}
void CDialog::PrevDlgCtrl() const
{
    stepFocus(m_hWnd, -1);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control && control->m_hWnd)
        focusControl(control->m_hWnd);
}

void CDialog::SetDefID(UINT id)
{
    // Goes through the dialog's window procedure, which also moves the default look from the old
    // button to the new one.
    SendMessage(DM_SETDEFID, id);
}
DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}
void CDialog::MapDialogRect(LPRECT rect) const
{
    ::MapDialogRect(m_hWnd, rect);
}
