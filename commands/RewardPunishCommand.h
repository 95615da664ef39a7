#pragma once
// The daimyo command through which a house rewards and punishes its own
// generals (treasures given or taken, court ranks granted or stripped). The
// computer's turn pushes one as its final step; the player's variant replaces
// the step with the reward dialog and words its report by the outcome of
// each punishment.

#include "commands/DaimyouCommand.h"

class CRewardPunishCommand : public CDaimyouCommand {
public:
    // Checks nothing: a null daimyo is caught by the subject check.
    CRewardPunishCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CRewardPunishCommand() override;

    // The computer's own choice of reward is the computer players'; until
    // then the command ends at once.
    void Step() override;

    // What a loss of loyalty does to the general after his treatment: he may
    // leave the house (answers 1) or turn in secret (answers 0, like every
    // other case). A reward or no change draws nothing, and neither does a
    // general whose loyalty is still 90 or more.
    int ResolveLoyaltyLoss(CBushouHandle general, int loyaltyChange);
};
