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
    m_manager.BuildActingList(m_manager.GetPhase(), 1);
    for (int phase = m_manager.GetPhase(); phase < 4; phase = m_manager.GetPhase()) {
        CWarGundan* army = m_manager.GetGundan(phase < 2 ? 0 : 1);
        CWarGundanController* controller = army ? army->GetController() : nullptr;
        if (!controller) {
            m_manager.NextPhase();
            continue;
        }
        if (!controller->IsPlayerController() && army->GetComTurn())
            army->GetComTurn()->StartPlacement();
        controller->EndPlacementPhase(*army);
    }
    if (!m_manager.IsBattleOver())
        m_manager.QueueState(new CWarEveryTurnState);
}

bool CWarHeadlessRunner::Step()
{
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
    while (!m_manager.IsBattleOver() && m_states < maxStates && Step()) {
    }
    return m_manager.GetOutcome();
}
