/*
 * Condenses the battle into what one army's computer turn asks for: decision flags, the nearest
 * enemy, places beside leaders, free castle cells, intruders, and groups of units for the enemy's
 * gates. Think rebuilds these from the field lists, the units' situations and the planner's gates
 * and cells, so the planner's lists must be filled before it runs. The turn code then reads flags
 * and lists, while the Take methods use up places and cells as units receive them. Two queries
 * fill the map's shared distance search and then read costs from it; the gate grouping keeps
 * searches of its own.
 */
#include "battle/model/WarBase.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiAI.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarRouteSearch.h"
#include "battle/model/WarSituation.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace {
const CPoint kNone(-1, -1);

// Different pointers can stand for the same unit, so IsSameButai is asked from both sides. A null
// on either side never matches.
bool SameUnit(const CWarButai* a, const CWarButai* b) { return a && b && (a == b || a->IsSameButai(b) || b->IsSameButai(a)); }

bool SituationHas(const CWarButai* unit, uint32_t mask)
{
    // A null unit, or one without a situation, counts as not having the flag, so callers can pass
    // the result of FindShushou unchecked.
    const CWarSituation* s = unit ? unit->GetSituation() : nullptr;
    return s && s->HasFlag(mask);
}

// Copies the list's pointers, so callers loop without holding a list position. A null army gives
// an empty vector, which is why Think can look for intruders without testing the enemy first.
std::vector<CWarButai*> FieldOf(const CWarGundan* army)
{
    std::vector<CWarButai*> units;
    if (!army)
        return units;
    const CWarButaiPtrList& field = const_cast<CWarGundan*>(army)->GetFieldList();
    for (POSITION pos = field.GetHeadPosition(); pos;)
        units.push_back(field.GetNext(pos));
    return units;
}

// The distance field from the unit: its route cost to every cell.
int32_t CostFrom(CWarMap& map, CPoint cell) { return map.IsValidCell(cell) ? map.GetDistanceSearch().GetCost(cell) : kWarUnreached; }
} // namespace

bool CWarComGundanThinker::IsShortOfSupplies(int supplies, int troops, int day)
{
    // At least one day is always reckoned with, so day 25 counts like day 19. The division comes
    // first and drops the remainder: 4500 troops on day 12 need 5 x 8 = 40, so 39 is short and 40
    // is not, and fewer than 900 troops need nothing.
    const int left = std::max(1, 20 - day);
    return supplies < troops / 900 * left;
}

