/*
 * Computes movement costs over the battle map, with the rules of each kind of search held in a
 * condition object. A public search stores the unit and movement kind, then Run builds the zone
 * map of who stands where, resets the costs and lets Expand close cells cheapest first. For each
 * neighbour TryStep asks the condition for the costs and whether to accept them, and the condition
 * hands accepted costs back to RecordCost. Costs and zone map stay after the search, so reach
 * tests, occupancy queries and TracePath describe the last one run.
 */
#include "battle/model/WarRouteSearch.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"

#include <algorithm>

namespace {
// Marks terrain the movement kind cannot enter. TryStep tests for it before summing, because
// adding anything to it would overflow.
const int32_t X = kWarUnreached;
// Cost of entering a cell by movement kind (foot, cavalry, gun, ship) and terrain kind.
const int32_t kTerrainCosts[4][kWarTerrainKinds] = {
    {3, 4, 4, 4, 10, 3, 6, 3, 3, 6, 3, 5, 4, 4, X, 6, 6, 4, 0, 0},
    {4, 9, 8, 12, X, 4, 18, 5, 6, 16, 6, 10, 8, 8, X, 8, 8, 6, 0, 0},
    {3, 5, 4, 5, X, 3, 8, 3, 3, 6, 3, 6, 4, 5, X, 6, 6, 4, 0, 0},
    {X, X, X, X, X, X, X, X, X, X, X, X, X, X, 4, X, X, X, 0, 0},
};

// The result may lie outside the map, so callers check it. Directions run 0 to 3 and (d + 2) % 4
// is the opposite one.
CPoint Neighbour(CPoint p, int d) { return CPoint(p.x + RelationToSign(d), p.y + OrderToSign(d)); }

CWarManager* Manager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }
} // namespace

CWarByteGrid::CWarByteGrid(int width, int height)
    : m_width(width), m_height(height), m_bytes(static_cast<size_t>(width * height), 0)
{
}

void CWarByteGrid::Fill(uint8_t v) { std::fill(m_bytes.begin(), m_bytes.end(), v); }

// A difference of 1 either way passes: 3 to 4 can be climbed, 3 to 5 cannot.
bool IsClimbableStep(const CWarMap& map, CPoint a, CPoint b)
{
    const int diff = map.GetHeight(a) - map.GetHeight(b);
    return diff < 2 && diff > -2;
}

// The order of writing settles conflicts. Enemy overwrites a zone mark, a zone mark goes only on a
// free cell, and friends come last, so a friend next to an enemy reads as Friend and not as
// EnemyZone. Without a unit the whole map stays free.
void CWarZoneMap::Build(const CWarMap& map, const CWarButai* unit)
{
    Fill(Free);
    if (!unit)
        return;
    const CWarManager* manager = Manager();
    const bool siege = manager && manager->IsSiege();
    if (CWarGundan* enemy = unit->GetEnemyGundan()) {
        CWarButaiPtrList& field = enemy->GetFieldList();
        for (POSITION pos = field.GetHeadPosition(); pos;) {
            const CWarButai* e = field.GetNext(pos);
            // A null entry becomes (-1, -1), which the grid test then drops.
            const CPoint c = e ? e->GetCell() : CPoint(-1, -1);
            if (!IsInGrid(c))
                continue;
            Set(c.x, c.y, Enemy);
            const bool castleArmy = enemy->HasCastle();
            for (int d = 0; d < 4; ++d) {
                const CPoint n = Neighbour(c, d);
                if (!IsInGrid(n) || map.GetEdgeBetween(c.x, c.y, d) == kEdgeWall)
                    continue;
                // In a siege an army without the castle exerts no zone through an intact gate,
                // while the castle's army does.
                if (siege && !castleArmy) {
                    const CWarGate* gate = map.GetGateList().FindAt(c, d);
                    if (gate && gate->IsIntact())
                        continue;
                }
                const int back = (d + 2) % 4;
                // Both tests read GetHeightToward on the upper side and GetLandHeightToward on the
                // lower, and a gap of 2 or more stops the zone. An enemy at 3 above land at 1 has
                // no zone there; at 2 above 1 it has.
                if (map.GetHeightToward(c.x, c.y, d) - map.GetLandHeightToward(n.x, n.y, back) > 1)
                    continue;
                if (map.GetLandHeightToward(c.x, c.y, d) - map.GetHeightToward(n.x, n.y, back) < -1)
                    continue;
                if (Get(n.x, n.y) == Free)
                    Set(n.x, n.y, EnemyZone);
            }
        }
    }
    if (CWarGundan* own = unit->GetOwnGundan()) {
        CWarButaiPtrList& field = own->GetFieldList();
        for (POSITION pos = field.GetHeadPosition(); pos;) {
            const CWarButai* f = field.GetNext(pos);
            const CPoint c = f ? f->GetCell() : CPoint(-1, -1);
            if (IsInGrid(c))
                Set(c.x, c.y, Friend);
        }
    }
}

