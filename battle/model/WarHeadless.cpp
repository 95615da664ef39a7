/*
 * Plays a battle by polling. Deploy loops over the manager's phases until both armies have placed
 * their units and the first day is queued; Run then takes one queued state after another, applies
 * it and relies on it to queue its successor. Start belongs before both, because it sets up the
 * manager's weather, planner and attack patterns.
 */
#include "battle/model/WarHeadless.h"

#include "battle/model/WarComSide.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarGundanController.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarState.h"

#include <memory>

CWarHeadlessRunner::CWarHeadlessRunner(CWarManager& manager, CWarStateMachine* sm) : m_manager(manager), m_sm(sm) {}

void CWarHeadlessRunner::Start(int climate, CWarBattleView* view) { m_manager.Start(climate, m_sm, view); }

void CWarHeadlessRunner::Deploy()
{
    BeginDeployment(m_manager);
    while (DeployPhase(m_manager)) {
    }
}

void CWarHeadlessRunner::BeginDeployment(CWarManager& manager)
{
    manager.SetActiveGundan(manager.GetGundan(manager.GetPhase() < 2 ? 0 : 1));
    manager.BuildActingList(manager.GetPhase(), 1);
}

bool CWarHeadlessRunner::DeployPhase(CWarManager& manager)
{
    const int phase = manager.GetPhase();
    if (phase >= 4) {
        // Both armies' computer turns look at the placed field, the player's too.
        for (int i = 0; i < 2; ++i)
            if (CWarGundan* army = manager.GetGundan(i))
                if (CWarComTurn* turn = army->GetComTurn())
                    turn->StartPlacement();
        if (!manager.IsBattleOver())
            manager.QueueState(new CWarEveryTurnState);
        return false;
    }
    CWarGundan* army = manager.GetGundan(phase < 2 ? 0 : 1);
    CWarGundanController* controller = army ? army->GetController() : nullptr;
    if (!controller || manager.GetActingList().IsEmpty()) {
        manager.NextPhase();
        return true;
    }
    // Deploy repeats until DeployPhase answers false, so the controller has to advance the phase
    // or empty the acting list, or the loop would not end.
    controller->EndPlacementPhase(*army);
    return true;
}

bool CWarHeadlessRunner::Step()
{
    // The taken state belongs to this function. A command state is destroyed here and not put
    // back, so the next Step finds nothing queued.
    std::unique_ptr<CWarState> state(m_manager.TakeQueuedState());
    if (!state || state->GetStateKind() == kWarStateCommand)
        return false;
    state->Apply(m_manager, m_sm);
    ++m_states;
    if (m_observer)
        m_observer->OnState(*state);
    return true;
}

int32_t CWarHeadlessRunner::Run(long maxStates)
{
    // The count carries over between calls: after Run(100) has hit its limit, Run(150) applies at
    // most 50 more.
    while (!m_manager.IsBattleOver() && m_states < maxStates && Step()) {
    }
    return m_manager.GetOutcome();
}