int CWarComGundanThinker::Think()
{
    CWarManager* manager = m_army ? m_army->GetManager() : nullptr;
    if (!manager)
        return 1;
    // The former active army is put back at the end, so a new early return after this line would
    // have to restore it too.
    CWarGundan* before = manager->SetActiveGundan(m_army);
    m_flags = 0;
    const std::vector<CWarButai*> field = FieldOf(m_army);
    // The situations are renewed before anything else, because the Weak, Outnumbered and Contact
    // tests below read their flags.
    for (CWarButai* unit : field)
        if (CWarSituation* s = unit->GetSituation())
            s->Update();
    const CWarGundan* enemy = manager->GetOtherGundan(m_army);
    const int fieldMask = 1 << CWarGundan::FieldList;
    // More than five times is needed: against 1000 troops in the field, 5001 set the flag and 5000
    // do not. Reserves count on neither side here, unlike in the supply test below.
    if (enemy && enemy->GetStrength(fieldMask) > 5 * m_army->GetStrength(fieldMask))
        m_flags |= EnemyFarStronger;
    const CWarButai* commander = m_army->FindShushou();
    if (SituationHas(commander, CWarSituation::Weak))
        m_flags |= ShushouWeak;
    if (SituationHas(commander, CWarSituation::Outnumbered))
        m_flags |= ShushouOutnumbered;
    for (CWarButai* unit : field) {
        if (unit->IsGunshi() && SituationHas(unit, CWarSituation::Weak))
            m_flags |= GunshiWeak;
        // This flag is meant for the other side: the enemy's turn code reads it from this thinker
        // when it chooses orders for its own units.
        if (unit->GetKind() == 3 || unit->GetKind() == 4)
            m_flags |= Mounted;
    }
    const int troops = m_army->GetStrength(fieldMask | (1 << CWarGundan::ReserveList));
    if (IsShortOfSupplies(m_army->GetSupplies(), troops, manager->GetDayCount()))
        m_flags |= SuppliesShort;
    // Sets place flags in m_flags, so it has to follow the reset to zero above.
    UpdateJoinPlaces();
    FindNearestEnemy();
    CWarPlanner* planner = manager->GetPlanner();
    CWarMap* map = CWarMap::Get();
    if (m_army->HasCastle() && planner && map) {
        m_contested = planner->GetOwnGates();
        if (!m_contested.empty())
            m_flags |= GatesContested;
        // Lists the planner's target cells that nobody stands on at this moment.
        // TakeNearestFreeCell shortens the list during the turn, and it is filled again here at
        // the next Think.
        m_freeCells.RemoveAll();
        const CWarPointList& cells = planner->GetTargetCells();
        for (POSITION pos = cells.GetHeadPosition(); pos;) {
            const CPoint c = cells.GetNext(pos);
            if (!manager->IsAnyButaiAt(c))
                m_freeCells.AddTail(c);
        }
        TestMainCastle();
        m_intruders.RemoveAll();
        for (CWarButai* e : FieldOf(enemy))
            if (map->IsInClosedArea(e->GetCell()))
                m_intruders.AddTail(e);
        if (!m_intruders.IsEmpty())
            m_flags |= Intruders;
    } else if (enemy && enemy->HasCastle() && planner && !planner->GetIntactGates().empty()) {
        // The army without the castle comes here, and only while the enemy's castle still has
        // intact gates; otherwise the groups of an earlier call stay but GateGroups is not set.
        AssignGates();
        m_flags |= GateGroups;
    }
    manager->SetActiveGundan(before);
    return 1;
}

int CWarComGundanThinker::UpdateJoinPlaces()
{
    // Zeroed before the early return, so a siege or a map of size code 0 leaves no places to hand
    // out.
    m_shushouPlaces = 0;
    m_fukushouPlaces[0] = m_fukushouPlaces[1] = m_fukushouPlaces[2] = 0;
    const CWarManager* manager = m_army->GetManager();
    const CWarMap* map = CWarMap::Get();
    if (!map || (manager && manager->IsSiege()) || map->GetSizeCode() == 0)
        return 1;
    const std::vector<CWarButai*> field = FieldOf(m_army);
    auto places = [&field](const CWarButai* leader) {
        // A leader takes four units. Those already ordered to join him count against that, so
        // three joined leave one place, and four or more leave none.
        int joined = 0;
        for (const CWarButai* unit : field) {
            const int type = unit->GetOrderType();
            if ((type == kOrderTypeJoinArea || type == kOrderTypeJoin) && SameUnit(unit->GetOrderTarget(), leader))
                ++joined;
        }
        return std::max(0, 4 - joined);
    };
    if (const CWarButai* commander = m_army->FindShushou()) {
        m_shushouPlaces = places(commander);
        if (m_shushouPlaces)
            m_flags |= ShushouPlaces;
    }
    if (map->GetSizeCode() == 2)
        for (int i = 0; i < 3; ++i) {
            const CWarButai* leader = m_army->FindButai(m_army->GetFukushouSlot(i));
            if (!leader || !m_army->GetFukushouSlot(i))
                continue;
            m_fukushouPlaces[i] = places(leader);
            // The three deputies use neighbouring bits from FukushouPlaces up: 0x80, 0x100 and
            // 0x200. The next named flag is 0x400, so a fourth deputy would collide with
            // KeepEmpty.
            if (m_fukushouPlaces[i])
                m_flags |= FukushouPlaces << i;
        }
    return 1;
}

CWarButai* CWarComGundanThinker::TakeShushouPlace()
{
    CWarButai* commander = m_army->FindShushou();
    // Using the last place clears the flag, which sends the next caller on to the deputies. The
    // commander is answered even when no place was left, so callers test the flag first.
    if (m_shushouPlaces > 0 && --m_shushouPlaces == 0)
        m_flags &= ~ShushouPlaces;
    return commander;
}

