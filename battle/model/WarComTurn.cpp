/*
 * Gives one army's units their orders for a phase. Run renews the planner, sorts the acting list
 * by role and situation, and lets ActAll go through it. There a unit first meets the rules of its
 * side, castle or other, then those for formation leaders, and last the general choice between
 * attacking and joining a leader. A decider that answers true has settled the unit, while false
 * passes it on to the next rule, so the order of the tests is the order of priority. Places and
 * free cells are taken from the thinker along the way, so units early in the list choose first.
 */
#include "battle/model/WarBase.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiAI.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarSituation.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdlib>
#include <vector>

namespace {
const CPoint kNone(-1, -1);

bool Has(const CWarSituation& s, uint32_t mask) { return s.HasFlag(mask) != 0; }

bool InContact(const CWarButai* u)
{
    const CWarSituation* s = u->GetSituation();
    return s && s->HasFlag(CWarSituation::Contact);
}

bool AtIntactGate(const CWarButai* u)
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return false;
    // tests are placeholders
    for (int d = 0; d < 4; ++d)
        if (const CWarGate* gate = map->GetGateList().FindAt(u->GetCell(), d))
            if (gate->IsIntact())
                return true;
    return false;
}

// Makes a filter class without state from an expression on the unit u, for use as a temporary in
// PartitionButai.
#define VK_WAR_FILTER(Name, Expr)                                        \
    class Name : public CWarButaiFilter {                                \
    public:                                                              \
        bool Test(const CWarButai* u) const override { return (Expr); }  \
    };
VK_WAR_FILTER(CWarContactFilter, InContact(u))
VK_WAR_FILTER(CWarNoContactFilter, !InContact(u))
VK_WAR_FILTER(CWarGateFilter, AtIntactGate(u))
VK_WAR_FILTER(CWarGateGuardFilter, !u->IsConfused() && AtIntactGate(u))
VK_WAR_FILTER(CWarShushouFilter, u->IsShushou())
VK_WAR_FILTER(CWarFukushouFilter, u->IsFukushou())
VK_WAR_FILTER(CWarGunshiFilter, u->IsGunshi())
VK_WAR_FILTER(CWarSupplyFilter, u->IsSupplyUnit())
VK_WAR_FILTER(CWarFreeFilter, !u->IsConfused() && !u->IsShushou())
VK_WAR_FILTER(CWarJinkeiLeaderFilter, u->IsFukushou() && u->GetJinkei() != nullptr)
#undef VK_WAR_FILTER

// Moves the units of the remaining list that pass the filter to the result, in order.
void MoveBy(const CWarButaiFilter& filter, std::vector<CWarButai*>& remaining, std::vector<CWarButai*>& result)
{
    std::vector<CWarButai*> kept;
    kept.reserve(remaining.size());
    for (CWarButai* u : remaining)
        (filter.Test(u) ? result : kept).push_back(u);
    remaining.swap(kept);
}

int EnclosureOf(CPoint cell)
{
    const CWarMap* map = CWarMap::Get();
    return map ? map->GetEnclosures().GetNumber(cell) : CWarSetFieldKuruwa::None;
}

// Whether joining the unit gives a place in a formation: it leads one, or its
// general knows one it will take.
bool HasFormationToJoin(const CWarButai* leader)
{
    if (!leader)
        return false;
    if (leader->GetJinkei())
        return true;
    const CBushouHandle g = leader->GetBushou();
    return IsValidBushou(g) && g->GetFormationBits() != 0;
}

void AttackNearestEnemy(CWarButai* u, const CWarComGundanThinker& thinker)
{
    if (CWarButai* nearest = thinker.GetNearestEnemy())
        u->SetOrder(kOrderTypeAttackTarget, nearest, -1, -1);
    else
        u->SetOrder(kOrderTypeAttackShushou, nullptr, -1, -1);
}

bool SetCellOrder(CWarButai* u, int type, CPoint cell) { return u->SetOrder(type, nullptr, cell.x, cell.y), true; }
bool SetPlainOrder(CWarButai* u, int type) { return SetCellOrder(u, type, kNone); }
} // namespace

