/*
 * Declares the control ids and the dialog class that puts a CTradeChoice on screen. The button and
 * slider handlers funnel into Reset and Moved or into the two chooser methods, and ShowAll then
 * redraws the window from the choice. The choosers are virtual, so a derived class can supply the
 * answers without opening the list dialogs.
 */
#pragma once
// The merchant's trade window over the trade's rules (commands/ItemTradeCommand):
// sliders for the goods, the treasure lists and the labels that show them.
#include "commands/ItemTradeCommand.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

// The ids must match the controls of the dialog template. Some labels have no name here and appear
// as plain numbers in the label and layout tables.
enum TradeDlgId : int {
    kTradeTemplate = 195,
    kTradeChooseGeneral = 5310,
    kTradeGeneralName = 5312,
    kTradeRationsSlider = 5313,
    kTradeHorsesSlider = 5314,
    kTradeGunsSlider = 5315,
    kTradeSellItems = 5316,
    kTradeSoldCount = 5317,
    kTradeSoldGold = 5318,
    kTradeBuyItems = 5319,
    kTradeBoughtCount = 5320,
    kTradeBoughtGold = 5322,
    kTradeOfferedLeft = 5323,
    kTradeGoldBefore = 5324,
    kTradeRationsReset = 5328,
    kTradeHorsesReset = 5329,
    kTradeGunsReset = 5340,
    kTradeGoldSlider = 5570,
};

class CTradeDlg : public CVesk5Dlg {
public:
    CTradeDlg(CWnd* parent, CTradeChoice& choice);

    CTradeChoice& GetChoice() { return m_choice; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The general and treasure choices; the program's list dialogs.
    virtual BOOL ChooseGeneral(const CBushouList& offer, CBushouHandle& chosen);
    // On cancel chosen must still be filled, with preset, since the sale passes it on without
    // looking at the result.
    virtual BOOL ChooseItems(const CItemList& offer, const char* prompt, const CItemList& preset, CItemList& chosen);
    void ShowAll();
    void ShowNotice(int notice);

    afx_msg void OnChooseGeneral();
    afx_msg void OnSellItems();
    afx_msg void OnBuyItems();
    // These wrappers exist because a message map entry cannot carry the good's index.
    afx_msg void OnResetRations() { Reset(kTradeRations); }
    afx_msg void OnResetHorses() { Reset(kTradeHorses); }
    afx_msg void OnResetGuns() { Reset(kTradeGuns); }
    afx_msg void OnRationsMoved(NMHDR* hdr, LRESULT* result) { Moved(kTradeRations, hdr, result); }
    afx_msg void OnHorsesMoved(NMHDR* hdr, LRESULT* result) { Moved(kTradeHorses, hdr, result); }
    afx_msg void OnGunsMoved(NMHDR* hdr, LRESULT* result) { Moved(kTradeGuns, hdr, result); }
    DECLARE_MESSAGE_MAP()

    void Reset(int good);
    void Moved(int good, NMHDR* hdr, LRESULT* result);

    // Held by reference, so the choice has to outlive the dialog.
    CTradeChoice& m_choice;
    CDIBButton m_ok, m_cancel, m_chooseGeneral, m_sell, m_buy, m_reset[kTradeGoods];
    CCustomSlider m_gold, m_goods[kTradeGoods];
    // Same length and order as the label id table that binds them.
    CColorStatic m_labels[19];
};

// Makes the trade command ask the player through this dialog.
void RegisterTradeDialogWindow();
