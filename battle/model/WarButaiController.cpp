/*
 * Decides what one battle unit does on its turn, and what it does once a queued move has ended.
 * Act sends a provoked unit at the nearest enemy and otherwise picks inherited steps by order
 * type; a step that answers zero did nothing, so the next choice is tried. The war manager's queue
 * is the shared result: a queued state carries the action on, while an empty queue lets Conclude
 * end it. AutoAct comes after the move, looks for an attack with the melee filter, and queues the
 * after-command state when there is none.
 */
#include "battle/model/WarButaiController.h"

#include "battle/model/WarActionStates.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarSituation.h"
#include "battle/model/WarState.h"

namespace {
// Without a manager the answer is false, so callers may use the manager directly after a true
// answer.
bool StateQueued() { return CWarManager::Exists() && CWarManager::Get()->HasQueuedState(); }

// A decision that queued nothing has ended the unit's action, whatever branch it took.
int Conclude(CWarButai* unit)
{
    const CWarGundan* army = unit ? unit->GetOwnGundan() : nullptr;
    // Each test guards FinishAction: a queued state still needs the unit, a unit that has acted
    // must not be finished twice, and one no longer on its army's field has no action left to end.
    if (unit && !StateQueued() && !unit->HasActed() && army && army->IsOnField(unit))
        unit->FinishAction();
    return 1;
}

// A missing unit or a unit without a situation counts as having none of the flags.
bool SituationHas(const CWarButai* unit, uint32_t mask)
{
    const CWarSituation* s = unit ? unit->GetSituation() : nullptr;
    return s && s->HasFlag(mask);
}

// After a move: the attack in reach, or the phase goes on.
void AttackAfterMove(CWarButai* unit, int attacked)
{
    if (!attacked && CWarManager::Exists())
        CWarManager::Get()->QueueState(new CWarAfterCommandState);
    (void)unit;
}
} // namespace

// The last resort of most orders in Act. When no stratagem is found the action ends here, and
// Conclude then sees a unit that has acted and leaves it alone.
int CWarComButaiController::Fallback(CWarButai* unit)
{
    if (TryStratagem(unit))
        return 1;
    unit->FinishAction();
    return 0;
}

int CWarComButaiController::FightLocally(CWarButai* unit)
{
    const int kind = unit->GetKind();
    // Only kinds 0 and 1 switch to bows inside a closed enclosure; a unit that is already kind 2
    // goes on to the checks below.
    if (SituationHas(unit, CWarSituation::EnclosureClosed) && (kind == 0 || kind == 1))
        return ChangeToBow(unit);
    if (SituationHas(unit, CWarSituation::EnclosureOpen)) {
        // In an open enclosure without contact an attack comes first. Only when it fails, or when
        // there is contact, does a bow unit turn to spears; other kinds reach the general attack
        // at the end.
        if (!SituationHas(unit, CWarSituation::Contact) && AttackShushouOrInReach(unit, nullptr))
            return 1;
        if (kind == 2)
            return ChangeToSpear(unit);
    }
    return AttackShushouOrInReach(unit, nullptr);
}

int CWarComButaiController::Act(CWarStateMachine* sm, CWarButai* unit)
{
    (void)sm;
    if (!unit)
        return 1;
    BeginDecision();
    unit->SetActing(1);
    // Provocation overrides the order: the order type is not even read, and the unit either
    // attacks the nearest enemy or ends its action.
    if (unit->IsProvoked()) {
        if (!AttackNearest(unit, nullptr))
            unit->FinishAction();
        return Conclude(unit);
    }
    // Success returns without Conclude, so the action is not ended here even if nothing was
    // queued.
    if ((unit->IsShushou() || unit->IsFukushou()) && TryHayauma(unit))
        return 1;
    const int type = unit->GetOrderType();
    CWarMap* map = CWarMap::Get();
    switch (type) {
    case kOrderTypeAttackShushou:
        if (!AttackShushou(unit, nullptr))
            Fallback(unit);
        break;
    case kOrderTypeAttackTarget:
        if (!AttackTargetOrNearest(unit, nullptr) && !AttackNearest(unit, nullptr))
            Fallback(unit);
        break;
    case kOrderTypeAttackNearest:
        if (!AttackNearest(unit, nullptr))
            Fallback(unit);
        break;
    case kOrderTypeMoveTo: {
        const CPoint target = unit->GetOrderCell();
        // The search runs only for a target cell on the map. The cell (-1, -1) stands for no
        // destination, whether the map is missing, the target is invalid or no cell was found.
        const CPoint cell = map && map->IsValidCell(target) ? map->FindCellToward(unit, target) : CPoint(-1, -1);
        int done = 0;
        // done passes through three stages: the move toward the target, then a fight from the
        // present cell, then Fallback. Each stage runs only if the one before answered zero.
        if (cell != CPoint(-1, -1))
            done = MoveOrAttack(unit, cell, nullptr, nullptr, false);
        if (!done)
            done = FightLocally(unit);
        if (!done)
            Fallback(unit);
        break;
    }
    case kOrderTypeRetreat:
        if (!Retreat(unit))
            Fallback(unit);
        break;
    case kOrderTypeJoin:
    case kOrderTypeJoinArea:
        // The answer is not needed here, nor for the three troop changes below: if the step queued
        // nothing, Conclude ends the action.
        ActJoin(unit);
        break;
    case kOrderTypeGate:
        if (!ActGate(unit) && !AttackNearest(unit, nullptr))
            Fallback(unit);
        break;
    case kOrderTypeToFoot:
        ChangeToFoot(unit);
        break;
    case kOrderTypeToSpear:
        ChangeToSpear(unit);
        break;
    case kOrderTypeToBow:
        ChangeToBow(unit);
        break;
    case kOrderTypeAdvance:
        if (!AdvanceToEdge(unit))
            Fallback(unit);
        break;
    case kOrderTypeBreakGate:
        if (!ActGateBreak(unit))
            Fallback(unit);
        break;
    case kOrderTypeCastleAssault:
        // The order of the tests is the order of preference, and short-circuiting stops at the
        // first step that did something, so at most one of them takes effect.
        if (!ActCastleAssault(unit) && !BreakGate(unit) && !AttackShushouOrInReach(unit, nullptr))
            Fallback(unit);
        break;
    case kOrderTypeApproachKeep:
        if (!ApproachKeep(unit))
            Fallback(unit);
        break;
    case kOrderTypeAttackAdvance:
        if (!AttackAdvance(unit))
            Fallback(unit);
        break;
    default:
        // Nine consecutive order values share this branch; a type outside them that has no case of
        // its own simply ends the action.
        if (type >= kOrderTypeJinkei && type < kOrderTypeJinkei + 9) {
            if (unit->CanChangeJinkei(0)) {
                // A chosen formation uses up the whole action, so it is finished at once instead
                // of being left to Conclude.
                if (ChooseJinkei(unit))
                    unit->FinishAction();
                else
                    Fallback(unit);
            } else {
                // A unit that cannot change formation closes up on its own commander instead. With
                // no commander, or no way to approach, it attacks the nearest enemy.
                const CWarButai* own = unit->GetOwnShushou();
                if (!(own && Approach(unit, own->GetCell())) && !AttackNearest(unit, nullptr))
                    Fallback(unit);
            }
        } else {
            unit->FinishAction();
        }
        break;
    }
    return Conclude(unit);
}