bool CWarRouteCondition::IsDone(CWarRouteSearch& search)
{
    (void)search;
    return false;
}

// A distance search may pass an enemy's closed gate for 10 extra, so the field also covers ground
// behind it. The move condition refuses the same gate.
int CWarRouteCondition::GetEdgeCost(CWarRouteSearch& search, int edge)
{
    if (edge == kEdgeWall)
        return -1;
    if (edge == kEdgeClosedGate)
        return search.IsCastleArmy() ? 0 : 10;
    return 0;
}

// An enemy's cell costs 15 more but does not block, so distances exist beyond it.
int CWarRouteCondition::GetCellCost(CWarRouteSearch& search, CPoint p) { return search.HasEnemyAt(p) ? 15 : 0; }

int CWarRouteCondition::GetCellCost2(CWarRouteSearch& search, CPoint p)
{
    (void)search;
    (void)p;
    return 0;
}

bool CWarRouteCondition::Accept(CWarRouteSearch& search, uint32_t newCost, uint32_t oldCost)
{
    (void)search;
    return oldCost >= newCost;
}

void CWarRouteCondition::Record(CWarRouteSearch& search, int x, int y, uint32_t newCost, uint32_t oldCost)
{
    search.RecordCost(x, y, newCost, oldCost);
}

void CWarRouteCondition::AdjustCost(CWarRouteSearch& search, int32_t& cost, CPoint p)
{
    (void)search;
    (void)cost;
    (void)p;
}

void CWarRouteCondition::AdjustCost2(CWarRouteSearch& search, int32_t& cost, CPoint p)
{
    (void)search;
    (void)cost;
    (void)p;
}

// An unknown movement kind or terrain counts as impassable, which also keeps the table index in
// range.
int32_t CWarRouteCondition::GetTerrainCost(CWarRouteSearch& search, const CWarLand& land)
{
    const int kind = search.GetMovementKind();
    const int terrain = land.GetTerrain();
    if (kind < 0 || kind > 3 || !IsWarTerrainKind(terrain))
        return kWarUnreached;
    return kTerrainCosts[kind][terrain];
}

// Occupied cells are taken out only after the expansion, so a unit may pass through friends but
// not end its move on them.
void CWarRouteCondition::Finish(CWarRouteSearch& search)
{
    for (int y = 0; y < search.GetHeight(); ++y)
        for (int x = 0; x < search.GetWidth(); ++x)
            if (search.HasButaiAt(CPoint(x, y)))
                search.Unmark(CPoint(x, y));
}

bool CWarRouteGoalCondition::IsDone(CWarRouteSearch& search)
{
    (void)search;
    return m_reached;
}

int CWarRouteGoalCondition::GetCellCost2(CWarRouteSearch& search, CPoint p)
{
    (void)search;
    (void)p;
    return 0;
}

