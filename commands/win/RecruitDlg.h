#pragma once
// The recruitment window over the recruitment's choice (commands/RecruitCommand):
// the recruiter and the ronin are picked from lists, the ronin's face and
// figures shown, and the recruiter's estimate of the chance spoken once both
// are chosen.
#include "commands/RecruitCommand.h"
#include "dialogs/win/BushouChoiceDlg.h"

class CRecruitDlg : public CBushouChoiceDlg {
public:
    CRecruitDlg(CWnd* parent, int backgroundId, CRecruitChoice& choice);

    BOOL OnInitDialog() override;
    const GameDlgControlPlace* GetControlLayout() override;
    BOOL GetToolTipText(int controlId, CString& text) override;
    UINT GetHelpId() override { return 2280; }
    void UpdateChance();

protected:
    void OnSelectBushou() override;
    void OnSelectTarget() override;
    // The program's general list over the offer; TRUE with the one chosen.
    virtual BOOL ChooseFrom(const CBushouList& offer, bool recruiters, CBushouHandle& chosen);

    CRecruitChoice& m_choice;
};

// Makes the recruitment command ask the player through this dialog.
void RegisterRecruitDialogWindow();
