/*
 * Carries out the actions of battle units as states of the battle's state machine. Apply is the
 * common frame: it selects the unit, runs the Effect of the derived state, finishes the unit's
 * action where due and queues the state that follows. Exit then clears the selection and, for a
 * player's unit, gives control back to the view. The effects check that their units are on the
 * field before acting, because things may have changed since the state was made.
 */
#include "battle/model/WarActionStates.h"

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Random.h"

// The state takes over the unit selected at this moment; a derived state can replace it with
// SetButai.
CWarButaiActionState::CWarButaiActionState()
    : m_unit(CWarManager::Exists() ? CWarManager::Get()->GetSelectedButai() : nullptr)
{
}

void CWarButaiActionState::Apply(CWarManager& manager, CWarStateMachine* sm)
{
    if (manager.IsBattleOver())
        return;
    CWarButai* unit = m_unit;
    if (unit)
        manager.SetSelectedButai(unit);
    // Finishing the action clears the unit's acting flag, so whose command
    // this was is taken before, for the exit.
    m_automatic = !manager.IsFirstActingButaiPlayer() || (unit && unit->IsActing());
    // Effect may queue states, end the battle or take the unit off the field, so everything below
    // asks the manager anew.
    Effect(manager, sm);
    const bool player = manager.IsFirstActingButaiPlayer() && !(unit && unit->IsActing());
    // Once either look, before or after Effect, finds the unit out of the player's hands, the flag
    // stays set and Exit will not open the command handler.
    m_automatic = m_automatic || !player;
    // A unit whose action queued nothing more has finished it, so the phase moves on.
    if (unit && manager.IsOnField(unit) && !unit->HasActed() && !manager.HasQueuedState() && m_endAction
        && (FinishesButai() || !player))
        unit->FinishAction();
    // A queued state already decides what comes next. Only without one does Apply choose: the
    // player gets another command, any other unit goes on to the after-command state.
    if (manager.IsBattleOver() || manager.HasQueuedState())
        return;
    if (player)
        manager.QueueState(new CWarCommandState);
    else
        manager.QueueState(new CWarAfterCommandState);
}

int CWarButaiActionState::Exit(CWarStateMachine& sm)
{
    (void)sm;
    if (!CWarManager::Exists())
        return 1;
    CWarManager* manager = CWarManager::Get();
    // The handler is pushed only for a player's unit that is still on the field and not acting by
    // itself. The selection is cleared below in either case.
    if (CWarBattleView* view = manager->GetView())
        if (m_unit && !m_automatic && !m_unit->IsActing() && manager->IsOnField(m_unit))
            view->PushCommandHandler();
    manager->SetSelectedButai(nullptr);
    return 1;
}

void CWarButaiMovingState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    CWarButai* unit = GetButai();
    if (!unit || !manager.IsOnField(unit))
        return;
    unit->MoveTo(m_target.x, m_target.y, 1);
    CWarMap* map = CWarMap::Get();
    unit->EndMove(map ? map->GetViewManager() : nullptr);
    // A unit that is not in the player's hands goes straight on to act by itself, as nobody will
    // be asked for its next command.
    if (!manager.IsFirstActingButaiPlayer() || unit->IsActing())
        unit->AutoAct(sm);
}

// After a player's move the choice of an attack comes first, and the command handler is pushed
// only when PushAttackPoint answers false. An automatic, finished or lost unit, or a battle that
// is over, takes the base class's way out.
int CWarButaiMovingState::Exit(CWarStateMachine& sm)
{
    CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    CWarButai* unit = GetButai();
    CWarBattleView* view = manager ? manager->GetView() : nullptr;
    if (!view || !unit || unit->IsActing() || !manager->IsOnField(unit) || !manager->IsFirstActingButaiPlayer()
        || manager->IsBattleOver() || unit->HasActed())
        return CWarButaiActionState::Exit(sm);
    manager->SetSelectedButai(nullptr);
    if (!view->PushAttackPoint(unit))
        view->PushCommandHandler();
    return 1;
}