// Set as soon as the goal first gets a cost, not when the goal is closed, so the search ends early
// and that cost need not be the least one.
void CWarRouteGoalCondition::Record(CWarRouteSearch& search, int x, int y, uint32_t newCost, uint32_t oldCost)
{
    CWarRouteCondition::Record(search, x, y, newCost, oldCost);
    if (CPoint(x, y) == m_goal)
        m_reached = true;
}

void CWarRouteGoalCondition::AdjustCost(CWarRouteSearch& search, int32_t& cost, CPoint p)
{
    // Zone and fire make a route dearer without closing it. A foot step onto terrain of cost 3
    // comes to 4 in an enemy zone, and to 44 if the cell burns as well.
    if (search.IsEnemyZone(p))
        cost += 1;
}

void CWarRouteGoalCondition::AdjustCost2(CWarRouteSearch& search, int32_t& cost, CPoint p)
{
    const CWarMap* map = search.GetMap();
    if (map && map->IsBurning(p))
        cost += 40;
}

// Unlike a distance search, a move cannot cross a closed gate unless the unit's army holds the
// castle.
int CWarRouteMoveCondition::GetEdgeCost(CWarRouteSearch& search, int edge)
{
    if (edge == kEdgeWall)
        return -1;
    if (edge == kEdgeClosedGate)
        return search.IsCastleArmy() ? 0 : -1;
    return 0;
}

int CWarRouteMoveCondition::GetCellCost(CWarRouteSearch& search, CPoint p) { return search.HasEnemyAt(p) ? -1 : 0; }

bool CWarRouteMoveCondition::Accept(CWarRouteSearch& search, uint32_t newCost, uint32_t oldCost)
{
    if (newCost > static_cast<uint32_t>(m_allowance))
        return false;
    return CWarRouteCondition::Accept(search, newCost, oldCost);
}

// Entering an enemy's zone of control, or a burning cell, ends the move there.
void CWarRouteMoveCondition::AdjustCost(CWarRouteSearch& search, int32_t& cost, CPoint p)
{
    // Raising the cost to exactly the allowance still passes Accept, but the next step that costs
    // anything goes over it. With allowance 12, a cost of 7 becomes 12 and a further step of 3
    // makes 15, which is refused. A cost already over the allowance is left alone so that Accept
    // refuses it.
    if (search.IsEnemyZone(p) && cost < m_allowance)
        cost = m_allowance;
}

void CWarRouteMoveCondition::AdjustCost2(CWarRouteSearch& search, int32_t& cost, CPoint p)
{
    const CWarMap* map = search.GetMap();
    if (map && map->IsBurning(p) && cost < m_allowance)
        cost = m_allowance;
}

// Each step costs 1 whatever the terrain, so the allowance counts cells, and terrain closed to the
// movement kind does not stop a formation. Walls, gates, enemies and zones still follow the move
// rules.
int32_t CWarRouteJinkeiCondition::GetTerrainCost(CWarRouteSearch& search, const CWarLand& land)
{
    (void)search;
    (void)land;
    return 1;
}

// A cell stays in a formation's reach only when every member standing there
// could itself reach its place in the moved formation.
void CWarRouteJinkeiCondition::Finish(CWarRouteSearch& search)
{
    CWarMap* map = search.GetMap();
    const CWarManager* manager = Manager();
    CWarButai* leader = search.GetButai();
    if (!map || !leader)
        return;
    const CPoint from = leader->GetCell();
    for (int y = 0; y < search.GetHeight(); ++y) {
        for (int x = 0; x < search.GetWidth(); ++x) {
            const CPoint p(x, y);
            // With a check point set, only that cell is examined and the other cells keep their
            // costs.
            if (!search.IsCheckAll() && !(p == search.GetCheckPoint()))
                continue;
            if (!search.HasButaiAt(p))
                continue;
            CWarButai* unit = manager ? manager->GetButaiAt(p) : nullptr;
            if (!unit)
                continue;
            // The leader's own cell and cells held by units outside the formation cannot be the
            // destination.
            if (unit == leader || !search.GetMembers() || !search.GetMembers()->Contains(unit)) {
                search.Unmark(p);
                continue;
            }
            const CPoint cell = unit->GetCell();
            // The member shifts by the same offset as the leader. With the leader at (10,10) and p
            // at (12,10), the member standing on p has to go to (14,10).
            const CPoint target(cell.x + p.x - from.x, cell.y + p.y - from.y);
            if (!map->IsValidCell(target)) {
                search.Unmark(p);
                continue;
            }
            // The sub search starts on the target, whose cost is then 0, so only its own Finish
            // can take the target out. If another member stands there, that Finish repeats the
            // test with the same offset, (14,10) leading to (16,10), until it meets a free cell,
            // an outsider or the map's edge. The offset is never zero because the leader's cell
            // was handled above, so the chain ends. The check point keeps each level to one cell.
            CWarRouteSearch sub(map->GetSide(), map->GetSide());
            sub.SetCheckPoint(target);
            sub.SearchJinkei(target.x, target.y, unit->GetKindClass(), unit, search.GetMembers(), 0);
            if (!sub.IsInReach(target))
                search.Unmark(p);
        }
    }
}

