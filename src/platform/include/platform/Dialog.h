#pragma once
// CDialog: a dialog built from a dialog template of the current resource module
// (AfxGetResourceHandle) or from a template in memory.
//
// DoModal builds the dialog and its controls, sends WM_INITDIALOG (OnInitDialog), disables the
// owner, and runs a nested event loop until EndDialog; then it re-enables the owner, destroys the
// dialog and returns the EndDialog value. It returns -1 when the template cannot be found or the
// dialog cannot be created. While the loop runs, every other window of the thread keeps receiving
// its messages and timers.
//
// Ending: EndDialog on a dialog whose loop has other loops running inside it (a popup menu, a
// message box, a dialog opened by one of its handlers) closes those first, innermost first: a
// dialog among them returns IDCANCEL, a menu chooses nothing, a message box answers as if it had
// been closed. The dialog's own DoModal then returns as soon as the handler that ended it is done,
// not when the user gets round to closing what was open. While such a dialog is on its way out, a
// dialog, menu or message box asked for by the code that still runs does not show (DoModal
// returns IDCANCEL). That is how an exit request ends the program whatever the user left open. A
// dialog ended with nothing open inside it ends as before: its handler may still show a box.
//
// Showing: a template with WS_VISIBLE is shown right after OnInitDialog. Otherwise DoModal shows
// the dialog when the loop first goes idle, unless the loop was started without
// MLF_SHOWONIDLE (RunModalLoop): such a dialog stays hidden until a handler shows it.
//
// The loop sends no WM_KICKIDLE (nothing here uses idle processing); MLF_NOIDLEMSG and
// MLF_NOKICKIDLE are accepted and change nothing.
//
// Keys: Enter sends WM_COMMAND for the default push button (IDOK unless DM_SETDEFID or a
// BS_DEFPUSHBUTTON says otherwise), Escape sends IDCANCEL, F1 sends ID_HELP. The close box sends
// WM_SYSCOMMAND SC_CLOSE, which by default becomes IDCANCEL. A WM_COMMAND that the dialog's map
// does not handle goes on to the application object's map (ID_HELP reaches CWinApp that way).
//
// An exception that escapes a handler to the event loop (one that no window-procedure guard
// caught) ends the modal loop, the dialog is destroyed and DoModal rethrows it.

#include "platform/Resources.h"
#include "platform/Wnd.h"

class CDataExchange;

// RunModalLoop flags.
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(const char* templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Uses `dialogTemplate` instead of a resource (it is copied).
    BOOL InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);

    virtual INT_PTR DoModal();
    // Modeless: builds the dialog and returns at once (FALSE when the template is missing or
    // creation fails). End it with DestroyWindow.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(const char* templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);

    void EndDialog(int result);
    // TRUE: exchange from the controls into the members (with validation); FALSE: the other way.
    // Returns FALSE when an exchange failed (the user has been told and the focus is on the field).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Moves the focus to the next (or previous) control in tab order, or to `control`.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    // Converts dialog units to pixels with this dialog's font.
    void MapDialogRect(LPRECT rect) const;

    // Called with WM_INITDIALOG; the default exchanges the members into the controls
    // (UpdateData(FALSE)) and returns TRUE (the dialog manager then focuses the first control).
    virtual BOOL OnInitDialog();
    // IDOK: UpdateData(TRUE), and EndDialog(IDOK) when that succeeded.
    virtual void OnOK();
    // IDCANCEL: EndDialog(IDCANCEL).
    virtual void OnCancel();

    BOOL OnCmdMsg(UINT id, int code) override;

    UINT m_nIDHelp = 0;

protected:
    virtual void DoDataExchange(CDataExchange* dx);

    // The modal run. DoModal calls this with MLF_SHOWONIDLE (plus MLF_NOIDLEMSG when the template
    // has DS_NOIDLEMSG); a dialog that must stay hidden until it shows itself overrides DoModal
    // and passes flags without MLF_SHOWONIDLE.
    INT_PTR DoModalWithFlags(DWORD loopFlags);
    // The template style of the dialog being created (or created); 0 before.
    DWORD GetTemplateStyle() const { return m_templateStyle; }

    // The dialog's own messages.
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    const char* m_lpszTemplateName = nullptr; // MAKEINTRESOURCE(id) or a name
    UINT m_nIDTemplate = 0;
    std::string m_templateName;
    CWnd* m_pParentWnd = nullptr;
    const DialogTemplate* m_lpDialogTemplate = nullptr; // in-memory template, or null
    int m_nModalResult = -1;

    DECLARE_MESSAGE_MAP()

private:
    bool createFromTemplate(CWnd* parent, bool modal);

    DialogTemplate m_indirectTemplate;
    DWORD m_templateStyle = 0;
};

// The dialog procedure of the built-in dialog class ("#32770"): the dialog manager's keys, the
// default button, WM_CLOSE as IDCANCEL, DM_GETDEFID / DM_SETDEFID. Exposed for code that creates
// dialog-class windows itself.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Creates a dialog window with its controls from a template (what CDialog uses). `owner` may be
// null. `attach` runs as soon as the handle exists, before the first message (CDialog attaches
// itself there). The window receives WM_CREATE before its controls exist and WM_INITDIALOG
// (wParam = the first tab-stop control, lParam = `initParam`) after them; a nonzero answer puts
// the focus on the first tab-stop control. Returns null when creation fails.
//
// A field without a caption of its own (an edit, a drop-down list, a slider, a list view) is
// labelled by the static text that the template puts directly before it, as Win32's
// accessibility layer takes it: a screen reader names the field after that label, and follows
// the label when its text changes.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND owner, LPARAM initParam = 0,
                              void (*attach)(HWND, void*) = nullptr, void* attachContext = nullptr);
