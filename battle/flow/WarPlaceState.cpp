/*
 * Runs the deployment at the start of a battle, choosing on each Update between the player's
 * clicks and automatic placement. Enter starts the deployment and clears the remembered army and
 * phase, which Update compares with the manager's to install or remove a mouse handler once per
 * phase.
 */
#include "battle/flow/WarPlaceState.h"

#include "battle/flow/WarPlaceMouseHandler.h"
#include "battle/model/WarHeadless.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarViewManager.h"

int CWarPlaceState::Enter(CWarStateMachine& sm)
{
    (void)sm;
    CWarHeadlessRunner::BeginDeployment(*CWarManager::Get());
    m_lastGundan = nullptr;
    m_lastPhase = -1;
    return 1;
}

int CWarPlaceState::Update(CWarStateMachine& sm)
{
    (void)sm;
    CWarManager* manager = CWarManager::Get();
    CWarGundan* army = manager->GetActiveGundan();
    CWarBattleView* view = manager->GetView();
    // Without a view there is nobody to click, so even a player's units are placed by DeployPhase.
    const bool byHand = army && view && !manager->GetActingList().IsEmpty() && manager->IsFirstActingButaiPlayer();
    // The null army and phase -1 set by Enter make the first Update with an army count as a new
    // phase.
    const bool newPhase = army != m_lastGundan || manager->GetPhase() != m_lastPhase;
    m_lastGundan = army;
    m_lastPhase = manager->GetPhase();
    if (!byHand) {
        // The computer's placement takes no clicks.
        if (view && newPhase)
            view->ReplaceHandlersLater(nullptr);
        CWarHeadlessRunner::DeployPhase(*manager);
        return 1;
    }
    // One handler for the whole phase: it counts the units placed by hand.
    if (newPhase)
        view->ReplaceHandlersLater(new CWarPlaceMouseHandler);
    return 1;
}

int CWarPlaceState::Exit(CWarStateMachine& sm)
{
    (void)sm;
    if (CWarBattleView* view = CWarManager::Get()->GetView())
        view->CloseButaiInfo();
    return 1;
}
