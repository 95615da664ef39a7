/*
 * Gives access to the turn order kept in the current world's game state, and to a command castle
 * kept here as an id. State and castle are looked up anew on each call, so no handle outlives its
 * world here. Without a world the order reads as empty and writes to it do nothing.
 */
#include "shell/TurnOrder.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "world/HandleLists.h"
#include "world/World.h"

namespace {
int g_commandCastle = -1;

CGameState* State()
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return nullptr;
    CGameStateHandle state;
    world->GetGameState(0, state);
    return state.Get();
}
}  // namespace

CDaimyouHandle GetTurnDaimyou()
{
    CGameState* state = State();
    return state ? state->GetTurnDaimyou() : NullDaimyouHandle;
}

void GetTurnOrder(CDaimyouList& out)
{
    // Cleared first, so the caller's old entries do not survive when there is no state.
    out.RemoveAll();
    if (CGameState* state = State())
        state->GetTurnOrder(out);
}

void SetTurnOrder(const CDaimyouList& order)
{
    if (CGameState* state = State())
        state->SetTurnOrder(order);
}

bool RemoveFromTurnOrder(CDaimyouHandle daimyou)
{
    CGameState* state = State();
    if (!state)
        return false;
    CDaimyouList order;
    state->GetTurnOrder(order);
    // By address: a daimyo that has just left play must still be found.
    for (POSITION pos = order.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the entry's own position is saved for RemoveAt.
        POSITION at = pos;
        if (order.GetNext(pos).IsEqual(daimyou)) {
            order.RemoveAt(at);
            state->SetTurnOrder(order);
            return true;
        }
    }
    return false;
}

CShiroHandle GetCommandCastle()
{
    CWorld* world = GetCurrentWorld();
    if (!world || g_commandCastle < 0)
        return NullShiroHandle;
    CShiroHandle castle;
    world->GetShiro(g_commandCastle, castle);
    return castle;
}

int SetCommandCastle(CShiroHandle castle)
{
    // An invalid castle leaves the earlier choice standing.
    if (!IsValidShiro(castle))
        return 0;
    g_commandCastle = castle->GetId();
    return 1;
}