// The later vectors take their size from m_costs, so m_costs must stay declared before them.
CWarRouteSearch::CWarRouteSearch(int width, int height)
    : m_width(width), m_height(height), m_costs(static_cast<size_t>(width * height), kWarUnreached),
      m_state(m_costs.size(), Unseen), m_watched(m_costs.size(), 0), m_order(m_costs.size(), 0)
{
}

CWarRouteSearch::~CWarRouteSearch() { delete m_zone; }

void CWarRouteSearch::SetCost(int x, int y, int32_t cost)
{
    if (IsInGrid(x, y) && cost >= 0)
        m_costs[static_cast<size_t>(x + y * m_width)] = cost;
}

// Cells outside the grid read as unreached, which lets TracePath and Unmark go without a bounds
// test of their own.
int32_t CWarRouteSearch::GetCost(int x, int y) const
{
    return IsInGrid(x, y) ? m_costs[static_cast<size_t>(x + y * m_width)] : kWarUnreached;
}

// m_order needs no clearing, since a cell's order is written when it opens, before it is read.
void CWarRouteSearch::Reset(CWarMap* map)
{
    m_map = map;
    m_open.clear();
    std::fill(m_costs.begin(), m_costs.end(), kWarUnreached);
    std::fill(m_state.begin(), m_state.end(), Unseen);
    m_nextOrder = 0;
}

bool CWarRouteSearch::IsCastleArmy() const
{
    const CWarGundan* army = m_unit ? m_unit->GetOwnGundan() : nullptr;
    return army && army->HasCastle();
}

// The caller must have set m_unit first, because the zone map is built from it. Run takes
// ownership of the condition and deletes it. Without a map, or with a start outside the grid,
// nothing is expanded and all costs stay unreached.
bool CWarRouteSearch::Run(int x, int y, CWarRouteCondition* condition, bool finish)
{
    CWarMap* map = CWarMap::Get();
    if (!m_zone)
        m_zone = new CWarZoneMap(m_width, m_height);
    m_zone->Fill(CWarZoneMap::Free);
    if (map)
        m_zone->Build(*map, m_unit);
    m_condition = condition;
    Reset(map);
    // Looked up once per search, so StepHeight can skip the test for each cell on a map without
    // earth walls.
    m_earthWalls = !map || map->GetStructureList().HasEarthWall();
    m_reached = 0;
    std::fill(m_watched.begin(), m_watched.end(), 0);
    m_watchLeft = 0;
    for (size_t k = 0; m_watch && k < m_watch->size(); ++k) {
        const CPoint c = (*m_watch)[k];
        // Cells outside the grid and repeated cells are not counted. A cell closes only once, so
        // counting it twice would keep m_watchLeft from reaching 0.
        if (IsInGrid(c.x, c.y) && !m_watched[static_cast<size_t>(c.x + c.y * m_width)]) {
            m_watched[static_cast<size_t>(c.x + c.y * m_width)] = 1;
            ++m_watchLeft;
        }
    }
    // The list belongs to the caller, so the pointer is dropped before the next search could use
    // it.
    m_watch = nullptr;
    if (map && IsInGrid(x, y))
        Expand(x, y);
    if (finish)
        condition->Finish(*this);
    m_condition = nullptr;
    delete condition;
    return m_reached > 0;
}

