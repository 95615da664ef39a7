/*
 * Fills the player's command table with factories, so the player's turn can build a command
 * without knowing its class. Each factory gets the process that becomes the parent and an argument
 * bundle, and hands its command just the field that command works on. The last call hooks up the
 * order phase, which the turn cycle starts and no menu id reaches.
 */
#include "commands/PersonnelCommands.h"

#include "commands/AdoptionCommand.h"
#include "commands/ExileCommand.h"
#include "commands/ItemTradeCommand.h"
#include "commands/MarriageCommand.h"
#include "commands/MoveBushouCommand.h"
#include "commands/PlayerOrderPhaseProcess.h"
#include "commands/PlayerTurnProcess.h"
#include "commands/RecruitCommand.h"
#include "commands/RetireCommand.h"
#include "commands/RewardPunishCommand.h"

void RegisterPersonnelCommands()
{
    RegisterPlayerMoveBushouCommand();
    // The turn fills in args.daimyou for Retire to Exile and args.castle for the other menu
    // commands. A factory that reads the other field would find it still at its default.
    RegisterPlayerCommand(PlayerCommand::Reward, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerRewardPunishCommand(parent, args.daimyou);
    });
    RegisterPlayerCommand(PlayerCommand::Recruit, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerRecruitCommand(parent, args.castle);
    });
    RegisterPlayerCommand(PlayerCommand::ItemTrade, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CItemTradeCommand(parent, args.castle, CBushouHandle());
    });
    RegisterPlayerCommand(PlayerCommand::Marriage, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerMarriageCommand(parent, args.daimyou);
    });
    RegisterPlayerCommand(PlayerCommand::Adoption, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerAdoptionCommand(parent, args.daimyou);
    });
    RegisterPlayerCommand(PlayerCommand::Retire, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerRetireCommand(parent, args.daimyou);
    });
    RegisterPlayerCommand(PlayerCommand::Exile, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerExileCommand(parent, args.daimyou);
    });
    RegisterPlayerOrderPhase();
}
