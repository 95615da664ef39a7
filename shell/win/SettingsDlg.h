#pragma once
// The settings dialog: music and effects, the map display, the waiting time
// of messages and how battles are fought, each a row of picture indicators
// the player clicks.
#include "runtime/win/GameDlg.h"
#include "shell/SettingsRules.h"

class CSettingsDlg : public CVesk5Dlg {
public:
    explicit CSettingsDlg(CWnd* parent);
    ~CSettingsDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;

    void SelectOption(int row, int value);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CDIBStatic* Indicator(int id);
    void Light(int id, int phase);
    void ShowSwitch(int onId, int offId, bool available, bool on);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CDIBButton m_ok, m_cancel;
    CDIBStatic m_indicators[17];
    CSettingsChoices m_choices;
    CSettingsSound* m_sound;
};

// Makes the settings command and the start-up panel's button open it.
void RegisterSettingsPanel();
