#pragma once
// The construction unit's two windows: the staffing window (template 227),
// where the members and the one in charge are chosen, and the unit command
// window (template 176), where its work on the chosen cell is picked. Their
// decisions are CNaiseiStaffChoice's and CNaiseiCommandChoice's.
#include "domestic/NaiseiUnitForm.h"
#include "framework/win/VOCtrl.h"
#include "map/win/MapPosCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

class CDIB;

enum : UINT {
    kNaiseiStaffTemplate = 227,
    kNaiseiCommandTemplate = 176,
    kNaiseiStaffList = 3203,
    kNaiseiCommandArea = 3410,
    kNaiseiCommandPosition = 3400,
};

// Each has a runtime class of its own, so that its place on the screen is kept
// under its own name.
class CNaiseiStaffDlg : public CVesk5Dlg {
    DECLARE_DYNAMIC(CNaiseiStaffDlg)
public:
    CNaiseiStaffDlg(CNaiseiStaffChoice& choice, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;

    CNaiseiStaffChoice& GetChoice() { return m_choice; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void Refresh();
    afx_msg void OnMembers();
    afx_msg void OnLeader();
    DECLARE_MESSAGE_MAP()

    CNaiseiStaffChoice& m_choice;
    CDIBButton m_ok, m_cancel, m_members, m_leader;
    CColorStatic m_leaderName, m_count, m_builders;
    CColorListBox m_list;
};

class CNaiseiCommandDlg : public CVesk5Dlg {
    DECLARE_DYNAMIC(CNaiseiCommandDlg)
public:
    // Takes over the caller's reference to the area picture.
    CNaiseiCommandDlg(CNaiseiCommandChoice& choice, CDIB* area, CWnd* parent);
    ~CNaiseiCommandDlg() override;

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    // Only the work buttons end the window with OK; Enter does nothing.
    void OnOK() override {}
    void OnCancel() override;

    CNaiseiCommandChoice& GetChoice() { return m_choice; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnMembers();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CNaiseiCommandChoice& m_choice;
    CDIB* m_areaPicture;
    CVOCtrl m_area;
    // Whether this window registered the area control with the document; it
    // then takes it away again when it closes.
    bool m_areaRegistered = false;
    CNaiseiPosCtrl m_position;
    CColorStatic m_texts[9];
    CDIBStatic m_crest;
    CDIBButton m_cancel, m_members;
    CDIBButton m_work[6];
};

void RegisterNaiseiUnitWindows();
