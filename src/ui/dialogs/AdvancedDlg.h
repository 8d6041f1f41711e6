#pragma once
// CAdvancedDlg: the profile's advanced level, 1 to 5 (5 by default), on a slider from 0 to 100,
// with a check box that chooses level 5 outright and disables the slider. The profile editor
// opens it with the profile's level and stores GetLevel when it ends with OK.

#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/MessageMap.h"
#include "platform/SliderCtrl.h"

class CAdvancedDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = 156;
    static constexpr int kLevelSlider = 1062;
    static constexpr int kLevelFiveCheck = 1063;

    // Opens on `level`: the check box ticked for level 5, the slider at the level's position.
    CAdvancedDlg(int level, CWnd* parent);
    ~CAdvancedDlg() override = default;

    // After OK: 5 while the check box is ticked, else the level of the slider's position.
    int GetLevel() const;

    // The slider's position for a level: 1 is 0, 2 is 25, 3 is 50, 4 is 75, any other is 100.
    static int PositionOfLevel(int level);
    // The level of a slider position: 0 to 13 is 1, to 37 is 2, to 62 is 3, to 87 is 4, above 5.
    static int LevelOfPosition(int position);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // The check box: the exchange from the controls enables or disables the slider.
    void OnLevelFiveClicked();

    DECLARE_MESSAGE_MAP()

private:
    int m_useLevelFive = 0;
    CSliderCtrl m_slider;
    int m_sliderPos = 100;
};