bool CWarRouteSearch::SearchReach(int x, int y, int movementKind, CWarButai* unit)
{
    m_unit = unit;
    m_movementKind = movementKind;
    m_allowance = unit ? unit->GetMovePoints() : 0;
    return Run(x, y, new CWarRouteMoveCondition(m_allowance), true);
}

// An allowance of 0 stands for the unit's own move points. The refusals come before anything is
// stored, so a refused call leaves the previous search's results in place.
bool CWarRouteSearch::SearchJinkei(int x, int y, int movementKind, CWarButai* unit, const CWarButaiList* members,
                                   int32_t allowance)
{
    if (movementKind < 0 || movementKind > 3 || !unit)
        return false;
    if (allowance == 0)
        allowance = unit->GetMovePoints();
    // Accept compares unsigned values, where a negative allowance would turn into a huge limit.
    if (allowance < 0)
        return false;
    m_unit = unit;
    m_movementKind = movementKind;
    m_members = members;
    m_allowance = allowance;
    return Run(x, y, new CWarRouteJinkeiCondition(allowance), true);
}

// Leaves m_allowance as an earlier search set it, so callers read the costs and not IsInReach.
// Finish is not run, so occupied cells keep their costs.
void CWarRouteSearch::SearchDistance(int x, int y, int movementKind, CWarButai* unit)
{
    m_unit = unit;
    m_movementKind = movementKind;
    Run(x, y, new CWarRouteDistanceCondition, false);
}

// The cells need to live only for the call. If none lies in the grid, or one cannot be reached,
// the search runs until no open cell is left.
void CWarRouteSearch::SearchDistanceTo(int x, int y, int movementKind, CWarButai* unit,
                                       const std::vector<CPoint>& cells)
{
    m_unit = unit;
    m_movementKind = movementKind;
    m_watch = &cells;
    Run(x, y, new CWarRouteDistanceCondition, false);
}

void CWarRouteSearch::SearchDistanceInto(int x, int y, int movementKind, CWarButai* unit)
{
    m_unit = unit;
    m_movementKind = movementKind;
    m_backward = true;
    Run(x, y, new CWarRouteDistanceCondition, false);
    // Turned off again because Run does not reset it and the next search must charge for the cell
    // entered.
    m_backward = false;
}

void CWarRouteSearch::SearchGoal(int goalX, int goalY, int startX, int startY, int movementKind, CWarButai* unit)
{
    m_unit = unit;
    m_movementKind = movementKind;
    Run(startX, startY, new CWarRouteGoalCondition(goalX, goalY), false);
}

// The standard heap keeps its greatest element in front, so the comparison is reversed to bring
// out the least cost.
bool CWarRouteSearch::OpensAfter(const OpenEntry& a, const OpenEntry& b)
{
    return a.cost != b.cost ? a.cost > b.cost : a.order > b.order;
}

// m_order of the cell must be set before this call, because the entry copies it.
void CWarRouteSearch::PushOpen(int index, uint32_t cost)
{
    m_open.push_back(OpenEntry{cost, m_order[static_cast<size_t>(index)], index});
    std::push_heap(m_open.begin(), m_open.end(), OpensAfter);
}

