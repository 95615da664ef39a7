#pragma once
// The reward window over the reward's choice (commands/RewardChoice): the
// clan head and the chosen general side by side with their faces, figures,
// skills, treasures and court ranks.
#include "commands/RewardChoice.h"
#include "dialogs/win/RecordListDlgs.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/DIBButton.h"
#include "runtime/win/GameDlg.h"

enum RewardDlgId : int {
    kRewardTemplate = 212,
    kRewardPick = 5500,
    kRewardGive = 5501,
    kRewardStrip = 5502,
    kRewardHeadTreasures = 5503,
    kRewardHeadKani = 5504,
    kRewardTreasures = 5505,
    kRewardKani = 5506,
    kRewardMode = 5534,
    kRewardLoyalty = 5551,
};

// The general list of the reward: OK and Cancel both write its rows back,
// in the order the player last sorted them.
class CRewardBushouListDlg : public CBushouListDlg {
public:
    CRewardBushouListDlg(const CBushouList& offered, int maxChoice, CWnd* parent);
    void SetResultList(CBushouList* list) { m_result = list; }
    void OnOK() override;
    void OnCancel() override;

private:
    void WriteBack();
    CBushouList* m_result = nullptr;
};

class CRewardDlg : public CVesk5Dlg {
public:
    CRewardDlg(CWnd* parent, CRewardChoice& choice);

    CRewardChoice& GetChoice() { return m_choice; }

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Asks before another general is picked while changes are pending.
    virtual bool ConfirmCommit();

    void ShowPanels();
    void ShowMode();
    void UpdateButtons();

    afx_msg void OnPick();
    afx_msg void OnGive();
    afx_msg void OnStrip();
    afx_msg void OnMode();
    DECLARE_MESSAGE_MAP()

    CRewardChoice& m_choice;
    CDIBButton m_ok, m_cancel, m_pick, m_give, m_strip, m_mode;
    CItemListCtrl m_headTreasures, m_treasures;
    CKaniListCtrl m_headKani, m_kani;
    CDIBStatic m_faces[2];
    CColorStatic m_texts[2][10];  // name, castle, 4 abilities, 4 aptitudes
    CColorStatic m_loyalty;
    CDIBStatic m_skills[2][13];
};

void RegisterRewardDialogWindow();
