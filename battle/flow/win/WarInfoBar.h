#pragma once
// The strip along the bottom of the main window during a battle: the date,
// the weather and the wind, both armies' names, troops and morale, the cell
// under the pointer, and the picture buttons of the battle view's commands
// (their clicks reach the view through the frame).
#include "battle/flow/WarPanels.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

#include <string>

enum : int {
    kWarBarDate = 4600,
    kWarBarWeather = 4602,
    kWarBarWind = 4603,
    kWarBarName0 = 4604,
    kWarBarStrength0 = 4605,
    kWarBarName1 = 4606,
    kWarBarStrength1 = 4607,
    kWarBarMorale0 = 4608,
    kWarBarMorale1 = 4609,
    kWarBarCellFirst = 4546,  // 4546..4551
};

// The battle view's commands, on its menu and on the bar's buttons.
enum : UINT {
    ID_WAR_BUTAI_INFO = 33021,
    ID_WAR_GUNDAN_INFO = 33022,
    ID_WAR_DELEGATE = 33030,
    ID_WAR_UNDELEGATE = 33031,
    ID_WAR_WATCH = 33041,
    ID_WAR_ROTATE_RIGHT = 33051,
    ID_WAR_ROTATE_LEFT = 33052,
    ID_WAR_SMALL_MAP = 33054,
    ID_WAR_BUTAI_LIST = 33903,
};

class CWarInfoBar : public CVesk5DialogBar {
public:
    CWarInfoBar();
    ~CWarInfoBar() override;

    void UpdateDate();
    void UpdateWeather();
    void UpdateFirstGundan() { UpdateGundan(0); }
    void UpdateSecondGundan() { UpdateGundan(1); }
    int Refresh();
    void ShowCellInfo(CPoint cell);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    // The picture each static shows now (tests read them back).
    int GetWeatherPicture() const { return m_weatherPicture; }
    int GetWindPicture() const { return m_windPicture; }

protected:
    void UpdateGundan(int index);
    void SetPicture(CDIBStatic& control, int graphicId, int& shown);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

    CColorStatic m_date;
    CDIBStatic m_weather, m_wind;
    CColorStatic m_name[2], m_strength[2], m_morale[2];
    CDIBButton m_buttons[7];
    CColorStatic m_cell[6];
    int m_weatherPicture = -1, m_windPicture = -1;
};

// Makes this the main frame's battle bar (shell/win/MainFrame.h).
void RegisterWarInfoBar();