CWarButai* CWarComGundanThinker::TakeFukushouPlace(int i)
{
    if (i < 0 || i > 2)
        return nullptr;
    CWarButai* leader = m_army->GetFukushouSlot(i) ? m_army->FindButai(m_army->GetFukushouSlot(i)) : nullptr;
    // Works like TakeShushouPlace, with the flag bit shifted to the deputy's slot; an index
    // outside 0..2 changes nothing.
    if (m_fukushouPlaces[i] > 0 && --m_fukushouPlaces[i] == 0)
        m_flags &= ~(FukushouPlaces << i);
    return leader;
}

bool CWarComGundanThinker::FindNearestEnemy()
{
    m_nearest = nullptr;
    const CWarManager* manager = m_army->GetManager();
    const CWarMap* map = CWarMap::Get();
    const CWarGundan* enemy = manager ? manager->GetOtherGundan(m_army) : nullptr;
    if (!map || !enemy)
        return false;
    const CWarButaiPtrList& own = m_army->GetFieldList();
    // Measured from the last unit of the field list only.
    const CPoint from = own.IsEmpty() ? kNone : own.GetTail()->GetCell();
    int best = 0;
    for (CWarButai* e : FieldOf(enemy)) {
        const CPoint c = e->GetCell();
        if (!map->IsValidCell(c))
            continue;
        // An army without the castle passes over enemies on castle ground, so its nearest enemy is
        // one outside the castle, or none.
        if (!m_army->HasCastle() && map->IsCastleGround(c))
            continue;
        // Distance is steps along x plus steps along y, not route cost: from (2,3) to (5,1) it is
        // 3 + 2 = 5. With no own unit all distances are 0, and the first enemy that qualifies
        // stays chosen.
        const int d = own.IsEmpty() ? 0 : std::abs(c.x - from.x) + std::abs(c.y - from.y);
        if (!m_nearest || d < best) {
            m_nearest = e;
            best = d;
        }
    }
    return m_nearest != nullptr;
}

bool CWarComGundanThinker::TestMainCastle()
{
    CWarMap* map = CWarMap::Get();
    const CWarManager* manager = m_army->GetManager();
    if (!map || !manager)
        return false;
    // An empty keep and a keeper in contact exclude each other, so at most one of the two keep
    // flags is set here.
    const CWarButai* keeper = manager->GetButaiAt(map->GetBaseManager().GetMainCastleCell());
    if (!keeper) {
        m_flags |= KeepEmpty;
        return false;
    }
    if (SituationHas(keeper, CWarSituation::Contact))
        m_flags |= KeepInContact;
    return true;
}

CPoint CWarComGundanThinker::TakeNearestFreeCell(CWarButai* unit)
{
    CWarMap* map = CWarMap::Get();
    if (!map || !unit || m_freeCells.IsEmpty())
        return kNone;
    std::vector<CPoint> asked;
    for (POSITION pos = m_freeCells.GetHeadPosition(); pos;)
        asked.push_back(m_freeCells.GetNext(pos));
    // Fills the distance search that CostFrom reads below, so it must run before the comparison,
    // with the same unit.
    map->ComputeDistanceTo(unit, asked);
    POSITION best = nullptr;
    int32_t bestCost = kWarUnreached;
    for (POSITION pos = m_freeCells.GetHeadPosition(); pos;) {
        // GetNext moves pos on, so the position of the cell being weighed is kept for GetAt and
        // RemoveAt.
        POSITION at = pos;
        const int32_t cost = CostFrom(*map, m_freeCells.GetNext(pos));
        if (cost < bestCost) {
            best = at;
            bestCost = cost;
        }
    }
    if (!best)
        return kNone;
    const CPoint cell = m_freeCells.GetAt(best);
    // Taking the cell off the list keeps a second unit from being sent to it in the same turn.
    m_freeCells.RemoveAt(best);
    return cell;
}