bool CWarComTurn::StartPlacement()
{
    CWarManager* manager = CurrentWarManager();
    if (CWarPlanner* planner = manager ? manager->GetPlanner() : nullptr)
        planner->Refresh();
    return true;
}

bool CWarComTurn::Run()
{
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return true;
    // The day's start cleared the command areas; the plan needs where the
    // leaders' formations stand now.
    if (CWarMap* map = CWarMap::Get())
        map->ShowAllMeireiAreas();
    if (CWarPlanner* planner = manager->GetPlanner())
        planner->Refresh();
    PartitionButai(manager->GetActingList(), 0);
    manager->BeginActingIteration();
    ActAll();
    return true;
}

bool CWarComTurn::PartitionButai(CWarButaiPtrList& list, int flag)
{
    std::vector<CWarButai*> remaining;
    remaining.reserve(static_cast<size_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;)
        remaining.push_back(list.GetNext(pos));
    std::vector<CWarButai*> result;
    result.reserve(remaining.size());
    const CWarManager* manager = CurrentWarManager();
    const int size = CurrentWarMapSize();
    if (flag) {
        MoveBy(CWarShushouFilter(), remaining, result);
        MoveBy(CWarFukushouFilter(), remaining, result);
        MoveBy(CWarGunshiFilter(), remaining, result);
        MoveBy(CWarSupplyFilter(), remaining, result);
        result.insert(result.end(), remaining.begin(), remaining.end());
    } else if (manager && manager->IsSiege()) {
        MoveBy(CWarGateGuardFilter(), remaining, result);
        MoveBy(CWarFreeFilter(), remaining, result);
        MoveBy(CWarShushouFilter(), remaining, result);
        MoveBy(CWarGateFilter(), remaining, result);
        MoveBy(CWarNoContactFilter(), remaining, result);
        MoveBy(CWarGunshiFilter(), remaining, result);
        result.insert(result.end(), remaining.begin(), remaining.end());
    } else if (size != 0) {
        MoveBy(CWarJinkeiLeaderFilter(), remaining, result);
        MoveBy(CWarShushouFilter(), remaining, result);
        MoveBy(CWarFukushouFilter(), remaining, result);
        MoveBy(CWarGunshiFilter(), remaining, result);
        result.insert(result.end(), remaining.begin(), remaining.end());
    } else {
        MoveBy(CWarShushouFilter(), remaining, result);
        MoveBy(CWarContactFilter(), remaining, result);
        result.insert(result.begin(), remaining.begin(), remaining.end());
    }
    list.RemoveAll();
    for (CWarButai* u : result)
        list.AddTail(u);
    return true;
}