void CWarRouteSearch::Expand(int startX, int startY)
{
    const int start = startX + startY * m_width;
    m_costs[static_cast<size_t>(start)] = 0;
    m_state[static_cast<size_t>(start)] = Open;
    m_order[static_cast<size_t>(start)] = m_nextOrder++;
    PushOpen(start, 0);
    ++m_reached;
    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), OpensAfter);
        const OpenEntry e = m_open.back();
        m_open.pop_back();
        const size_t i = static_cast<size_t>(e.index);
        // Skips entries that a lower cost has replaced. A cell opened at 14 and lowered to 11 has
        // two entries; the one at 11 closes it and the one at 14 fails here.
        if (m_state[i] != Open || static_cast<uint32_t>(m_costs[i]) != e.cost)
            continue;
        m_state[i] = Closed;
        // A closed cell's cost is final: once every watched cell is closed the search is over.
        if (m_watched[i] && --m_watchLeft == 0)
            return;
        const CPoint a(e.index % m_width, e.index / m_width);
        const CWarLand* landA = m_map->GetLand(a);
        for (int d = 0; d < 4; ++d) {
            if (landA && TryStep(a, *landA, d))
                ++m_reached;
            // Asked after each direction, so a goal search stops at the step that reaches the
            // goal.
            if (m_condition->IsDone(*this))
                return;
        }
        if (m_condition->IsDone(*this))
            return;
    }
}

int CWarRouteSearch::StepHeight(const CWarLand& land, CPoint p) const
{
    // An earth wall raises its cell by 1: land at 2 with a wall counts as 3 and cannot be entered
    // from 1.
    return land.GetHeight() + (m_earthWalls && m_map->IsEarthWallAt(p) ? 1 : 0);
}

// Refusals come first and nothing is written until Accept agrees, so a refused step leaves the
// neighbour's cost and state as they were.
bool CWarRouteSearch::TryStep(CPoint a, const CWarLand& landA, int d)
{
    const CPoint b = Neighbour(a, d);
    const CWarLand* landB = m_map->GetLand(b);
    if (!landB)
        return false;
    const int climb = StepHeight(landA, a) - StepHeight(*landB, b);
    if (climb >= 2 || climb <= -2)
        return false;
    // Each cell stores its own side of the shared edge, so the neighbour is read in the opposite
    // direction and the two are combined.
    const int between = CWarMap::CombineEdges(landA.GetEdge(d), landB->GetEdge((d + 2) % 4));
    const int edge = m_condition->GetEdgeCost(*this, between);
    if (edge < 0)
        return false;
    // A step costs by its edge, which reads the same from both sides, and by
    // the cell entered; going backward that is the cell being left.
    const CPoint entered = m_backward ? a : b;
    const CWarLand& enteredLand = m_backward ? landA : *landB;
    const int cell = m_condition->GetCellCost(*this, entered);
    if (cell < 0)
        return false;
    const int cell2 = m_condition->GetCellCost2(*this, entered);
    if (cell2 < 0)
        return false;
    const int32_t terrain = m_condition->GetTerrainCost(*this, enteredLand);
    if (terrain == kWarUnreached)
        return false;
    // For a foot unit at cost 6, crossing an enemy's closed gate onto terrain of cost 4 in a
    // distance search gives 6 + 10 + 0 + 0 + 4 = 20.
    int32_t cost = GetCost(a) + edge + cell + cell2 + terrain;
    m_condition->AdjustCost(*this, cost, entered);
    m_condition->AdjustCost2(*this, cost, entered);
    // An unreached neighbour reads as 0x7FFFFFFF, above any real route cost, so the first visit
    // passes the comparison.
    const uint32_t oldCost = static_cast<uint32_t>(GetCost(b));
    if (!m_condition->Accept(*this, static_cast<uint32_t>(cost), oldCost))
        return false;
    m_condition->Record(*this, b.x, b.y, static_cast<uint32_t>(cost), oldCost);
    return true;
}