CPoint CWarComGundanThinker::GetFreeCellForGate(const CWarButai* unit, const CWarGate* gate) const
{
    const CWarManager* manager = m_army->GetManager();
    const CWarPlanner* planner = manager ? manager->GetPlanner() : nullptr;
    if (!unit || unit->GetOwnGundan() != m_army || !planner || !gate)
        return kNone;
    // Answers the first unoccupied cell in the planner's order, not the nearest, and does not
    // reserve it. A gate without a record gives no cells and so (-1,-1).
    const CWarPointList* cells = planner->FindGateCells(gate);
    for (POSITION pos = cells ? cells->GetHeadPosition() : nullptr; pos;) {
        const CPoint c = cells->GetNext(pos);
        if (!manager->IsAnyButaiAt(c))
            return c;
    }
    return kNone;
}

CWarGate* CWarComGundanThinker::GetNearestGate(CWarButai* unit) const
{
    CWarMap* map = CWarMap::Get();
    if (!map || !unit || m_contested.empty())
        return nullptr;
    std::vector<CPoint> asked;
    for (const CWarGate* gate : m_contested)
        asked.push_back(gate->GetCell());
    map->ComputeDistanceTo(unit, asked);
    CWarGate* best = nullptr;
    int32_t bestCost = kWarUnreached;
    for (CWarGate* gate : m_contested) {
        const int32_t cost = CostFrom(*map, gate->GetCell());
        // The comparison starts at kWarUnreached, so a gate that cannot be reached is never
        // chosen, and null is answered if none can be.
        if (cost < bestCost) {
            best = gate;
            bestCost = cost;
        }
    }
    return best;
}

CWarGate* CWarComGundanThinker::GetGateOfButai(const CWarButai* unit) const
{
    for (const std::unique_ptr<CWarGateTarget>& g : m_gateTargets)
        if (g->units.Find(const_cast<CWarButai*>(unit)))
            return g->gate;
    return nullptr;
}

bool CWarComGundanThinker::IsGateLeader(const CWarButai* unit, const CWarGate* gate) const
{
    for (const std::unique_ptr<CWarGateTarget>& g : m_gateTargets)
        if (g->gate == gate)
            return unit && g->leader == unit;
    return false;
}