void CWarComTurn::ActAll()
{
    CWarManager* manager = CurrentWarManager();
    CWarMap* map = CWarMap::Get();
    CWarPlanner* planner = manager ? manager->GetPlanner() : nullptr;
    CWarComGundanThinker* thinker = m_army ? m_army->GetThinker() : nullptr;
    if (!manager || !map || !planner || !thinker)
        return;
    std::vector<CWarButai*> acting;
    for (POSITION pos = manager->GetActingList().GetHeadPosition(); pos;)
        acting.push_back(manager->GetActingList().GetNext(pos));
    const bool siege = manager->IsSiege() != 0;
    const int size = map->GetSizeCode();
    for (CWarButai* u : acting) {
        const CWarSituation* s = u->GetSituation();
        if (u->HasActed() || !s)
            continue;
        if (m_army->HasCastle() ? DecideCastleSide(u, *planner, *thinker, *s) : DecideOther(u, *planner, *thinker, *s))
            continue;
        if (u->CanLeadJinkei() && size != 0 && !siege && DecideLeader(u, *s))
            continue;
        if (u->IsGunshi() && Has(*s, CWarSituation::Contact)) {
            SetPlainOrder(u, kOrderTypeAdvance);
            continue;
        }
        // A leader joins nobody: without a formation of his own he fights as
        // a plain unit instead of falling in behind himself.
        if (size == 0 || siege || u->GetJinkei() || u->CanLeadJinkei()) {
            AttackNearestEnemy(u, *thinker);
            continue;
        }
        const int join = map->HasCommandAreas() ? kOrderTypeJoinArea : kOrderTypeJoin;
        if (u->GetOrderType() == join && HasFormationToJoin(u->GetOrderTarget()))
            continue;
        CWarButai* leader = nullptr;
        if (thinker->TestFlag(CWarComGundanThinker::ShushouPlaces))
            leader = thinker->TakeShushouPlace();
        else if (thinker->TestFlag(CWarComGundanThinker::FukushouPlaces))
            leader = thinker->TakeFukushouPlace(0);
        else if (thinker->TestFlag(CWarComGundanThinker::FukushouPlaces << 1))
            leader = thinker->TakeFukushouPlace(1);
        else if (thinker->TestFlag(CWarComGundanThinker::FukushouPlaces << 2))
            leader = thinker->TakeFukushouPlace(2);
        else
            leader = m_army->FindNearestLeader(u);
        // A leader who leads no formation and knows none has no place to
        // give: his units go for the enemy themselves.
        if (!HasFormationToJoin(leader))
            AttackNearestEnemy(u, *thinker);
        else
            u->SetOrder(join, leader, -1, -1);
    }
}

bool CWarComTurn::DecideCastleSide(CWarButai* u, CWarPlanner& planner, CWarComGundanThinker& thinker,
                                   const CWarSituation& s)
{
    CWarMap* map = CWarMap::Get();
    CWarManager* manager = CurrentWarManager();
    if (!map || !manager)
        return false;
    CWarBaseManager& bases = map->GetBaseManager();
    const CPoint keep = bases.GetMainCastleCell();
    const CPoint at = u->GetCell();
    const bool onKeep = bases.IsMainCastleCell(at) != 0;
    const bool bow = u->GetKind() == 2;
    const int enclosure = EnclosureOf(at);
    if (thinker.TestFlag(CWarComGundanThinker::KeepInContact) && !onKeep) {
        if (bow && Has(s, CWarSituation::ContactBusy))
            return SetPlainOrder(u, kOrderTypeToSpear);
        if (enclosure != 0)
            return SetCellOrder(u, kOrderTypeMoveTo, keep);
        return SetPlainOrder(u, kOrderTypeAttackNearest);
    }
    if (planner.IsBalanceAtLeast(5, m_army) && !onKeep)
        return SetPlainOrder(u, kOrderTypeAttackAdvance);
    if (thinker.TestFlag(CWarComGundanThinker::KeepEmpty)) {
        // One unit a turn is sent to the keep.
        thinker.ClearFlag(CWarComGundanThinker::KeepEmpty);
        return SetCellOrder(u, kOrderTypeMoveTo, keep);
    }
    if (thinker.TestFlag(CWarComGundanThinker::Intruders) && !onKeep && !thinker.GetIntruders().IsEmpty())
        return u->SetOrder(kOrderTypeAttackTarget, thinker.GetIntruders().GetHead(), -1, -1), true;
    const CWarKuruwa* inner = map->GetAreas().FindArea(0);
    if (inner && inner->IsOpen()) {
        if (enclosure == 0 && !onKeep) {
            if (bow && Has(s, CWarSituation::ContactBusy))
                return SetPlainOrder(u, kOrderTypeToSpear);
            return SetPlainOrder(u, kOrderTypeAttackNearest);
        }
        return SetCellOrder(u, kOrderTypeMoveTo, keep);
    }
    if (thinker.TestFlag(CWarComGundanThinker::GatesContested) && !onKeep) {
        if (u->GetOrderType() == kOrderTypeGate && planner.IsOwnGate(CWarButaiAI::GateOfValue(u->GetOrderValue())))
            return true;
        if (CWarGate* gate = thinker.GetNearestGate(u))
            if (thinker.GetFreeCellForGate(u, gate) != kNone)
                return u->SetOrderValue(kOrderTypeGate, CWarButaiAI::ValueOfGate(gate)), true;
    }
    const bool onTower = bases.IsTowerAt(at) != 0;
    if (bow && (onKeep || onTower) && Has(s, CWarSituation::Contact))
        return SetPlainOrder(u, kOrderTypeToSpear);
    const CPoint target = u->GetOrderCell();
    if (u->GetOrderType() == kOrderTypeMoveTo && target != kNone && target != at) {
        if (!manager->IsAnyButaiAt(target))
            return true;
        const CPoint free = thinker.TakeNearestFreeCell(u);
        if (free != kNone)
            SetCellOrder(u, kOrderTypeMoveTo, free);
        return true;
    }
    const int terrain = map->IsValidCell(at) ? map->GetTerrain(at.x, at.y) : 0;
    if (Has(s, CWarSituation::EnclosureOpen) && terrain != 16 && terrain != 15) {
        const int type = u->GetOrderType();
        if (type == kOrderTypeAttackAdvance || type == 1 || type == 2 || type == 3)
            return true;
        const CPoint free = thinker.TakeNearestFreeCell(u);
        if (free != kNone)
            return SetCellOrder(u, kOrderTypeMoveTo, free);
    }
    if (planner.IsTargetCell(at) || onKeep || onTower)
        return SetPlainOrder(u, kOrderTypeMoveTo);
    if (Has(s, CWarSituation::EnclosureClosed)) {
        const CPoint free = thinker.TakeNearestFreeCell(u);
        if (free != kNone)
            return SetCellOrder(u, kOrderTypeMoveTo, free);
    }
    return false;
}

