#pragma once
// The court dialog (template 234): the envoy's button, his name and the
// travel time to the court, and the execute and cancel buttons.
// CChouteiDlg is the frame; CCourtExecutorDlg shows the choice of the court
// rank, edict and pardon requests (diplomacy/CourtDialogChoice). The
// petitions naming another house take the plot dialog's frame (template
// 230) with the house picked on the middle map; the tribute has a window of
// its own (template 232) with a slider for the gold.
#include "diplomacy/CourtDialogChoice.h"
#include "diplomacy/win/PlotDialogs.h"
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

class CCourtPetitionDlg : public CBouryakuDlg {
public:
    CCourtPetitionDlg(const CCourtPetitionRow& row, const CBushouList& executors, const CDaimyouList& targets,
                      CWnd* parent);

    BOOL OnInitDialog() override;
    UINT GetHelpId() override { return static_cast<UINT>(m_choice.GetRow().helpContext); }
    void OnCancel() override;
    void OnSelectBushou() override;
    void OnSelectTarget() override;
    const CCourtPetitionChoice& GetChoice() const { return m_choice; }

protected:
    void UpdatePreview();
    CCourtPetitionChoice m_choice;
};

#define VK_COURT_PETITION_DLG(Name, kind)                                                             \
    class Name : public CCourtPetitionDlg {                                                           \
    public:                                                                                           \
        Name(const CBushouList& executors, const CDaimyouList& targets, CWnd* parent)                 \
            : CCourtPetitionDlg(*GetCourtPetitionRow(kind), executors, targets, parent)               \
        {                                                                                             \
        }                                                                                             \
    };
VK_COURT_PETITION_DLG(CSubjugationDlg, 3)
VK_COURT_PETITION_DLG(CTraitorDlg, 4)
VK_COURT_PETITION_DLG(CRecommendDlg, 6)
VK_COURT_PETITION_DLG(CSlanderDlg, 8)
#undef VK_COURT_PETITION_DLG

enum TributeDlgId : int {
    kTributeTemplate = 232,
    kTributeExecutorButton = 5130,
    kTributeTravelLine = 5131,
    kTributeExecutorLine = 5132,
    kTributeGoldLeft = 5133,
    kTributeSlider = 5134,
};

class CTributeDlg : public CVesk5Dlg {
public:
    CTributeDlg(const CBushouList& executors, int gold, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void OnCancel() override;
    int GetAmount() const { return m_choice.GetAmount(); }
    const CTributeChoice& GetChoice() const { return m_choice; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelectBushou();
    afx_msg void OnSliderChanged(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()
    void Update();
    void ShowGoldLeft();

    CTributeChoice m_choice;
    CDIBButton m_execute, m_cancel, m_executorButton;
    CColorStatic m_goldLeft, m_executorLine, m_travelLine;
    CColorSlider m_slider;
};

// Makes the court menu ask the player through these dialogs, and the
// requests play their audience scene, the traitor's proclamation and the
// subjugation's decree.
void RegisterCourtDialogWindows();
