#pragma once
// The small dialog of a plot (template 230): a button to choose the acting
// general, one to choose the target, the two names and the travel time, and
// the execute and cancel buttons. CBouryakuDlg is the frame the diplomacy and
// court dialogs share; CPlotDlg shows a plot's choice (diplomacy/
// PlotDialogChoice), and the six plot dialogs are its rows.
#include "diplomacy/PlotDialogChoice.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum BouryakuDlgId : int {
    kBouryakuTemplate = 230,
    kBouryakuTravelLine = 5112,
    kBouryakuExecutorLine = 5113,
    kBouryakuTargetLine = 5114,
    kBouryakuExecutorButton = 5105,
    kBouryakuTargetButton = 5106,
};

class CBouryakuDlg : public CVesk5Dlg {
public:
    CBouryakuDlg(CWnd* parent, int backgroundId, int titleId);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    virtual void OnSelectBushou() {}
    virtual void OnSelectTarget() {}

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnExecutorButton() { OnSelectBushou(); }
    afx_msg void OnTargetButton() { OnSelectTarget(); }
    DECLARE_MESSAGE_MAP()

    CDIBButton m_execute, m_cancel, m_targetButton, m_executorButton;
    CColorStatic m_targetLine, m_executorLine, m_travelLine;
};

class CPlotDlg : public CBouryakuDlg {
public:
    CPlotDlg(int kind, const CBushouList& executors, const CShiroList& targets, CWnd* parent);

    BOOL OnInitDialog() override;
    UINT GetHelpId() override { return static_cast<UINT>(m_choice.GetRow().helpContext); }
    void OnCancel() override;
    void OnSelectBushou() override;
    void OnSelectTarget() override;

    const CPlotDialogChoice& GetChoice() const { return m_choice; }

protected:
    // The execute button, the travel line and the acting general's comment.
    void UpdatePreview();
    BOOL ChooseGeneral(const CBushouList& offer, bool executors, CBushouHandle& chosen);

    CPlotDialogChoice m_choice;
};

#define VK_PLOT_DLG(Name, kind)                                                                   \
    class Name : public CPlotDlg {                                                                \
    public:                                                                                       \
        Name(const CBushouList& executors, const CShiroList& targets, CWnd* parent)               \
            : CPlotDlg(kind, executors, targets, parent)                                          \
        {                                                                                         \
        }                                                                                         \
    };
VK_PLOT_DLG(CBetrayalDlg, 1)
VK_PLOT_DLG(CInciteDlg, 2)
VK_PLOT_DLG(CRumourDlg, 3)
VK_PLOT_DLG(CSwayDlg, 4)
VK_PLOT_DLG(CAssassinateDlg, 5)
VK_PLOT_DLG(CRuseDlg, 6)
#undef VK_PLOT_DLG

// Makes the plot menu ask the player through these dialogs, and the plots
// play their scenes.
void RegisterPlotDialogWindows();
