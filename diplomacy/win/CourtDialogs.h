#pragma once
// The court dialog (template 234): the envoy's button, his name and the
// travel time to the court, and the execute and cancel buttons.
// CChouteiDlg is the frame; CCourtExecutorDlg shows the choice of the court
// rank, edict and pardon requests (diplomacy/CourtDialogChoice).
#include "diplomacy/CourtDialogChoice.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum ChouteiDlgId : int {
    kChouteiTemplate = 234,
    kChouteiExecutorButton = 5100,
    kChouteiTravelLine = 5106,
    kChouteiExecutorLine = 5107,
};

class CChouteiDlg : public CVesk5Dlg {
public:
    CChouteiDlg(CWnd* parent, int backgroundId, int titleId);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    virtual void OnSelectBushou() {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnExecutorButton() { OnSelectBushou(); }
    DECLARE_MESSAGE_MAP()

    CDIBButton m_execute, m_cancel, m_executorButton;
    CColorStatic m_executorLine, m_travelLine;
};

class CCourtExecutorDlg : public CChouteiDlg {
public:
    CCourtExecutorDlg(const CCourtDialogRow& row, const CBushouList& executors, CWnd* parent);

    BOOL OnInitDialog() override;
    UINT GetHelpId() override { return static_cast<UINT>(m_choice.GetRow().helpContext); }
    void OnCancel() override;
    void OnSelectBushou() override;
    const CCourtDialogChoice& GetChoice() const { return m_choice; }

protected:
    void Update();
    CCourtDialogChoice m_choice;
};

#define VK_COURT_DLG(Name, kind)                                                        \
    class Name : public CCourtExecutorDlg {                                             \
    public:                                                                             \
        Name(const CBushouList& executors, CWnd* parent)                                \
            : CCourtExecutorDlg(*GetCourtDialogRow(kind), executors, parent)            \
        {                                                                               \
        }                                                                               \
    };
VK_COURT_DLG(CCourtRankDlg, 1)
VK_COURT_DLG(CEdictDlg, 2)
VK_COURT_DLG(CPardonDlg, 5)
#undef VK_COURT_DLG

// Makes the court menu ask the player through the dialogs built so far, and
// the requests play their audience scene.
void RegisterCourtDialogWindows();
