#include "ui/dialogs/KeyEdit.h"

BEGIN_MESSAGE_MAP(CKeyEdit, CEdit)
ON_WM_CHAR()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CKeyEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    SetLimitText(kMaxChars);
}

void CKeyEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // The field takes the character first, so that the window reads the text with it.
    CEdit::OnChar(ch, repeat, flags);
    if (m_notifyWnd != nullptr && m_notifyWnd->m_hWnd != nullptr) {
        m_notifyWnd->PostMessage(m_notifyMessage, 0, static_cast<LPARAM>(GetDlgCtrlID()));
    }
}

void CKeyEdit::OnLButtonUp(UINT flags, CPoint point)
{
    CEdit::OnLButtonUp(flags, point);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}
