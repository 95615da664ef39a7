#pragma once
// The corps command window over the order choice (corps/GundanOrderChoice):
// the corps, what stands at the picked cell and the six order buttons, each
// enabled when its order passes its check there.
#include "corps/GundanOrderChoice.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum GundanCommandDlgId : int {
    kGundanCommandTemplate = 163,
    kGundanCommandTarget = 2071,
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

class CGundanCommandDlg : public CVesk5Dlg {
public:
    CGundanCommandDlg(CWnd* parent, CGundanOrderChoice& choice);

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
    CColorStatic m_statics[13];
};

void RegisterGundanCommandDialogWindow();
// The form, sortie, organise and command windows of the corps.
void RegisterCorpsDialogWindows();
