/*
 * Reads the armies of the current battle and does the closing work on them. AwardWarExperience
 * picks the amounts by the deciding army and passes each army on to AwardWarBattleExperience,
 * unless the status of its corps commander bars it. FillWarResultRecord takes its values from the
 * manager and the map as they stand at the call, so the outcome has to be settled by then.
 * ReleaseWarView cuts the links into the view.
 */
#include "battle/flow/WarFlowSupport.h"

#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "records/GundanUnit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

CBushouHandle GetWarFirstBushou(const CWarGundan* army)
{
    if (!army)
        return CBushouHandle();
    if (const CWarButai* commander = army->FindShushou()) {
        const CBushouHandle g = commander->GetBushou();
        // A commander unit whose general is not valid falls through to the corps commander, who is
        // returned without a check of his own.
        if (IsValidBushou(g))
            return g;
    }
    const CGundanUnitHandle corps = army->GetUnitHandle();
    return IsValidGundanUnit(corps) ? corps->GetCommander() : CBushouHandle();
}

namespace {
int CommanderStatus(CGundanUnitHandle corps)
{
    // -1 equals none of the statuses tested below, so a missing corps or commander makes both
    // questions answer false.
    if (!IsValidGundanUnit(corps))
        return -1;
    const CBushouHandle g = corps->GetCommander();
    return IsValidBushou(g) ? g->GetStatus() : -1;
}
} // namespace

bool IsWarCommanderBusy(CGundanUnitHandle corps)
{
    const int s = CommanderStatus(corps);
    return s == 6 || s == 11 || s == 12;
}

bool IsWarCommanderInUnit(CGundanUnitHandle corps)
{
    const int s = CommanderStatus(corps);
    return s == 11 || s == 12;
}

void AwardWarBattleExperience(CWarGundan* army, int a, int b, int c, int silent)
{
    if (!army)
        return;
    for (POSITION pos = army->GetFieldList().GetHeadPosition(); pos;) {
        const CWarButai* unit = army->GetFieldList().GetNext(pos);
        const CBushouHandle g = unit->GetBushou();
        if (!IsValidBushou(g) || g->IsCaptainPoolMember())
            continue;
        // The roles are tried in this order and the first match decides; a unit with none of them
        // gets 0 and is passed over.
        const int amount = unit->IsShushou() ? a : unit->IsFukushou() ? b : unit->IsGunshi() ? c : 0;
        if (amount)
            g->AddMilitaryExperience(amount, silent);
    }
}

void AwardWarExperience(CWarManager& manager, int silent)
{
    const CWarMap* map = CWarMap::Get();
    if (!map || map->GetSizeCode() == 0)
        return;
    auto award = [&](CWarGundan* army, int a, int b, int c) {
        // The army is tested before its corps is asked for, so award may be called with null.
        if (army && !IsWarCommanderBusy(army->GetUnitHandle()))
            AwardWarBattleExperience(army, a, b, c, silent);
    };
    CWarGundan* winner = manager.GetDecidedGundan();
    if (!winner) {
        award(manager.GetFirstGundan(), 2, 1, 1);
        award(manager.GetSecondGundan(), 2, 1, 1);
        return;
    }
    award(winner, 4, 2, 2);
    award(manager.GetOtherGundan(winner), 2, 1, 1);
}

void FillWarResultRecord(CWarManager& manager, int isQuick, CWarResultRecord& record)
{
    const CWarMap* map = CWarMap::Get();
    record.m_firstBushou = GetWarFirstBushou(manager.GetFirstGundan());
    record.m_secondBushou = GetWarFirstBushou(manager.GetSecondGundan());
    record.m_firstGundan = manager.GetFirstGundan();
    record.m_secondGundan = manager.GetSecondGundan();
    record.m_decidedGundan = manager.GetDecidedGundan();
    record.m_isSiege = manager.IsSiege();
    record.m_outcome = manager.GetOutcome();
    // Shifted by one so that 0 can mean no map: size code 0 is stored as 1.
    record.m_mapSize = map ? map->GetSizeCode() + 1 : 0;
    record.m_isQuick = isQuick;
}

void ReleaseWarView()
{
    // The map is detached even when there is no manager, and so no units to clear.
    if (CWarMap* map = CWarMap::Get())
        map->SetViewManager(nullptr);
    if (!CWarManager::Exists())
        return;
    CWarManager* manager = CWarManager::Get();
    for (int i = 0; i < 2; ++i)
        if (CWarGundan* army = manager->GetGundan(i))
            for (int n = 0; n < CWarGundan::ListCount; ++n)
                for (POSITION pos = army->GetList(n)->GetHeadPosition(); pos;)
                    army->GetList(n)->GetNext(pos)->ClearViewButai();
    manager->ForgetView();
}
