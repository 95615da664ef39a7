#pragma once
// The information window of one domestic-work unit: its commander, house and
// crest, castle, order and target, the work time left, and its place on the
// map. The selection hub keeps it on the hub's current domestic-work unit.
#include "map/win/MapPosCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

enum : UINT { kNaiseiInfoTemplate = 214 };

class CNaiseiInfoDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CNaiseiInfoDlg)
public:
    CNaiseiInfoDlg();
    explicit CNaiseiInfoDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override;
    int GetHubKind() override;
    void OnHubUpdate(const void* value) override;
    void ShowUnit(CNaiseiUnitHandle unit);
    CNaiseiUnitHandle GetUnit() const { return m_unit; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnGenerals();
    DECLARE_MESSAGE_MAP()

    CColorStatic m_texts[6];
    CDIBButton m_generals;
    CDIBButton m_ok;
    CDIBStatic m_crest;
    CNaiseiPosCtrl m_position;
    bool m_positionAttached = false;
    CNaiseiUnitHandle m_unit;
};

void RegisterNaiseiInfoWindow();
