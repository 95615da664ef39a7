#pragma once
// The dispatch and summon window over the move's choice
// (commands/MoveBushouCommand): castles picked on the middle map, generals
// marked in the list and applied, the castles' figures and the travel time.
#include "commands/MoveBushouCommand.h"
#include "dialogs/win/RecordListDlgs.h"
#include "map/win/MiddleMapCtrl.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/ModeButtonDlg.h"

enum MoveBushouDlgId : int {
    kMoveTemplate = 252,
    kMoveMap = 6201,
    kMoveList = 6202,
    kMovePickSourceButton = 6203,
    kMovePickDestButton = 6204,
    kMoveApply = 6205,
};

class CMoveBushouDlg : public CModeButtonDlg {
public:
    // The player's pictures: background 560 and title 76 to dispatch, 593 and 128 to summon.
    CMoveBushouDlg(CWnd* parent, CMoveBushouChoice& choice);
    CMoveBushouDlg(CWnd* parent, CMoveBushouChoice& choice, int backgroundPicture, int titlePicture);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override { return m_choice.GetMode() == kMoveDispatch ? 2260 : 2270; }
    void OnModeButton(int controlId) override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ShowCastles();
    // The marked rows become the choice's marks; true when one can be applied.
    bool TakeMarks();
    void Apply();

    afx_msg void OnApplyButton() { Apply(); }
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CMoveBushouChoice& m_choice;
    CMiddleMapCtrl m_map{9};
    CBushouListCtrl m_list;
    CDIBCheckButtonEx m_pickSource, m_pickDest;
    CDIBButton m_apply, m_ok, m_cancel;
    CColorStatic m_statics[10];
    int m_pressed = kMovePickDestButton;
};

void RegisterMoveBushouDialogWindow();
