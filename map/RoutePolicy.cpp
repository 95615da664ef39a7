#include "map/RoutePolicy.h"

#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteGrid.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Validity.h"

// The root: nothing blocks and no step is taken.

CRoutePolicy::CRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start, const CMapPoint& target,
                           int allowance, Rule rule, Pricing pricing)
    : m_cells(table), m_map(map), m_start(start), m_target(target),
      m_targetIndex(target.IsValid() ? target.GetIndex() : -1),
      // Costs must stay below the markers and within 16 bits.
      m_allowance(allowance > MaxCost ? MaxCost : allowance), m_rule(rule), m_pricing(pricing)
{
}

int CRoutePolicy::Collect(CMapPointList& list)
{
    if (m_rule == RulePath)
        return CollectPath(list);
    list.RemoveAll();
    return 0;
}

int CRoutePolicy::PriceOf(const CMapCell& cell) const
{
    return IsForbidden(cell) ? Impossible : cell.GetMoveCost();
}

int CRoutePolicy::IsForbidden(const CMapCell& cell) const { return cell.IsImpassable(); }

// From the target back to the start, always to the cheapest lower neighbour.
// The target itself may cost anything: a unit sent towards a mountain or the
// sea walks up to it. A walk that cannot get back to the start gives no route.
int CRoutePolicy::CollectPath(CMapPointList& list)
{
    list.RemoveAll();
    if (!m_start.IsValid() || !m_target.IsValid())
        return 0;
    const int start = m_start.GetIndex();
    int here = m_targetIndex;
    list.AddHead(m_target);
    const int(*next)[4] = RouteNeighbours();
    while (here != start) {
        int best = -1;
        int bestCost = m_cells[here].cost;
        for (int d = 0; d < 4; ++d) {
            const int n = next[here][d];
            if (n < 0 || !Cell(here).CanCross(d))
                continue;
            const int c = m_cells[n].cost;
            if (c < OutOfReach && c < bestCost) {
                best = n;
                bestCost = c;
            }
        }
        if (best < 0) {
            list.RemoveAll();
            return 0;
        }
        here = best;
        CMapPoint p;
        p.FromIndex(here);
        list.AddHead(p);
    }
    return static_cast<int>(list.GetCount());
}

// The daimyo's side.

namespace {
// Hostile to the daimyo; with no daimyo, whatever has a house of its own.
int HostileHouse(CDaimyouHandle d, int valid, CDaimyouHandle house)
{
    if (IsValidDaimyou(d))
        return !valid || !d->IsSelfOrAlly(house);
    return !(valid && !IsValidDaimyou(house));
}

// Neither a unit nor a castle that is not in play lets anyone pass.
int UnitIsHostile(const CHouseHostility& houses, CUnitHandle unit)
{
    return IsValidUnit(unit) ? houses.IsHostile(unit->GetDaimyou()) : 1;
}

int CastleIsHostile(const CHouseHostility& houses, CShiroHandle castle)
{
    return IsValidShiro(castle) ? houses.IsHostile(castle->GetOwner()) : 1;
}

int IsCastleBuildingAtSite(CUnitHandle unit) { return unit->GetOrderCode() == 14 && unit->IsAtWorkSite(); }
} // namespace

CHouseHostility::CHouseHostility(CDaimyouHandle daimyou) : m_daimyou(daimyou)
{
    for (SAnswer& a : m_answers)
        a = SAnswer{nullptr, 0};
}

int CHouseHostility::Judge(CDaimyouHandle house) const { return HostileHouse(m_daimyou, 1, house); }

int CHouseHostility::IsHostile(CDaimyouHandle house) const
{
    const CDaimyou* record = house.Get();
    if (!record)
        return Judge(house);
    const int id = record->GetId();
    SAnswer& a = m_answers[id >= 0 && id < AnswerSlots - 1 ? id : AnswerSlots - 1];
    if (a.house != record) {
        a.house = record;
        a.hostile = Judge(house);
    }
    return a.hostile;
}

