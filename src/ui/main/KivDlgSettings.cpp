// The main dialog's settings: read once while it starts, written once when its window goes, and
// the restart entry left when the user's session ends.

#include "ui/main/KivDlg.h"
#include "ui/main/WindowSettings.h"

void CKivDlg::LoadWindowSettings()
{
    m_bShowDetails = readShowDetailsSetting();
    m_bWindowVisible = readUiStateSetting();
}

void CKivDlg::RestorePlacement()
{
    restoreWindowPlacement(*this);
}

void CKivDlg::SaveWindowSettings()
{
    writeWindowSettings(m_bShowDetails, m_bWindowVisible, *this);
}

void CKivDlg::RegisterRestart()
{
    writeRestartEntry();
}