void CWarRouteSearch::RecordCost(int x, int y, uint32_t newCost, uint32_t oldCost)
{
    if (!IsInGrid(x, y))
        return;
    const int index = x + y * m_width;
    const size_t i = static_cast<size_t>(index);
    // The order is given only on first opening. A later, lower cost keeps it, so the cell holds
    // its place among equal costs.
    if (oldCost == static_cast<uint32_t>(kWarUnreached)) {
        m_costs[i] = static_cast<int32_t>(newCost);
        m_state[i] = Open;
        m_order[i] = m_nextOrder++;
        PushOpen(index, newCost);
        return;
    }
    if (m_state[i] != Open || static_cast<uint32_t>(m_costs[i]) != oldCost)
        return;
    m_costs[i] = static_cast<int32_t>(newCost);
    // An equal cost needs no second entry, since the one in the heap still matches.
    if (newCost != oldCost)
        PushOpen(index, newCost);
}

// Applies the move rules for edges and height but ignores terrain and occupants. It reads the map
// kept by the last search and is false before any.
bool CWarRouteSearch::CanStep(CPoint p, int d) const
{
    const CPoint n = Neighbour(p, d);
    if (!m_map || !IsInGrid(n.x, n.y) || !IsInGrid(p.x, p.y))
        return false;
    const int edge = m_map->GetEdgeBetween(p.x, p.y, d);
    if (edge == kEdgeWall || (edge == kEdgeClosedGate && !IsCastleArmy()))
        return false;
    return IsClimbableStep(*m_map, p, n);
}

// Goes from a reached cell back toward the search's start, since costs fall that way. The first
// cell is not appended. Each step must lower the cost, so the walk ends, but it can stop short of
// the last cell, and the caller has to look at where the path ends.
void CWarRouteSearch::TracePath(int firstX, int firstY, int lastX, int lastY, CWarPointList& path)
{
    CPoint current(firstX, firstY);
    int32_t cost = GetCost(current);
    const CPoint last(lastX, lastY);
    while (!(current == last)) {
        int32_t best = kWarUnreached;
        CPoint candidates[4];
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            if (!CanStep(current, d))
                continue;
            const CPoint n = Neighbour(current, d);
            const int32_t c = GetCost(n);
            // From cost 9 with neighbours at 7, 6 and 6, both sixes become candidates and one is
            // drawn. Unreached neighbours equal the starting best and may gather here too, but the
            // test on best below then rejects them.
            if (c == best) {
                candidates[count++] = n;
            } else if (c < best) {
                best = c;
                candidates[0] = n;
                count = 1;
            }
        }
        if (count == 0 || best >= cost)
            return;
        current = candidates[m_pathRandom.Below(count)];
        cost = best;
        path.AddTail(current);
    }
}

// Changes the count only for a cell that still has a cost, so unmarking twice is harmless and a
// cell outside the grid is ignored.
void CWarRouteSearch::Unmark(CPoint p)
{
    if (GetCost(p) != kWarUnreached) {
        m_costs[static_cast<size_t>(p.x + p.y * m_width)] = kWarUnreached;
        --m_reached;
    }
}

// Stays in force for later searches on this object, as neither Run nor Reset undoes it.
void CWarRouteSearch::SetCheckPoint(CPoint p)
{
    m_checkAll = false;
    m_checkPoint = p;
}

bool CWarRouteSearch::HasButaiAt(CPoint p) const
{
    if (!m_zone || !m_zone->IsInGrid(p))
        return false;
    const int z = m_zone->Get(p.x, p.y);
    return z == CWarZoneMap::Friend || z == CWarZoneMap::Enemy;
}

bool CWarRouteSearch::HasEnemyAt(CPoint p) const
{
    return m_zone && m_zone->IsInGrid(p) && m_zone->Get(p.x, p.y) == CWarZoneMap::Enemy;
}

bool CWarRouteSearch::HasFriendAt(CPoint p) const
{
    return m_zone && m_zone->IsInGrid(p) && m_zone->Get(p.x, p.y) == CWarZoneMap::Friend;
}

// False for a friend's cell beside an enemy, because Build writes Friend over the zone mark, so
// passing through that cell does not end a move.
bool CWarRouteSearch::IsEnemyZone(CPoint p) const
{
    return m_zone && m_zone->IsInGrid(p) && m_zone->Get(p.x, p.y) == CWarZoneMap::EnemyZone;
}