int CWarComButaiController::AutoAct(CWarStateMachine* sm, CWarButai* unit)
{
    (void)sm;
    if (!unit)
        return 1;
    const int type = unit->GetOrderType();
    if (unit->IsProvoked()) {
        AttackAfterMove(unit, AttackShushouOrInReach(unit, IsMeleePattern));
    } else if (type == kOrderTypeAttackTarget) {
        int attacked = 0;
        // The ordered target is tried first; a target that is gone or cannot be attacked leaves
        // attacked at 0, and the wider search takes over.
        if (CWarButai* target = unit->GetOrderTarget())
            attacked = AttackNow(unit, target, IsMeleePattern, false);
        if (!attacked)
            attacked = AttackShushouOrInReach(unit, IsMeleePattern);
        // Called with the final result, so the after-command state is queued only when both
        // attempts failed.
        AttackAfterMove(unit, attacked);
    } else if (type == 1 || type == 3 || type == 4 || type == 7 || type == 8 || type == 12 || type == 25
               || (type >= 27 && type <= 31)) {
        AttackAfterMove(unit, AttackShushouOrInReach(unit, IsMeleePattern));
    }
    // An attack just queued finishes the unit when it has been fought.
    if (!StateQueued() || CWarManager::Get()->GetLastState()->GetStateKind() == kWarStateAfterCommand)
        unit->FinishAction();
    return 1;
}

int CWarUserButaiController::Act(CWarStateMachine* sm, CWarButai* unit)
{
    if (!unit)
        return 1;
    BeginDecision();
    unit->SetActing(1);
    if (unit->IsProvoked()) {
        if (!AttackNearest(unit, nullptr))
            unit->FinishAction();
        return Conclude(unit);
    }
    // The steps' answers are mostly dropped, since Conclude ends the action whenever nothing was
    // queued. Only a retreat that fails is finished on the spot.
    switch (unit->GetOrderType()) {
    case kOrderTypeAttackPolicy:
        ActAttack(sm, unit);
        break;
    case kOrderTypeDefendPolicy:
        ActDefend(unit);
        break;
    case kOrderTypeRetreatPolicy:
        if (!Retreat(unit))
            unit->FinishAction();
        break;
    case kOrderTypeJoinArea:
        ActJoin(unit);
        break;
    default:
        unit->FinishAction();
        break;
    }
    return Conclude(unit);
}

int CWarUserButaiController::AutoAct(CWarStateMachine* sm, CWarButai* unit)
{
    (void)sm;
    if (!unit)
        return 1;
    const int type = unit->GetOrderType();
    // A successful attack returns before the lines below, leaving the unit unfinished while its
    // fight is pending. In all other cases, including an order that allows no attack, the
    // after-command state is queued and the action ends.
    if ((unit->IsProvoked() || type == kOrderTypeAttackShushou || type == kOrderTypeAttackPolicy)
        && AttackShushouOrInReach(unit, IsMeleePattern))
        return 1;
    if (CWarManager::Exists())
        CWarManager::Get()->QueueState(new CWarAfterCommandState);
    unit->FinishAction();
    return 1;
}
