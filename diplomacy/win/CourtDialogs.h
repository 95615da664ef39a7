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

enum ChouteiDlgId : int {
    kChouteiTemplate = 234,
    kChouteiExecutorButton = 5100,
    kChouteiTravelLine = 5106,
    kChouteiExecutorLine = 5107,
};

class CChouteiDlg : public CEnvoyDlg {
public:
    CChouteiDlg(CWnd* parent, int backgroundId, int titleId);

    const GameDlgControlPlace* GetControlLayout() override;

protected:
    DECLARE_MESSAGE_MAP()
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

class CTributeDlg : public CEnvoyDlg {
public:
    CTributeDlg(const CBushouList& executors, int gold, CWnd* parent);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    void OnCancel() override;
    void OnSelectBushou() override;
    int GetAmount() const { return m_choice.GetAmount(); }
    const CTributeChoice& GetChoice() const { return m_choice; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSliderChanged(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()
    void ShowGoldLeft();

    CTributeChoice m_choice;
    CColorStatic m_goldLeft;
    CColorSlider m_slider;
};

// Makes the court menu ask the player through these dialogs, and the
// requests play their audience scene, the traitor's proclamation and the
// subjugation's decree.
void RegisterCourtDialogWindows();