bool CWarComTurn::DecideOther(CWarButai* u, CWarPlanner& planner, CWarComGundanThinker& thinker, const CWarSituation& s)
{
    if ((planner.IsBalance(0, m_army) && u->GetTroops() < 500) || Has(s, CWarSituation::Weak)
        || thinker.TestFlag(CWarComGundanThinker::ShushouWeak))
        return SetPlainOrder(u, kOrderTypeRetreat);
    const CWarManager* manager = CurrentWarManager();
    if (manager && manager->IsSiege())
        return DecideSiegeAttacker(u, thinker, s);
    if (CurrentWarMapSize() != 0)
        return false;
    const CWarGundan* enemy = manager ? manager->GetOtherGundan(m_army) : nullptr;
    const CWarComGundanThinker* theirs = enemy ? enemy->GetThinker() : nullptr;
    if (theirs && theirs->TestFlag(CWarComGundanThinker::Mounted) && (u->GetKind() == 0 || u->GetKind() == 2))
        return SetPlainOrder(u, kOrderTypeToSpear);
    return false;
}

bool CWarComTurn::DecideSiegeAttacker(CWarButai* u, CWarComGundanThinker& thinker, const CWarSituation& s)
{
    const CWarManager* manager = CurrentWarManager();
    const CWarGundan* enemy = manager ? manager->GetOtherGundan(m_army) : nullptr;
    const CWarComGundanThinker* theirs = enemy ? enemy->GetThinker() : nullptr;
    if (theirs && theirs->TestFlag(CWarComGundanThinker::SuppliesShort))
        return SetPlainOrder(u, kOrderTypeAdvance);
    if (Has(s, CWarSituation::EnclosureClosed))
        return DecideInEnclosure(u);
    if (thinker.IsGoingToShushou(u))
        return SetPlainOrder(u, kOrderTypeAttackShushou);
    if (thinker.IsGoingToMainCastle(u))
        return SetPlainOrder(u, kOrderTypeApproachKeep);
    if (thinker.TestFlag(CWarComGundanThinker::GateGroups))
        if (CWarGate* gate = thinker.GetGateOfButai(u)) {
            int type = kOrderTypeBreakGate;
            if (!thinker.IsGateLeader(u, gate) && u->IsShushou())
                type = kOrderTypeCastleAssault;
            return u->SetOrderValue(type, CWarButaiAI::ValueOfGate(gate)), true;
        }
    return false;
}