void CWarComGundanThinker::AssignGates()
{
    // Groups and parties are emptied before the first return, so no unit stays assigned from an
    // earlier turn.
    m_gateTargets.clear();
    m_keepParty.RemoveAll();
    m_shushouParty.RemoveAll();
    CWarMap* map = CWarMap::Get();
    CWarManager* manager = m_army->GetManager();
    CWarPlanner* planner = manager ? manager->GetPlanner() : nullptr;
    if (!map || !planner)
        return;
    for (CWarGate* gate : planner->GetIntactGates()) {
        std::unique_ptr<CWarGateTarget> g(new CWarGateTarget);
        g->gate = gate;
        m_gateTargets.push_back(std::move(g));
    }
    auto groupOf = [this](const CWarGate* gate) -> CWarGateTarget* {
        for (const std::unique_ptr<CWarGateTarget>& g : m_gateTargets)
            if (g->gate == gate)
                return g.get();
        return nullptr;
    };
    const CWarGundan* enemy = manager->GetOtherGundan(m_army);
    const CWarButai* enemyCommander = enemy ? enemy->FindShushou() : nullptr;
    const CPoint keep = map->GetBaseManager().GetMainCastleCell();
    const std::vector<CWarButai*> field = FieldOf(m_army);
    // A unit's choice rests on its distances to these cells: the enemy
    // commander's, the keep and each gate's outer cell. Each is measured
    // backward from the cell, once for every movement kind, which gives every
    // unit the cost a search from the unit itself would.
    std::vector<CPoint> asked;
    asked.push_back(enemyCommander ? enemyCommander->GetCell() : kNone);
    asked.push_back(keep);
    for (const std::unique_ptr<CWarGateTarget>& g : m_gateTargets)
        asked.push_back(g->gate->GetOuterSide().cell);
    // Searches are kept by movement kind and target cell: ten units of one kind class weighing
    // four cells cost four searches, not forty.
    std::map<std::pair<int, int>, std::unique_ptr<CWarRouteSearch>> fields;
    auto costTo = [&](CWarButai* unit, size_t k) -> int32_t {
        const CPoint c = asked[k];
        if (!map->IsValidCell(c) || !map->IsValidCell(unit->GetCell()))
            return kWarUnreached;
        const int index = static_cast<int>(c.y) * map->GetSide() + static_cast<int>(c.x);
        std::unique_ptr<CWarRouteSearch>& search = fields[std::make_pair(unit->GetKindClass(), index)];
        if (!search) {
            search.reset(new CWarRouteSearch(map->GetSide(), map->GetSide()));
            search->SearchDistanceInto(c.x, c.y, unit->GetKindClass(), unit);
        }
        return search->GetCost(unit->GetCell());
    };
    for (CWarButai* unit : field) {
        // Units shut in an enclosure join no group; the turn code decides for them separately, in
        // DecideInEnclosure.
        if (SituationHas(unit, CWarSituation::EnclosureClosed))
            continue;
        const int type = unit->GetOrderType();
        // A unit already sent against a gate stays with it. If that gate is no longer among the
        // intact ones, groupOf finds nothing and the unit chooses by distance again.
        if (type == kOrderTypeBreakGate || type == kOrderTypeCastleAssault)
            if (CWarGateTarget* g = groupOf(CWarButaiAI::GateOfValue(unit->GetOrderValue()))) {
                g->units.AddTail(unit);
                continue;
            }
        // Ties go to the earlier choice: commander, then keep, then gates in list order. A unit
        // that can reach none of them ends up in the commander's party.
        int32_t best = costTo(unit, 0);
        int choice = 0;
        const int32_t toKeep = costTo(unit, 1);
        if (toKeep < best) {
            best = toKeep;
            choice = 1;
        }
        CWarGateTarget* gateChoice = nullptr;
        for (size_t k = 0; k < m_gateTargets.size(); ++k) {
            const int32_t cost = costTo(unit, k + 2);
            if (cost < best) {
                best = cost;
                gateChoice = m_gateTargets[k].get();
            }
        }
        if (gateChoice)
            gateChoice->units.AddTail(unit);
        else if (choice == 1)
            m_keepParty.AddTail(unit);
        else
            m_shushouParty.AddTail(unit);
    }
    // The commander and the keep count as two further goals: 12 units and 2 gates give 12 / 4 = 3
    // for a gate.
    const int quota = static_cast<int>(field.size()) / (static_cast<int>(m_gateTargets.size()) + 2);
    std::vector<CWarGateTarget*> under;
    std::vector<CWarGateTarget*> over;
    for (const std::unique_ptr<CWarGateTarget>& g : m_gateTargets) {
        if (g->units.GetCount() < quota)
            under.push_back(g.get());
        else if (g->units.GetCount() > quota)
            over.push_back(g.get());
    }
    // Levels gate groups among themselves, leaving the two parties alone. A pair passes on at most
    // one unit, the last added, and both counts are tested anew before it.
    for (CWarGateTarget* u : under)
        for (CWarGateTarget* o : over)
            if (u->units.GetCount() < quota && o->units.GetCount() > quota)
                u->units.AddTail(o->units.RemoveTail());
    for (const std::unique_ptr<CWarGateTarget>& g : m_gateTargets) {
        const CPoint outer = g->gate->GetOuterSide().cell;
        CWarButai* candidate = nullptr;
        int best = 0;
        for (POSITION pos = g->units.GetHeadPosition(); pos;) {
            CWarButai* unit = g->units.GetNext(pos);
            const bool staff = unit->IsShushou() || unit->IsFukushou();
            // The commander and deputies lead a group only if nobody else does, so they are passed
            // over once there is a candidate.
            if (candidate && staff)
                continue;
            if (unit->GetOrderType() == kOrderTypeBreakGate
                && CWarButaiAI::GateOfValue(unit->GetOrderValue()) == g->gate) {
                candidate = unit;
                break;
            }
            const int d = std::abs(unit->GetCell().x - outer.x) + std::abs(unit->GetCell().y - outer.y);
            // The first ordinary unit replaces a commander or deputy at any distance. After that
            // the smaller distance to the outer cell decides, unless a unit already ordered to
            // break this gate ends the search.
            if (candidate && (candidate->IsShushou() || candidate->IsFukushou())) {
                candidate = unit;
                best = d;
            } else if (!candidate || d < best) {
                candidate = unit;
                best = d;
            }
        }
        g->leader = candidate;
    }
}
