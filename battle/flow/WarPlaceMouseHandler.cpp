/*
 * Places the units of the acting list one click at a time. Activate prepares the army and fetches
 * the first unit; each accepted click places a unit and fetches the next, until the army has no
 * more or the limit for the map size is reached. The last click hides the placement map, moves the
 * manager to the next phase and has the handlers removed.
 */
#include "battle/flow/WarPlaceMouseHandler.h"

#include "battle/flow/WarViewLayers.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "runtime/UiSink.h"

int CWarPlaceMouseHandler::GetPlacementLimit(int sizeCode) { return sizeCode >= 2 ? 20 : sizeCode == 1 ? 10 : 5; }

void CWarPlaceMouseHandler::Activate()
{
    CWarManager* manager = CWarManager::Exists() ? CWarManager::Get() : nullptr;
    CWarGundan* army = manager ? manager->GetActiveGundan() : nullptr;
    // Leaving here keeps m_active false, so OnLeftDown refuses clicks.
    if (!army)
        return;
    if (CWarBattleView* view = manager->GetView())
        if (CWarMapViewManager* layers = dynamic_cast<CWarMapViewManager*>(view->GetViewManager())) {
            CWarBattleViewBatch batch(view);
            layers->ShowPlacementCells(layers->GetVisibleRect());
        }
    army->BeginPlacement();
    m_position = 0;
    NextButai();
    m_count = 0;
    m_active = true;
}

// m_position is the index after m_current. Past the end of the list m_current becomes null and
// m_position stays, and OnLeftDown then refuses the click.
void CWarPlaceMouseHandler::NextButai()
{
    CWarManager* manager = CWarManager::Get();
    m_current = GetButaiAtIndex(manager->GetActingList(), m_position);
    if (m_current)
        ++m_position;
}

bool CWarPlaceMouseHandler::OnLeftDown(CPoint cell)
{
    if (!m_active || m_done || !CWarManager::Exists())
        return false;
    CWarManager* manager = CWarManager::Get();
    CWarGundan* army = manager->GetActiveGundan();
    CWarMap* map = CWarMap::Get();
    if (!army || !map || !m_current || !map->IsValidCell(cell))
        return false;
    // The cell must belong to the deployment zone of the facing now being placed, and no unit may
    // stand on it.
    if (map->GetDeployFacing(cell.x, cell.y) != manager->GetPlacementFacing() || manager->IsAnyButaiAt(cell))
        return false;
    if (m_current->CanLeadJinkei() && m_current->GetJinkei()) {
        // The formation's cells from there, while the player decides.
        CWarBattleView* view = manager->GetView();
        CWarMapViewManager* layers = view ? dynamic_cast<CWarMapViewManager*>(view->GetViewManager()) : nullptr;
        if (layers) {
            CWarBattleViewBatch batch(view);
            layers->ShowPlaceDirect(m_current, cell);
        }
        const char* text = GetMessageText(FormationQuestion, 0);
        const bool yes = GetUiSink().AskYesNo(text ? text : "", true);
        // The preview is removed for either answer, before a refusal returns. A refused click has
        // not been counted yet, so the same unit waits for another cell.
        if (layers) {
            CWarBattleViewBatch batch(view);
            layers->HidePlaceDirect();
        }
        if (!yes)
            return false;
    }
    // This click is counted before the comparison: with size code 1 the tenth unit makes complete
    // true and ends the phase, even if the army has more to place.
    ++m_count;
    const bool complete = m_count >= GetPlacementLimit(map->GetSizeCode());
    bool more = false;
    {
        CWarBattleViewBatch batch(manager->GetView());
        more = army->PlaceButaiAt(cell);
    }
    if (!more || complete) {
        // Set before the phase moves on, because the handler is replaced later and may still
        // receive clicks until then.
        m_done = true;
        if (CWarBattleView* view = manager->GetView())
            view->HidePlaceMap();
        manager->NextPhase();
        if (CWarBattleView* view = manager->GetView())
            view->ReplaceHandlersLater(nullptr);
        return true;
    }
    NextButai();
    return true;
}
