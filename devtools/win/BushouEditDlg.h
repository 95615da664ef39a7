#pragma once
// The general editor: one general's names, abilities, experience, skills,
// tactics, formations, aptitudes and traits, written back on OK. Only the
// developer tool menu opens it.
#include "devtools/DevEditRules.h"
#include "framework/win/VOCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/LinkImeCtrls.h"
#include "world/Handles.h"

enum BushouEditDlgId : int {
    kBushouEditTemplate = 162,
    kBushouEditFace = 5000,
    kBushouEditSurname = 5001,
    kBushouEditGivenName = 5002,
    kBushouEditFirstSlider = 5003,  // politics ... construction experience, then 5015
    kBushouEditMilitarySlider = 5015,
    kBushouEditFirstCheck = 5016,   // the 21 flags in the rules' order
    kBushouEditFirstCombo = 5037,   // aim, prestige, conservatism, Christianity, tone
    kBushouEditFirstRadio = 5042,   // 5042 + 6 x aptitude + grade (E-S)
    kBushouEditRankTitle = 5070,
};

class CBushouEditDlg : public CVesk5Dlg {
public:
    CBushouEditDlg(CWnd* parent, CBushouHandle general);
    ~CBushouEditDlg() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowRankTitle(int merit);
    afx_msg void OnMaxRighteousnessChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnMeritChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnSurnameChange();
    afx_msg void OnGivenNameChange();
    DECLARE_MESSAGE_MAP()

    CBushouHandle m_general;
    DevBushouValues m_shown;
    bool m_ready = false;  // filled from the record: only then may OK store
    int m_aptitudes[kDevAptitudes] = {-1, -1, -1, -1};
    CImeEdit m_surname, m_givenName;
    CVOCtrl m_face;
    CColorStatic m_rankTitle;
    CComboBox m_combos[kDevChoices];
    CDIBCheckButton m_checks[kDevBushouFlags];
    CDIBButton m_ok, m_cancel;
    CCustomSlider m_sliders[kDevBushouSliders];
    CCustomSlider m_military;
};