CDaimyouReachPolicy::CDaimyouReachPolicy(SRouteCell* table, const CMapCell* map, CDaimyouHandle daimyou,
                                         const CMapPoint& start, const CMapPoint& target, int allowance)
    : CRoutePolicy(table, map, start, target, allowance, RuleReach, PriceMove), m_houses(daimyou)
{
}

int CDaimyouReachPolicy::PriceOf(const CMapCell& cell) const { return cell.GetMoveCost(); }
int CDaimyouReachPolicy::CastleBlocks(CShiroHandle castle) const { return CastleIsHostile(m_houses, castle); }
int CDaimyouReachPolicy::UnitBlocks(CUnitHandle unit) const { return UnitIsHostile(m_houses, unit); }

int CGundanReachPolicy::IgnoresUnit(CUnitHandle unit) const
{
    return !unit->IsGundanUnit() && !IsCastleBuildingAtSite(unit);
}
int CGundanReachPolicy::UnitStops(CUnitHandle unit) const { return unit->IsGundanUnit(); }
int CNaiseiReachPolicy::IgnoresUnit(CUnitHandle unit) const { return !unit->IsNaiseiUnit(); }

CDaimyouPathPolicy::CDaimyouPathPolicy(SRouteCell* table, const CMapCell* map, CDaimyouHandle daimyou,
                                       const CMapPoint& start, const CMapPoint& target, Pricing pricing)
    : CRoutePolicy(table, map, start, target, 0, RulePath, pricing), m_houses(daimyou)
{
}

// Obstacles are costly, not closed.
int CDaimyouPathPolicy::PriceOf(const CMapCell& cell) const
{
    const int cost = cell.GetMoveCost();
    if (cost == Impossible)
        return cost;
    return IsForbidden(cell) ? cost + 64 : cost;
}

int CDaimyouPathPolicy::CastleBlocks(CShiroHandle castle) const { return CastleIsHostile(m_houses, castle); }
int CDaimyouPathPolicy::UnitBlocks(CUnitHandle unit) const { return UnitIsHostile(m_houses, unit); }

int CGundanPathPolicy::IgnoresUnit(CUnitHandle unit) const { return !unit->IsGundanUnit(); }
int CGundanPathPolicy::UnitStops(CUnitHandle unit) const { return unit->IsGundanUnit(); }
int CNaiseiPathPolicy::IgnoresUnit(CUnitHandle unit) const { return !unit->IsNaiseiUnit(); }

CRoadRoutePolicy::CRoadRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start,
                                   const CMapPoint& target)
    : CDaimyouPathPolicy(table, map, NullDaimyouHandle, start, target, PriceRoad)
{
}

int CRoadRoutePolicy::IsForbidden(const CMapCell& cell) const
{
    return cell.IsImpassable() || cell.HasNoRoadFlag() || cell.IsCity() || cell.IsHorsePasture() || cell.IsGoldMine()
           || cell.IsMarsh();
}

int CRoadRoutePolicy::PriceOf(const CMapCell& cell) const
{
    if (cell.GetMoveCost() == Impossible)
        return Impossible;
    if (cell.HasRoad())
        return 2;
    if (IsForbidden(cell))
        return 2 + 32;
    if (cell.IsRiver())
        return 2 + 4;
    return 2 + 1;
}

CRiverRoutePolicy::CRiverRoutePolicy(SRouteCell* table, const CMapCell* map, const CMapPoint& start,
                                     const CMapPoint& target)
    : CDaimyouPathPolicy(table, map, NullDaimyouHandle, start, target, PriceRiver)
{
}

int CRiverRoutePolicy::IsForbidden(const CMapCell& cell) const { return !cell.IsRiver(); }
int CRiverRoutePolicy::PriceOf(const CMapCell& cell) const { return IsForbidden(cell) ? Impossible : 1; }
