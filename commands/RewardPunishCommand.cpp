#include "commands/RewardPunishCommand.h"

#include "runtime/Random.h"
#include "world/Bushou.h"

CRewardPunishCommand::CRewardPunishCommand(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouCommand(parent, daimyou)
{
}

CRewardPunishCommand::~CRewardPunishCommand() = default;

void CRewardPunishCommand::Step() { SwitchTo(GetParent(), false); }

int CRewardPunishCommand::ResolveLoyaltyLoss(CBushouHandle general, int loyaltyChange)
{
    if (loyaltyChange >= 0)
        return 0;
    const int loyalty = general->GetLoyalty();
    if (loyalty >= 90)
        return 0;
    // The game's generator: one draw for leaving, a second only when he stays.
    if (PercentChance((92 - loyalty) / 3)) {
        CDaimyouHandle house = general->GetDaimyou();
        general->BecomeRonin(NullBushouHandle, house);
        return 1;
    }
    if (PercentChance((92 - loyalty) / 2))
        general->SetTurned();
    return 0;
}
