/*
 * Works out the balance of strength between the two armies and, in a siege, the cells worth aiming
 * at, then lets each army's thinker act on them. Refresh drives the rest in a fixed order: gate
 * records, approach cells, the target list filled from both, the thinkers, and last the balance.
 * The gate and approach steps share one scratch attack-point grid, so each clears it before
 * computing and copies out the cells it wants before the next use.
 */
#include "battle/model/WarBase.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarComSide.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"

#include <algorithm>
#include <cstdlib>

CWarPlanner::CWarPlanner() = default;
CWarPlanner::~CWarPlanner() = default;

// Null without a map. A map of another size replaces the grid, so a pointer from an earlier call
// must not be kept across a change of map.
CWarSetFieldAttackPoint* CWarPlanner::Grid()
{
    const CWarMap* map = CWarMap::Get();
    if (!map)
        return nullptr;
    if (!m_grid || m_grid->GetWidth() != map->GetSide())
        m_grid.reset(new CWarSetFieldAttackPoint(map->GetSide(), map->GetSide()));
    return m_grid.get();
}

// The tests run from the strongest ratio down and the first that holds decides, so their order
// matters. 400 against 300 gives 1, since 3 * 400 >= 4 * 300; 300 against 400 gives 0, since 4 *
// 300 >= 3 * 400. Multiplying instead of dividing lets b be zero, and the 64-bit copies keep 5 * y
// from overflowing.
int CWarPlanner::BalanceOf(int a, int b)
{
    const int64_t x = a;
    const int64_t y = b;
    if (x >= 5 * y)
        return 3;
    if (x >= 3 * y)
        return 2;
    if (3 * x >= 4 * y)
        return 1;
    if (4 * x >= 3 * y)
        return 0;
    if (3 * x >= y)
        return -1;
    if (5 * x >= y)
        return -2;
    return -3;
}

int CWarPlanner::UpdateBalance()
{
    const CWarManager* manager = CurrentWarManager();
    const int mask = (1 << CWarGundan::FieldList) | (1 << CWarGundan::ReserveList);
    const CWarGundan* a = manager ? manager->GetFirstGundan() : nullptr;
    const CWarGundan* b = manager ? manager->GetSecondGundan() : nullptr;
    m_balance = BalanceOf(a ? a->GetStrength(mask) : 0, b ? b->GetStrength(mask) : 0);
    return m_balance;
}

// m_balance is kept from the first army's side, so the second army reads it with the sign turned:
// a stored 2 is -2 for it.
int CWarPlanner::GetBalance(const CWarGundan* army) const
{
    const CWarManager* manager = CurrentWarManager();
    return manager && army == manager->GetSecondGundan() ? -m_balance : m_balance;
}

bool CWarPlanner::IsOwnGate(const CWarGate* gate) const
{
    return std::find(m_ownGates.begin(), m_ownGates.end(), gate) != m_ownGates.end();
}

// The list belongs to the record and dies when BuildGateRecords next clears the records. Null
// means the gate has no record, while a gate that no cell covers has an empty list.
const CWarPointList* CWarPlanner::FindGateCells(const CWarGate* gate) const
{
    for (const std::unique_ptr<GateRecord>& r : m_gateRecords)
        if (r->gate == gate)
            return &r->cells;
    return nullptr;
}

bool CWarPlanner::Refresh()
{
    m_balance = 0;
    CWarManager* manager = CurrentWarManager();
    CWarMap* map = CWarMap::Get();
    if (manager && map && manager->IsSiege()) {
        // Emptied before BuildApproach, which appends its bow and gun cells to this same list.
        m_targets.RemoveAll();
        BuildGateRecords();
        BuildApproach();
        const CWarBaseManager& bases = map->GetBaseManager();
        // GetNextTowerCell has to move tower on, since nothing else in the loop changes it; zero
        // ends the walk. Towers with a unit on them are left out.
        for (int tower = bases.GetFirstTower(); tower;) {
            const CPoint c = bases.GetNextTowerCell(tower);
            if (!manager->GetButaiAt(c))
                m_targets.AddTail(c);
        }
        // A broken gate keeps its record, but its cells are no longer targets.
        for (const std::unique_ptr<GateRecord>& r : m_gateRecords)
            if (r->gate->IsIntact())
                m_targets.AddList(r->cells);
    }
    // The thinkers run after the targets are complete, the army with index 0 first.
    for (int i = 0; manager && i < 2; ++i)
        if (CWarGundan* army = manager->GetGundan(i))
            if (CWarComGundanThinker* thinker = army->GetThinker())
                thinker->Think();
    UpdateBalance();
    return true;
}

namespace {
// Cells marked with the bits whose enclosure's area is closed.
void AppendClosedCells(const CWarMap& map, const CWarSetFieldAttackPoint& grid, int anyBits, int noBits,
                       CWarPointList& out)
{
    CWarPointList cells;
    grid.CollectCells(cells, anyBits, noBits);
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const CPoint c = cells.GetNext(pos);
        const CWarKuruwa* area = map.GetAreas().FindArea(map.GetEnclosures().GetNumber(c));
        if (area && !area->IsOpen())
            out.AddTail(c);
    }
}
} // namespace

