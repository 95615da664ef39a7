#pragma once
// The development-plan dialog: the castle's block of cells with the work
// buttons above it, the generals and the one in charge, the working time,
// the plan's cost and the castle's gold. Its decisions are CNaiseiPlanEdit's.
#include "domestic/NaiseiPlanEdit.h"
#include "domestic/win/NaiseiPlanCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/ModeButtonDlg.h"

class CDIB;

enum : UINT { kNaiseiPlanTemplate = 179, kNaiseiPlanPicture = 3300, kNaiseiPlanGeneralList = 3326 };

class CNaiseiPlanDlg : public CModeButtonDlg {
public:
    // Takes over the caller's reference to the area picture.
    CNaiseiPlanDlg(CNaiseiDevelopCommand& command, CDIB* area, CWnd* parent);
    ~CNaiseiPlanDlg() override;

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnModeButton(int controlId) override;
    void OnOK() override;
    void OnCancel() override;
    // Enter while 決定 is disabled: the notice, and the dialog stays.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void SetWorkKind(int kind);
    void OnPlanClick(LPARAM point);
    void UpdateGenerals();
    void UpdateWorkLines();
    void UpdateAll()
    {
        UpdateGenerals();
        UpdateWorkLines();
    }
    CDIBCheckButtonEx* WorkButton(int id);

    afx_msg void OnClear();
    afx_msg void OnSendBack();
    afx_msg void OnGenerals();
    afx_msg void OnLeader();
    DECLARE_MESSAGE_MAP()

    CNaiseiPlanEdit m_edit;
    CDIB* m_area;
    CNaiseiPlanCtrl m_picture;
    CColorStatic m_statics[9];
    CDIBCheckButtonEx m_work[7];
    CDIBButton m_clear, m_sendBack, m_leader, m_generals, m_ok, m_cancel;
    CColorListBox m_list;
    CDIBStatic m_lamps[3];
    int m_activeMode = -1;
};

void RegisterNaiseiPlanDialogWindow();
