#pragma once
// CKeyEdit: the passphrase field of the passphrase dialog. It takes at most 16 characters, tells
// its window about every character the user types, once the field has taken the character, and
// selects its whole text when it is clicked, so that a new passphrase replaces the old one.
//
// Only typed characters are reported: a change that comes without one (pasting, the Delete key)
// is not. The field is taken over through the dialog's data exchange (DDX_Control), which limits
// it to 16 characters.

#include "platform/Edit.h"
#include "platform/MessageMap.h"

class CKeyEdit : public CEdit
{
public:
    static constexpr UINT kMaxChars = 16;

    // After each typed character, `notifyMessage` is posted to `notifyWnd` with word parameter 0
    // and long parameter the field's control identifier.
    CKeyEdit(UINT notifyMessage, CWnd* notifyWnd) : m_notifyWnd(notifyWnd), m_notifyMessage(notifyMessage) {}
    ~CKeyEdit() override = default;

protected:
    void PreSubclassWindow() override;
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnLButtonUp(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_notifyWnd = nullptr;
    UINT m_notifyMessage = 0;
};
