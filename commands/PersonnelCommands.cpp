#include "commands/PersonnelCommands.h"

#include "commands/ItemTradeCommand.h"
#include "commands/MoveBushouCommand.h"
#include "commands/PlayerOrderPhaseProcess.h"
#include "commands/PlayerTurnProcess.h"
#include "commands/RecruitCommand.h"
#include "commands/RewardPunishCommand.h"

void RegisterPersonnelCommands()
{
    RegisterPlayerMoveBushouCommand();
    RegisterPlayerCommand(PlayerCommand::Reward, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerRewardPunishCommand(parent, args.daimyou);
    });
    RegisterPlayerCommand(PlayerCommand::Recruit, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerRecruitCommand(parent, args.castle);
    });
    RegisterPlayerCommand(PlayerCommand::ItemTrade, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CItemTradeCommand(parent, args.castle, CBushouHandle());
    });
    RegisterPlayerOrderPhase();
}
