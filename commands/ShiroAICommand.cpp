/*
 * Decides whether a castle's work falls due this month and whether the game runs at the advanced
 * level. Both answers come from game state record 0, and an invalid record answers no.
 */
#include "commands/ShiroAICommand.h"

#include "records/GameState.h"
#include "records/Shiro.h"
#include "world/Validity.h"

CShiroAICommand::CShiroAICommand(CProcess* parent, CShiroHandle castle) : CShiroCommand(parent, castle) {}

CShiroAICommand::CShiroAICommand(CProcess* parent, int type, CShiroHandle castle)
    : CShiroCommand(parent, type, castle)
{
}

CShiroAICommand::~CShiroAICommand() = default;

int CShiroAICommand::IsCastleTurn(int months, int spread) const
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state) || state->GetMonthCount() <= months)
        return 0;
    if (spread <= 1)
        return 1;
    // With spread 3, castle id 7 gives 7 % 3 = 1, which months 2 and 5 match.
    return GetShiro()->GetId() % spread == (state->GetMonth() - 1) % spread;
}

int CShiroAICommand::IsAdvancedLevel()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->IsAdvancedLevel();
}
