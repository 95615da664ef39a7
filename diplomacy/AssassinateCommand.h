#pragma once
// Assassination (order 22): the acting general goes to kill a general of
// another house, a clan head included.

#include "diplomacy/BouryakuCommand.h"

// In percent; 0 for an acting general without a house.
int GetAssassinateChance(CBushouHandle general, CBushouHandle target);

class CAssassinateCommand : public CBouryakuCommand {
public:
    CAssassinateCommand(CProcess* parent, CBushouHandle general, CBushouHandle target);

    bool CheckSubject() override;
    // Fails without a code when there is no target general.
    bool CheckCondition() override;
    void Execute() override;

    void Perform();
};

// The merit of a successful assassination: the target's abilities / 15 plus
// 3 for every rank he stood above a foot captain.
int GetAssassinationMerit(CBushouHandle target);
