#pragma once
// The small dialog of a plot (template 230): a button to choose the acting
// general, one to choose the target, the two names and the travel time, and
// the execute and cancel buttons. CBouryakuDlg is that template's envoy frame,
// which the diplomacy dialogs and the court's petitions naming a house take
// too; CPlotDlg shows a plot's choice (diplomacy/PlotDialogChoice), and the
// six plot dialogs are its rows.
#include "diplomacy/PlotDialogChoice.h"
#include "diplomacy/win/EnvoyDlg.h"

enum BouryakuDlgId : int {
    kBouryakuTemplate = 230,
    kBouryakuTravelLine = 5112,
    kBouryakuExecutorLine = 5113,
    kBouryakuTargetLine = 5114,
    kBouryakuExecutorButton = 5105,
    kBouryakuTargetButton = 5106,
};

class CBouryakuDlg : public CEnvoyDlg {
public:
    CBouryakuDlg(CWnd* parent, int backgroundId, int titleId);

    const GameDlgControlPlace* GetControlLayout() override;

protected:
    // A dialog of the frame's kind with a template of its own.
    CBouryakuDlg(CWnd* parent, int backgroundId, int titleId, UINT templateId, const CEnvoyDlgControls& controls);
    DECLARE_MESSAGE_MAP()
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
