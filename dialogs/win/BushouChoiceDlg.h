#pragma once
// The base of the personnel dialogs in which the player picks a general and,
// usually, a second party for him. It shows the chosen general's face, status
// and four abilities and offers the two choose buttons; the derived dialog
// keeps the choices, answers the buttons and calls SetBushou whenever its
// general changes.
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"
#include "world/Handles.h"

// Template 204 and its controls.
enum BushouChoiceDlgId : int {
    kBushouChoiceTemplate = 204,
    kChooseBushouButton = 5230,
    kChooseTargetButton = 5231,
    kBushouChoiceText1 = 5233,
    kBushouChoiceText2 = 5234,
    kBushouDetailButton1 = 5235,
    kBushouDetailButton2 = 5236,
    kBushouFacePicture = 5600,
    kBushouPoliticsText = 5601,
    kBushouCommandText = 5602,
    kBushouBattleText = 5603,
    kBushouIntelligenceText = 5604,
    kBushouTargetPicture = 5605,
    kBushouStatusText = 5606,
};

class CBushouChoiceDlg : public CVesk5Dlg {
public:
    CBushouChoiceDlg(CWnd* parent, int backgroundId, int titleId);

    BOOL OnInitDialog() override;
    // Face, the four effective abilities and the status of a valid general;
    // for any other, an empty face and blank texts.
    void SetBushou(CBushouHandle general);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The buttons 5230 and 5231: the derived dialog opens its own list.
    virtual void OnSelectBushou();
    virtual void OnSelectTarget();
    // Virtual so that the destroy entry of the message map reaches a derived
    // class's own; derived dialogs have no message maps of their own.
    virtual void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CColorStatic m_battle;
    CColorStatic m_politics;
    CColorStatic m_command;
    CColorStatic m_status;
    CDIBStatic m_targetPicture;
    CColorStatic m_intelligence;
    CDIBStatic m_face;
    CDIBButton m_ok;
    CDIBButton m_cancel;
    CDIBButton m_chooseTarget;
    CDIBButton m_chooseBushou;
    CColorStatic m_text5234;
    CColorStatic m_text5233;
};
