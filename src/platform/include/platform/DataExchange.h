#pragma once
// Dialog data exchange: DoDataExchange lists, for each control, the member it exchanges with; the
// same list runs in both directions. UpdateData(FALSE) moves the members into the controls,
// UpdateData(TRUE) moves the controls' contents into the members and validates them.
//
// Failure path (saving only): an exchange that finds bad input shows a message box (exclamation
// icon), and Fail() moves the focus to the offending control (selecting an edit field's whole
// text) and throws CUserException; UpdateData catches it and returns FALSE, the dialog stays open.
// Other exceptions are not caught here: they travel on to the window procedure's guard.

#include "platform/Wnd.h"

#include <string>

class CDataExchange
{
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
    {}

    BOOL m_bSaveAndValidate = FALSE;
    CWnd* m_pDlgWnd = nullptr;

    // The control `id` of the dialog, remembered as the one Fail() focuses. A missing control
    // throws CNotSupportedException (a template that does not match its dialog class).
    HWND PrepareCtrl(int id);
    // The same for an edit control: Fail() also selects its text.
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared control and throws CUserException.
    [[noreturn]] void Fail();

    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Edit or any window text. Loading leaves a field that already shows the text alone, so that
// a dialog that exchanges while the user types does not move the caret or the selection.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// Signed decimal integer; saving fails with a message box for text that is not one.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, unsigned& value);
// Check box state: BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2.
void DDX_Check(CDataExchange* dx, int id, int& value);
// Radio group starting at control `id` (which has WS_GROUP) and running to the next WS_GROUP:
// the index of the checked button, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Index of the combo box's current selection, -1 for none.
void DDX_CBIndex(CDataExchange* dx, int id, int& value);
// Combo box text: saving reads the edit text or the selected item; loading selects the first item
// that starts with the text (or sets the edit text).
void DDX_CBString(CDataExchange* dx, int id, std::string& value);
// Slider (trackbar) position.
void DDX_Slider(CDataExchange* dx, int id, int& value);
// Binds `control` to control `id` (SubclassDlgItem) the first time; later calls do nothing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Validation helpers, saving only: a message box and Fail() when the value is outside the bounds.
void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