// For each gate, collects the cells marked with bit 2 around its outer side that lie in a closed
// area other than the outer cell's own enclosure. A gate whose outer cell is off the map still
// gets a record, with no cells.
void CWarPlanner::BuildGateRecords()
{
    m_gateRecords.clear();
    CWarMap* map = CWarMap::Get();
    CWarSetFieldAttackPoint* grid = Grid();
    if (!map || !grid)
        return;
    const CWarGateList& gates = map->GetGateList();
    for (int i = 0; i < gates.GetCount(); ++i) {
        std::unique_ptr<GateRecord> r(new GateRecord{gates.GetAt(i), CWarPointList()});
        const CPoint outer = r->gate->GetOuterSide().cell;
        grid->Clear();
        if (map->IsValidCell(outer)) {
            grid->ComputeAttackPoints(outer.x, outer.y, 2);
            const int outerNumber = map->GetEnclosures().GetNumber(outer);
            CWarPointList cells;
            grid->CollectCells(cells, 2, 0);
            for (POSITION pos = cells.GetHeadPosition(); pos;) {
                const CPoint c = cells.GetNext(pos);
                const int number = map->GetEnclosures().GetNumber(c);
                const CWarKuruwa* area = map->GetAreas().FindArea(number);
                if (number != outerNumber && area && !area->IsOpen())
                    r->cells.AddTail(c);
            }
        }
        m_gateRecords.push_back(std::move(r));
    }
}

// Walks depth first through the open areas and records the cell on this area's side of each gate
// side found. A closed neighbour adds its gate cells but is not entered. Deeper areas are
// collected before the neighbour's own gates, which sets the order of m_approach. The caller must
// have checked that the map exists.
void CWarPlanner::CollectApproaches(CWarKuruwa* area, std::vector<const CWarKuruwa*>& visited)
{
    // Gates can join open areas in a ring; each area is entered once a collection.
    visited.push_back(area);
    CWarMap* map = CWarMap::Get();
    const CWarManager* manager = CurrentWarManager();
    for (CWarKuruwa* next : area->GetOuterNeighbours()) {
        if (next->IsOpen() && std::find(visited.begin(), visited.end(), next) == visited.end())
            CollectApproaches(next, visited);
        CWarPointList cells;
        std::vector<int> facings;
        next->CollectGateSides(cells, &facings, CWarKuruwa::Inner, area->GetId());
        size_t i = 0;
        // cells and facings are parallel lists, so i has to advance with pos. StepAndTurn changes
        // p and d in place, and both the gate lookup and the approach cell use the changed values.
        for (POSITION pos = cells.GetHeadPosition(); pos; ++i) {
            CPoint p = cells.GetNext(pos);
            int d = facings[i];
            StepAndTurn(p, d);
            CWarGate* gate = map->GetGateList().FindAt(p, d);
            if (gate && gate->IsIntact()) {
                m_intactGates.push_back(gate);
                const CWarButai* there = manager ? manager->GetButaiAt(p) : nullptr;
                if (there && manager->IsOwnButai(there))
                    m_ownGates.push_back(gate);
            }
            m_approach.AddTail(p);
        }
    }
}

// Lists are emptied before the early returns, so a missing map or manager leaves no stale cells
// behind. The bow and gun cells are added to m_targets without clearing it; that is the caller's
// part.
bool CWarPlanner::BuildApproach()
{
    CWarMap* map = CWarMap::Get();
    const CWarManager* manager = CurrentWarManager();
    m_approach.RemoveAll();
    m_ownGates.clear();
    m_intactGates.clear();
    m_focus.RemoveAll();
    m_bowCells.RemoveAll();
    m_gunCells.RemoveAll();
    if (!map || !manager)
        return true;
    map->GetAreas().PropagateFromOutside();
    if (CWarKuruwa* outside = map->GetAreas().FindArea(kWarOutsideArea)) {
        std::vector<const CWarKuruwa*> visited;
        CollectApproaches(outside, visited);
    }
    const CWarGundan* first = manager->GetFirstGundan();
    if (!first)
        return true;
    const CWarButaiPtrList& field = first->GetFieldList();
    for (POSITION pos = field.GetHeadPosition(); pos;) {
        const CPoint at = field.GetNext(pos)->GetCell();
        if (m_approach.Contains(at))
            m_focus.AddTail(at);
    }
    // Picks the approach cell with the least sum of row and column distances to the field units.
    // With units at (2,3) and (5,3), cell (4,3) scores 2 + 1 = 3 and (2,7) scores 4 + 7 = 11, so
    // (4,3) wins. On a tie the earlier cell stays, and with no units every sum is 0 and the first
    // cell is taken.
    CPoint nearest(-1, -1);
    long best = 0;
    for (POSITION pos = m_approach.GetHeadPosition(); pos;) {
        const CPoint c = m_approach.GetNext(pos);
        long sum = 0;
        for (POSITION u = field.GetHeadPosition(); u;) {
            const CPoint at = field.GetNext(u)->GetCell();
            sum += std::abs(at.x - c.x) + std::abs(at.y - c.y);
        }
        if (nearest.x == -1 || sum < best) {
            nearest = c;
            best = sum;
        }
    }
    if (nearest.x != -1)
        m_focus.AddTail(nearest);
    CWarSetFieldAttackPoint* grid = Grid();
    for (POSITION pos = m_focus.GetHeadPosition(); pos && grid;) {
        const CPoint f = m_focus.GetNext(pos);
        grid->Clear();
        grid->ComputeAttackPoints(f.x, f.y, 6);
        AppendClosedCells(*map, *grid, 2, 0, m_bowCells);
        // Bit 4 without bit 2, so one focus cell never puts the same cell in both lists. Different
        // focus cells can still add a cell again.
        AppendClosedCells(*map, *grid, 4, 2, m_gunCells);
    }
    m_targets.AddList(m_bowCells);
    m_targets.AddList(m_gunCells);
    return true;
}
