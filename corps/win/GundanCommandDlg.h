#pragma once
// The corps command window over the order choice (corps/GundanOrderChoice):
// the corps, what stands at the picked cell and the six order buttons, each
// enabled when its order passes its check there.
#include "corps/GundanOrderChoice.h"
#include "framework/VisualObject.h"
#include "framework/win/VOCtrl.h"
#include "map/win/MapPosCtrl.h"
#include "runtime/AnimationVO.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum GundanCommandDlgId : int {
    kGundanCommandTemplate = 163,
    kGundanCommandPicture = 2070,
    kGundanCommandTarget = 2071,
    kGundanCommandCrest = 2055,
    kGundanCommandGenerals = 2061,
    kGundanCommandAttack = 2064,
    kGundanCommandOrganize = 2065,
    kGundanCommandSplit = 2066,
    kGundanCommandTransport = 2067,
    kGundanCommandMove = 2068,
    kGundanCommandPursue = 2069,
};
// The button of an order type; -1 for another type.
int GetGundanCommandButtonId(int orderType);

// The map around the picked cell with a line on what stands there.
class CGundanTargetCtrl : public CVOCtrl {
public:
    ~CGundanTargetCtrl() override;
    // Takes the picture; false, and nothing attached, without one.
    BOOL Attach(UINT itemId, CWnd* dialog, CGameDoc* doc, CDIB* picture, const char* text);
    CVisualObjectList* GetObjectList() override { return &m_list; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowText(const char* text);

    CVisualObjectList m_list;
    CControlAnimationNotify m_notify;
};

class CGundanCommandDlg : public CVesk5Dlg {
public:
    // Takes the area picture, the map around the picked cell (none for a
    // plain one).
    CGundanCommandDlg(CWnd* parent, CGundanOrderChoice& choice, CDIB* area = nullptr);
    ~CGundanCommandDlg() override;

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnGenerals();
    DECLARE_MESSAGE_MAP()

    CGundanOrderChoice& m_choice;
    CDIBButton m_orders[CGundanOrderChoice::kOrderCount];
    CDIBButton m_generals, m_cancel;
    CColorStatic m_statics[12];
    CDIBStatic m_crest;
    CDaimyouPosCtrl m_picture;
    CGundanTargetCtrl m_target;
    CDIB* m_area;
};

void RegisterGundanCommandDialogWindow();
// The form, sortie, organise and command windows of the corps.
void RegisterCorpsDialogWindows();
