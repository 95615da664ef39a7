#pragma once
// The player's command that hands a province to the computer: the dialog
// (dialogs/CastleDelegation.h) picks the policy and target of the province's
// main castle, and the command gives the player's other castles of that
// province the same delegation.

#include "commands/ShiroCommand.h"

class CShiroDelegateCommand : public CShiroCommand {
public:
    enum { FailNotMain = 1028, FailNotOwn = 1029, FailHomeProvince = 1030 };
    CShiroDelegateCommand(CProcess* parent, CShiroHandle castle);

    // Any castle of the clan whose turn it is may be delegated, whether or not
    // a general there can act.
    bool CheckSubject() override;
    bool CanStart() override;
    void FormatFailure(int code, CString& text) override;
    void Step() override;

    // The main castle's delegation given to the owner's other castles of the
    // province.
    static void CopyToProvince(CShiroHandle castle);
};

// The player's command 32865.
void RegisterShiroDelegateCommand();