bool CWarComTurn::DecideInEnclosure(CWarButai* u)
{
    CWarMap* map = CWarMap::Get();
    const CWarManager* manager = CurrentWarManager();
    if (!map || !manager)
        return false;
    const int e = EnclosureOf(u->GetCell());
    const CWarGundan* enemy = manager->GetOtherGundan(m_army);
    const CWarButai* commander = enemy ? enemy->GetFirstShushou() : nullptr;
    if (commander && EnclosureOf(commander->GetCell()) == e)
        return SetPlainOrder(u, kOrderTypeAttackShushou);
    const CPoint keep = map->FindMainCastleCell();
    if (map->IsValidCell(keep) && EnclosureOf(keep) == e)
        return SetPlainOrder(u, kOrderTypeApproachKeep);
    const CWarKuruwa* area = map->GetAreas().FindArea(e);
    if (!area)
        return false;
    CWarPointList sides;
    std::vector<int> facings;
    area->CollectGateSides(sides, &facings, CWarKuruwa::Inner, kWarAnyArea);
    area->CollectGateSides(sides, &facings, CWarKuruwa::Outer, kWarAnyArea);
    CWarPointList withGate;
    std::vector<CWarGate*> gates;
    size_t i = 0;
    for (POSITION pos = sides.GetHeadPosition(); pos; ++i) {
        const CPoint c = sides.GetNext(pos);
        CWarGate* gate = map->GetGateList().FindAt(c, facings[i]);
        if (gate && gate->IsIntact()) {
            withGate.AddTail(c);
            gates.push_back(gate);
        }
    }
    if (withGate.IsEmpty())
        return false;
    const CPoint nearest = map->FindNearestOfList(u, withGate);
    i = 0;
    for (POSITION pos = withGate.GetHeadPosition(); pos; ++i)
        if (withGate.GetNext(pos) == nearest)
            return u->SetOrderValue(kOrderTypeBreakGate, CWarButaiAI::ValueOfGate(gates[i])), true;
    return false;
}

bool CWarComTurn::DecideLeader(CWarButai* u, const CWarSituation& s)
{
    CWarMap* map = CWarMap::Get();
    const CPoint at = u->GetCell();
    if (Has(s, CWarSituation::FavourableLeaders) && !s.GetFavourableLeaders().IsEmpty() && map) {
        const CWarButaiPtrList& leaders = s.GetFavourableLeaders();
        CWarButai* leader = nullptr;
        int best = 0;
        for (POSITION pos = leaders.GetHeadPosition(); pos;) {
            CWarButai* l = leaders.GetNext(pos);
            const int d = std::abs(l->GetCell().x - at.x) + std::abs(l->GetCell().y - at.y);
            if (!leader || d < best) {
                leader = l;
                best = d;
            }
        }
        CWarButaiPtrList group;
        map->CollectSubordinates(leader, group);
        CWarButai* target = nullptr;
        for (POSITION pos = group.GetHeadPosition(); pos;) {
            CWarButai* g = group.GetNext(pos);
            const int d = std::abs(g->GetCell().x - at.x) + std::abs(g->GetCell().y - at.y);
            if (!target || d < best) {
                target = g;
                best = d;
            }
        }
        if (target)
            return u->SetOrder(kOrderTypeAttackTarget, target, -1, -1), true;
    }
    if (Has(s, CWarSituation::JinkeiAdvised))
        return SetPlainOrder(u, kOrderTypeJinkei + s.GetAdvisedJinkei());
    if (Has(s, CWarSituation::SmallGroup))
        return SetPlainOrder(u, kOrderTypeMoveTo);
    if (Has(s, CWarSituation::NoJinkeiSuits))
        return SetPlainOrder(u, kOrderTypeAdvance);
    return false;
}
