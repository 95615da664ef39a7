/*
 * Carries one attack from the order that launched it to the return of the main map. StartAttack
 * makes the process as the order's child; Step then runs the registered expedition, which calls
 * LaunchBattle to be replaced by the battle's process under the same parent. Each state is set
 * before control is switched away, so the next Step continues where the chain left off. A factory
 * must be registered before Step reaches Expedition, or the attack goes straight back to its
 * parent.
 */
#include "battle/flow/WarStartProcess.h"

#include "battle/flow/ShutsujinResult.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/flow/WarController.h"
#include "battle/flow/WarFlowSupport.h"
#include "battle/flow/WarQuickProcess.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "runtime/UiSink.h"
#include "world/Validity.h"

namespace {
CWarStartProcess::ExpeditionFactory g_expedition = nullptr;
} // namespace

void CWarStartProcess::SetExpeditionFactory(ExpeditionFactory factory) { g_expedition = factory; }

CWarStartProcess::CWarStartProcess(CProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle targetCorps)
    : CGameProcess(parent), m_attacker(attacker), m_targetCorps(targetCorps)
{
}

CWarStartProcess::CWarStartProcess(CProcess* parent, CGundanUnitHandle attacker, CShiroHandle targetCastle)
    : CGameProcess(parent), m_attacker(attacker), m_targetCastle(targetCastle), m_castleAttack(1)
{
}

CWarStartProcess::CWarStartProcess(CProcess* parent, CShiroHandle castle, CGundanUnitHandle targetCorps)
    : CGameProcess(parent), m_targetCorps(targetCorps), m_targetCastle(castle), m_castleAttack(0)
{
}

CWarStartProcess* CWarStartProcess::StartAttack(CProcess* order, CGundanUnitHandle attacker,
                                                CGundanUnitHandle targetCorps, CShiroHandle targetCastle)
{
    CWarStartProcess* start = IsValidShiro(targetCastle) ? new CWarStartProcess(order, attacker, targetCastle)
                                                         : new CWarStartProcess(order, attacker, targetCorps);
    // The castle form has no corps argument, so a corps named along with the castle is added here,
    // before the first Step can hand it to the expedition.
    if (IsValidShiro(targetCastle))
        start->m_targetCorps = targetCorps;
    order->SwitchTo(start, true);
    return start;
}

CProcess* CWarStartProcess::LaunchBattle(CProcess* expedition, BattleKind kind, const CShutsujinResult* noBattle)
{
    // The settler needs the expedition's parent as its own; without one nothing is made and the
    // expedition stays in place.
    if (!expedition || !expedition->GetParent())
        return nullptr;
    CProcess* parent = expedition->GetParent();
    switch (kind) {
    case InView: {
        CProcess* controller = new CWarController(parent);
        expedition->SwitchTo(controller, true);
        return controller;
    }
    case Quick: {
        CProcess* quick = new CWarQuickProcess(parent);
        expedition->SwitchTo(quick, true);
        return quick;
    }
    case NoBattle:
        if (!noBattle)
            return nullptr;
        return CWarResultProcess::StartFromExpedition(expedition, *noBattle);
    }
    return nullptr;
}

void CWarStartProcess::Step()
{
    switch (m_state) {
    case Constructed: m_state = Expedition; break;
    case 0:
    case 1: m_state = Finished; break;
    case Finished: SwitchTo(GetParent(), false); break;
    case Expedition: {
        CProcess* expedition =
            g_expedition ? g_expedition(this, m_attacker, m_targetCorps, m_targetCastle, m_castleAttack) : nullptr;
        // Set before the switch, so that the Step after the child's end finds Returned. Without an
        // expedition that same state leads back at the next Step.
        m_state = Returned;
        if (expedition)
            SwitchTo(expedition, true);
        break;
    }
    case Returned:
        m_state = Finished;
        SwitchTo(GetParent(), false);
        ReleaseWarView();
        GetUiSink().ShowMainMap();
        break;
    default: break;
    }
}

void CWarStartProcess::OnEnd()
{
    // The view has let go of the map and the units when the main map came back.
    ReleaseWarView();
    CWarMap::Destroy();
    CWarManager::Destroy();
}
