/*
 * Keeps the level as two values, the tick and the slider position, which DoDataExchange moves to
 * and from the controls and GetLevel joins into one level.
 */
#include "ui/dialogs/AdvancedDlg.h"

BEGIN_MESSAGE_MAP(CAdvancedDlg, CDialog)
ON_BN_CLICKED(CAdvancedDlg::kLevelFiveCheck, OnLevelFiveClicked)
END_MESSAGE_MAP()

CAdvancedDlg::CAdvancedDlg(int level, CWnd* parent)
    : CDialog(kTemplate, parent), m_useLevelFive(level == 5 ? 1 : 0), m_sliderPos(PositionOfLevel(level))
{}

int CAdvancedDlg::GetLevel() const
{
    return m_useLevelFive != 0 ? 5 : LevelOfPosition(m_sliderPos);
}

int CAdvancedDlg::PositionOfLevel(int level)
{
    switch (level) {
    case 1:
        return 0;
    case 2:
        return 25;
    case 3:
        return 50;
    case 4:
        return 75;
    default:
        return 100;
    }
}

int CAdvancedDlg::LevelOfPosition(int position)
{
    // The limits lie about midway between the positions PositionOfLevel gives, so each level
    // survives the round trip: 3 becomes 50 and 50 becomes 3.
    if (position <= 13) {
        return 1;
    }
    if (position <= 37) {
        return 2;
    }
    if (position <= 62) {
        return 3;
    }
    if (position <= 87) {
        return 4;
    }
    return 5;
}

void CAdvancedDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, kLevelFiveCheck, m_useLevelFive);
    DDX_Control(dx, kLevelSlider, m_slider);
    DDX_Slider(dx, kLevelSlider, m_sliderPos);
    // Needs the two exchanges above: one supplies the tick, the other attaches m_slider.
    m_slider.EnableWindow(m_useLevelFive == 0);
}

BOOL CAdvancedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_slider.SetRange(0, 100, FALSE);
    return TRUE;
}

void CAdvancedDlg::OnLevelFiveClicked()
{
    UpdateData(TRUE);
}
