#pragma once
// The war council window over the council (corps/WarCouncil): the sortie
// list and the roles the battle allows are chosen from general lists; the
// council ends only through its OK button, once enough generals sortie.
#include "corps/WarCouncil.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum GungiDlgId : int {
    kGungiTemplate = 257,
    kGungiStrategistButton = 5910,
    kGungiViceButton = 5911,
    kGungiSupplyButton = 5914,
    kGungiCommander = 5915,
    kGungiSortieCount = 5918,
    kGungiStrategist = 5919,
    kGungiSupply = 5920,
    kGungiVice0 = 5921,
    kGungiMainFormation = 5930,
    kGungiViceFormation0 = 5931,
    kGungiSortieList = 5960,
    kGungiSortieButton = 5961,
};

// The formation dialog of the battle view, for a unit's present formation
// and the formations its general knows (bit k for kind k, as
// CWarCouncil::GetFormationChoiceMask gives them): the formation chosen, or
// -1 when the player keeps it. Until the battle view registers it, no
// formation can be chosen in the council.
using CouncilFormationChooser = int (*)(CWnd* parent, int current, int knownMask);
CouncilFormationChooser RegisterCouncilFormationChooser(CouncilFormationChooser chooser);

class CGungiDlg : public CVesk5Dlg {
public:
    CGungiDlg(const CWarCouncilRequest& request, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;

    CWarCouncil& GetCouncil() { return m_council; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnChooseSortieList();
    void OnChooseStrategist();
    void OnChooseSupplyGeneral();
    void OnChooseViceCommanders();
    void OnChooseFormation(int slot);
    // Every name, picture and enabled state anew from the council.
    void ShowCouncil();
    // The player's pick from a general list; false when he cancels.
    bool ChooseGenerals(const CBushouList& offer, int maxChoice, const char* prompt, const CBushouList& preset,
                        CBushouList& chosen);

    CWarCouncil m_council;
    CDIBButton m_ok, m_sortieButton, m_strategistButton, m_supplyButton, m_viceButton, m_mainFormation;
    CDIBButton m_viceFormations[3];
    CColorStatic m_commander, m_strategist, m_supply, m_sortieCount;
    CColorStatic m_vice[3];
    CColorListBox m_sortieList;
};

// Makes the expedition hold a player's war council in this window.
void RegisterExpeditionDialogs();
