#pragma once
// The daimyo command through which a house rewards and punishes its own
// generals (treasures given or taken, court ranks granted or stripped). The
// computer's turn pushes one: with one chance in three its clan head grants
// a spare rank to the least loyal of the generals who would value it. The
// player's variant runs the reward dialog and shows each general's reaction
// when the dialog commits his changes.

#include "commands/PlayerDaimyouCommand.h"

class CRewardPunishCommand : public CDaimyouCommand {
public:
    // Checks nothing: a null daimyo is caught by the subject check.
    CRewardPunishCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CRewardPunishCommand() override;

    // The daimyo checks, "屬下沒有武將。", "沒有可以賞罰的武將。"
    bool CheckSubject() override;
    // The computer's automatic grant, in one step.
    void Step() override;

    // What a loss of loyalty does to the general after his treatment: he may
    // leave the house (answers 1) or turn in secret (answers 0, like every
    // other case). A reward or no change draws nothing, and neither does a
    // general whose loyalty is still 90 or more.
    int ResolveLoyaltyLoss(CBushouHandle general, int loyaltyChange);

    // The holder gives the rank up, the general gives back his own, then
    // receives it. Nothing for an invalid general, rank or holder.
    static void GrantSpareKani(CBushouHandle general, CKaniHandle rank);
    // The clan head's first spare rank (his second), none with fewer than two.
    static CKaniHandle GetOfferedKani(CBushouHandle head);
    // Whether a general (never the head) could take a rank of that level: he
    // holds none, or a lower one.
    static bool WouldTakeKani(CBushouHandle general, CBushouHandle head, int level);
    // The computer's candidate key: his loyalty, 0 below 80 or when, for a
    // valid rank id, he already holds one at least as high.
    static int32_t GetCandidateKey(CBushouHandle general, int32_t kaniId);
};

class CRewardChoice;
// The program's reward dialog over the choice; runs until the player closes
// it. Until it is registered nobody is asked and nothing changes.
using RewardDialogRunner = void (*)(CRewardChoice& choice);
RewardDialogRunner RegisterRewardDialog(RewardDialogRunner runner);

class CPlayerRewardPunishCommand : public CPlayerDaimyouCommand<CRewardPunishCommand> {
public:
    CPlayerRewardPunishCommand(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerRewardPunishCommand() override;

    // The whole dialog, then back to the parent.
    void Step() override;
    // Code 0: a commit of the general with that id; the low 16 bits are the
    // signed loyalty change, the high 16 bits the signed righteousness change.
    void OnNotify(int32_t code, int32_t a, int32_t b) override;

    void ShowReaction(CBushouHandle general, int loyaltyChange, int righteousnessChange);
};

// The notification of a commit: the two signed changes packed without
// shifting a negative number.
int32_t PackRewardChanges(int loyaltyChange, int righteousnessChange);
void UnpackRewardChanges(int32_t packed, int& loyaltyChange, int& righteousnessChange);
