#pragma once
// CNoAdapterDlg: a notice with an icon, one message, OK and a "do not show again" check box
// (template 169). The choice is kept per message in the application's settings, section
// "Notifications", under the message's number in decimal ("3077"): 1 after OK with the box
// ticked, 0 after OK without it and after Cancel or the close box (which never read the box).
// Once a message's value is not 0 its notice is not shown again: DoModal answers IDOK at once,
// without a window and without writing anything.
//
// A message too long for the text control on one line widens the text control and the dialog by
// the same amount and moves OK with them. The line is measured as the dialog's client DC
// measures it (in the dialog's font) and three quarters of that width count, so a long message
// still takes two lines; the dialog never grows wider than the desktop.
//
// The dialog catches nothing: a missing message, icon or title (vekutils::win32_error) and a
// failed write of the choice reach the caller.

#include "platform/Dialog.h"
#include "platform/Static.h"

#include <cstdint>
#include <string>

class CNoAdapterDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = 169;
    static constexpr int kDoNotShowAgain = 1068;
    static constexpr int kIcon = 1069;
    static constexpr int kMessage = 1070;
    static constexpr const char* kSettingsSection = "Notifications";

    // `messageId` is the string of the message and the name of its setting; `systemIconId` a
    // system icon (MAKEINTRESOURCE(IDI_EXCLAMATION)).
    CNoAdapterDlg(UINT messageId, const char* systemIconId, CWnd* parent);
    ~CNoAdapterDlg() override;

    // IDOK at once when the message is silenced, else the modal run's result.
    INT_PTR DoModal() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    std::string settingName() const;
    void FitMessage();

    int m_doNotShowAgain = 0;
    bool m_skip = false;
    HICON m_hIcon = nullptr;
    CStatic m_icon;
    std::int32_t m_messageId = 0;
    CStatic m_text;
    std::string m_message;
};
