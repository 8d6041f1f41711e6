#pragma once
// A control of a dialog seen through its toolkit class (CComboBox, CEdit, ...) for as long as
// this object lives, without taking over the control's messages.

#include "platform/Exceptions.h"
#include "platform/Wnd.h"

template <class Control>
class CDialogControl
{
public:
    // A control that the dialog's template lacks, or that another object has taken over, raises
    // the toolkit's not-supported exception: the template does not fit its dialog.
    CDialogControl(const CWnd& dialog, int id)
    {
        if (!m_control.Attach(dialog.GetDlgItemHandle(id))) {
            AfxThrowNotSupportedException();
        }
    }
    ~CDialogControl() { m_control.Detach(); }
    CDialogControl(const CDialogControl&) = delete;
    CDialogControl& operator=(const CDialogControl&) = delete;

    Control* operator->() { return &m_control; }
    Control& operator*() { return m_control; }

private:
    Control m_control;
};
