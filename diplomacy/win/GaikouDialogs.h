#pragma once
// The diplomacy dialogs. Alliance, absorption, demand for surrender,
// breaking an alliance and the help request share the plot dialog's frame
// (template 230); the marriage tie and the gift add a third row for the
// bride or the treasure (templates 231 and 233). Each shows the choice of
// diplomacy/GaikouDialogChoice.
#include "diplomacy/GaikouDialogChoice.h"
#include "diplomacy/win/PlotDialogs.h"

enum GaikouDlgId : int {
    kGaikouMarriageTemplate = 231,
    kMarriageEnvoyButton = 5140,
    kMarriageTargetLine = 5141,
    kMarriageTargetButton = 5142,
    kMarriageBrideButton = 5143,
    kMarriageTravelLine = 5144,
    kMarriageEnvoyLine = 5145,
    kMarriageBrideLine = 5146,
    kGaikouGiftTemplate = 233,
    kGiftEnvoyButton = 5150,
    kGiftTargetButton = 5151,
    kGiftTreasureButton = 5152,
    kGiftTravelLine = 5153,
    kGiftEnvoyLine = 5154,
    kGiftTargetLine = 5155,
    kGiftGradeLine = 5156,
    kGiftNameLine = 5157,
};

class CGaikouDlg : public CBouryakuDlg {
public:
    CGaikouDlg(int kind, const CDiplomacyOffer& offer, CWnd* parent);

    BOOL OnInitDialog() override;
    UINT GetHelpId() override { return static_cast<UINT>(m_choice.GetRow().helpContext); }
    void OnCancel() override;
    void OnSelectBushou() override;
    void OnSelectTarget() override;
    const CGaikouDialogChoice& GetChoice() const { return m_choice; }

protected:
    // The marriage tie's and the gift's dialog: a third row for the offering.
    CGaikouDlg(int kind, UINT templateId, const CEnvoyDlgControls& controls, const CDiplomacyOffer& offer,
               CWnd* parent);
    afx_msg void OnOfferingButton() { OnSelectOffering(); }
    void OnSelectOffering();
    // The offering's name (and the treasure's grade) on its lines.
    virtual void ShowOffering() {}

    CGaikouDialogChoice m_choice;
    CDIBButton m_offerButton;
};

#define VK_GAIKOU_DLG(Name, kind)                                                  \
    class Name : public CGaikouDlg {                                               \
    public:                                                                        \
        Name(const CDiplomacyOffer& offer, CWnd* parent) : CGaikouDlg(kind, offer, parent) {} \
    };
VK_GAIKOU_DLG(CGaikouAllianceDlg, 1)
VK_GAIKOU_DLG(CGaikouAbsorbDlg, 3)
VK_GAIKOU_DLG(CGaikouAdviseDlg, 4)
VK_GAIKOU_DLG(CGaikouBreakAllianceDlg, 6)
VK_GAIKOU_DLG(CGaikouHelpDlg, 7)
#undef VK_GAIKOU_DLG

class CGaikouMarriageDlg : public CGaikouDlg {
public:
    CGaikouMarriageDlg(const CDiplomacyOffer& offer, CWnd* parent);
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowOffering() override;
    DECLARE_MESSAGE_MAP()

    CColorStatic m_brideLine;
};

class CGaikouGiftDlg : public CGaikouDlg {
public:
    CGaikouGiftDlg(const CDiplomacyOffer& offer, CWnd* parent);
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ShowOffering() override;
    DECLARE_MESSAGE_MAP()

    CColorStatic m_gradeLine, m_nameLine;
};

// Makes the diplomacy menu ask the player through these dialogs, and the
// negotiations play their scenes.
void RegisterDiplomacyDialogWindows();
