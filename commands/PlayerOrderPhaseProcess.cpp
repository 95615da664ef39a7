/*
 * Decides what a player's unit does in the order phase and builds the command for it.
 * PreparePlayerUnitOrder fills the request and names a factory slot; CreateUnitCommand passes both
 * to BuildOrderCommand, or answers null when nothing is to be carried out. The request keeps a
 * pointer to this phase.
 */
#include "commands/PlayerOrderPhaseProcess.h"

#include "records/Unit.h"
#include "shell/TurnProcess.h"
#include "world/Validity.h"

bool PreparePlayerUnitOrder(CUnitHandle unit, CShiroHandle castle, COrderRequest& request, int& factory)
{
    factory = ORDER_FACTORY_POST_TURN_UNIT;
    const int code = unit->GetOrderCode();
    if (code == ORDER_NONE) {
        // His own units wait for him; a delegated castle's go home.
        if (!unit->IsCastleDelegated())
            return false;
        // Even under a delegated castle only corps and idle domestic units pass; a domestic unit
        // at work is left alone.
        if (!unit->IsGundanUnit() && !(unit->IsNaiseiUnit() && unit->IsIdleNaiseiUnit()))
            return false;
        return PreparePostTurnUnitOrder(unit, castle, request);
    }
    if (code == ORDER_ORGANIZE || code == ORDER_SPLIT) {
        if (!PreparePostTurnUnitOrder(unit, castle, request))
            return false;
        // The slot changes only once the request is prepared, so a refusal leaves the default set
        // at the top.
        factory = ORDER_FACTORY_PLAYER_UNIT;
        return true;
    }
    if (IsGundanOrder(code) || IsNaiseiDevelopOrder(code) || IsNaiseiWorkOrder(code) || code == ORDER_MOVE)
        return PreparePostTurnUnitOrder(unit, castle, request);
    return false;
}

CPlayerOrderPhaseProcess::CPlayerOrderPhaseProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CPostTurnOrderProcess(parent, daimyou)
{
}

CPlayerOrderPhaseProcess::~CPlayerOrderPhaseProcess() = default;

CCommand* CPlayerOrderPhaseProcess::CreateUnitCommand(CUnitHandle unit)
{
    COrderRequest request;
    request.phase = this;
    int factory = ORDER_FACTORY_POST_TURN_UNIT;
    if (!PreparePlayerUnitOrder(unit, m_castle, request, factory))
        return nullptr;
    return BuildOrderCommand(factory, request);
}

void RegisterPlayerOrderPhase()
{
    RegisterTurnHook(TurnHook::PlayerOrderPhase, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new CPlayerOrderPhaseProcess(parent, daimyou);
    });
}