void CWarAttackState::Set(CWarAttackPattern* pattern, CWarButai* attacker, CPoint target)
{
    // Only the pointer is kept, so the pattern must live until Effect has run.
    m_pattern = pattern;
    SetButai(attacker);
    m_target = target;
}

void CWarAttackState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    CWarButai* attacker = GetButai();
    // The defender is looked up by cell when the attack happens, so an empty cell or a unit of the
    // attacker's own army there means no attack.
    CWarButai* defender = manager.GetButaiAt(m_target);
    if (!attacker || !defender || !m_pattern || !manager.IsOnField(attacker)
        || defender->GetOwnGundan() == attacker->GetOwnGundan())
        return;
    manager.ResolveAttack(attacker, defender, m_pattern);
}

namespace {
// Accepts null, so the effects can pass their unit and target unchecked.
bool OnField(CWarManager& manager, CWarButai* unit) { return unit && manager.IsOnField(unit); }
} // namespace

void CWarKonranState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()) && OnField(manager, GetTarget()))
        GetButai()->DoKonran(GetTarget());
}

void CWarChouhatsuState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()) && OnField(manager, GetTarget()))
        GetButai()->DoChouhatsu(GetTarget());
}

void CWarHayaumaNaiouState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()) && OnField(manager, GetTarget()))
        GetButai()->DoNaiou(GetTarget());
}

void CWarHayaumaIkkatsuState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()) && OnField(manager, GetTarget()))
        GetButai()->DoIkkatsu(GetTarget());
}

void CWarShikiteikaState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()))
        GetButai()->DoShikiteika();
}

void CWarKousakuSakuState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()))
        GetButai()->DoSaku();
}

void CWarKousakuDoteState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()))
        GetButai()->DoDote();
}

void CWarHayaumaKobuState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    if (OnField(manager, GetButai()))
        GetButai()->DoKobu();
}

void CWarHayaumaKouyuuState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    CWarButai* unit = GetButai();
    if (!OnField(manager, unit))
        return;
    CWarGundan* enemy = unit->GetEnemyGundan();
    // Nobody won over: the refusal heartens the enemy.
    if (!unit->DoKouyuu() && enemy)
        enemy->AddMorale(10);
}

void CWarKousakuHakaiState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    // A direction outside 0 to 3 does nothing here, and Apply still carries the phase on.
    if (OnField(manager, GetButai()) && GetDirection() >= 0 && GetDirection() < 4)
        GetButai()->DoHakai(GetDirection());
}

void CWarKousakuKabegoeState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    CWarButai* unit = GetButai();
    // The climb is the last test, so it is tried only with a unit on the field and a good
    // direction, and a success returns here. After a fall, 100 troops lose 100 / 6 = 16, and fewer
    // than 6 lose none.
    if (!OnField(manager, unit) || GetDirection() < 0 || GetDirection() >= 4 || unit->DoKabegoe(GetDirection()))
        return;
    // A failed climb: seven times in ten the unit only slides back, else it
    // falls and loses a sixth of its troops, keeping at least one.
    if (!PercentChance(70))
        unit->LoseTroopsTo(unit->GetTroops() / 6, 1);
}

void CWarHayaumaShutsujinState::Effect(CWarManager& manager, CWarStateMachine* sm)
{
    (void)sm;
    CWarButai* unit = GetButai();
    CWarGundan* army = unit ? unit->GetOwnGundan() : nullptr;
    // The reserve must still be in reserve and the cell still free. The hayauma is used only after
    // all these tests, so a failed call costs nothing.
    if (!OnField(manager, unit) || !army || !m_reserve || !army->IsReserve(m_reserve) || manager.IsAnyButaiAt(m_cell))
        return;
    unit->UseHayauma();
    army->DeployReserve(m_reserve, m_cell);
}
