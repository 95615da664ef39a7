/*
 * Looks the game state up afresh at each call, so a changed setting counts from the next message,
 * and answers the fallback when there is no world or no valid state.
 */
#include "messages/MessageWait.h"

#include "records/GameState.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

bool CurrentGameState(CGameStateHandle* out)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return false;
    world->GetGameState(0, *out);
    return IsValidGameState(*out) != 0;
}

}  // namespace

int MessageSpeedSetting()
{
    CGameStateHandle state;
    // Bits 4 and 5 of the switch word: 0x25 gives 2.
    return CurrentGameState(&state) ? static_cast<int>((state->GetSwitchWord() >> 4) & 3) : -1;
}

int MessageWaitSetting(int withoutGameState)
{
    CGameStateHandle state;
    return CurrentGameState(&state) ? static_cast<int>(state->GetMessageTime()) : withoutGameState;
}
