// The main dialog's side of the tray icon: which picture it shows, what a click does and how its
// menu reads for the adapter's state.

#include "ui/main/KivDlg.h"
#include "ui/main/TrayMenu.h"

void CKivDlg::createTrayIcon()
{
    // The icon has no tooltip; its picture tells the state. Whether the shell took it does not
    // matter here: the platform shows it as soon as a tray is there.
    m_trayIcon.Create(this, m_trayPictures.icon(CTrayPictures::Picture::RadioOff), kTrayMenu, "", -1, false);
}

void CKivDlg::refreshTrayPicture()
{
    showTrayPicture(CTrayPictures::forState(m_adapter.IsOpen(), m_bRadioOn, m_adapter.Get()));
}

void CKivDlg::showTrayPicture(CTrayPictures::Picture picture)
{
    m_trayIcon.ModifyIcon(m_trayPictures.icon(picture));
}

LRESULT CKivDlg::OnTrayClick(WPARAM, LPARAM)
{
    if (m_adapter.IsOpen()) {
        Show();
    }
    return 0;
}

LRESULT CKivDlg::OnTrayMenu(WPARAM wParam, LPARAM)
{
    PrepareTrayMenu(reinterpret_cast<HMENU>(wParam), m_bRadioOn, m_adapter.IsOpen());
    return 0;
}
