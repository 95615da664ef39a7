#include "map/RouteFinder.h"

#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteGrid.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>

// The open list.

CRouteOpenList::CRouteOpenList() : m_next(new int[CMapPoint::CellCount]), m_low(0), m_high(-1), m_count(0)
{
    std::fill(m_head, m_head + CRoutePolicy::OutOfReach, -1);
    std::fill(m_tail, m_tail + CRoutePolicy::OutOfReach, -1);
}

void CRouteOpenList::Clear()
{
    for (int c = m_low; c <= m_high; ++c)
        m_head[c] = m_tail[c] = -1;
    m_low = 0;
    m_high = -1;
    m_count = 0;
}

// As a list sorted by cost: appended when no element costs more; else walked
// from the nearer end, from the head going before the equal costs, from the
// tail after them.
void CRouteOpenList::Insert(int cell, int cost)
{
    m_next[static_cast<size_t>(cell)] = -1;
    if (m_count == 0) {
        m_low = m_high = cost;
        m_head[cost] = m_tail[cost] = cell;
    } else if (m_head[cost] < 0) {
        m_head[cost] = m_tail[cost] = cell;
    } else if (m_high > cost && cost - m_low <= m_high - cost) {
        m_next[static_cast<size_t>(cell)] = m_head[cost];
        m_head[cost] = cell;
    } else {
        m_next[static_cast<size_t>(m_tail[cost])] = cell;
        m_tail[cost] = cell;
    }
    if (cost < m_low)
        m_low = cost;
    if (cost > m_high)
        m_high = cost;
    ++m_count;
}

int CRouteOpenList::TakeHead()
{
    const int cell = m_head[m_low];
    const int next = m_next[static_cast<size_t>(cell)];
    m_head[m_low] = next;
    if (--m_count == 0) {
        m_tail[m_low] = -1;
        m_low = 0;
        m_high = -1;
    } else if (next < 0) {
        m_tail[m_low] = -1;
        while (m_head[m_low] < 0)
            ++m_low;
    }
    return cell;
}

// The finder.

namespace {
// The tables of finders gone, cleared for the next ones: most searches have a
// finder of their own, and filling a whole map's table afresh for each cost
// more than many a search. Never freed, so a finder outliving the others at
// exit still finds it.
const size_t kMostSpareRouteTables = 4;
struct SSpareRouteTables {
    // Room for the most kept, so that a finder going away never allocates.
    SSpareRouteTables()
    {
        tables.reserve(kMostSpareRouteTables);
        touched.reserve(kMostSpareRouteTables);
    }
    std::vector<std::vector<SRouteCell>> tables;
    std::vector<std::vector<int>> touched;
};
SSpareRouteTables& SpareRouteTables()
{
    static SSpareRouteTables* spares = new SSpareRouteTables;
    return *spares;
}
} // namespace

CRouteFinder::CRouteFinder(CWorld* world) : m_world(world ? world : GetCurrentWorld())
{
    SSpareRouteTables& spares = SpareRouteTables();
    if (!spares.tables.empty()) {
        m_table.swap(spares.tables.back());
        spares.tables.pop_back();
        m_touched.swap(spares.touched.back());
        spares.touched.pop_back();
        return;
    }
    m_table.assign(CMapPoint::CellCount, SRouteCell{CRoutePolicy::Unvisited, 0});
    m_touched.reserve(CMapPoint::CellCount);
}

CRouteFinder::~CRouteFinder()
{
    Reset();
    SSpareRouteTables& spares = SpareRouteTables();
    if (spares.tables.size() >= kMostSpareRouteTables)
        return;
    spares.tables.push_back(std::move(m_table));
    spares.touched.push_back(std::move(m_touched));
}

int CRouteFinder::GetDistanceCost(const CMapPoint& a, const CMapPoint& b)
{
    if (!a.IsValid() || !b.IsValid())
        return 0;
    return 2 * a.Distance(b);
}

int CRouteFinder::GetTravelTime(const CMapPoint& a, const CMapPoint& b, int allowance)
{
    if (allowance < 1)
        return 2147483647;
    return (GetDistanceCost(a, b) + allowance - 1) / allowance;
}

const CMapCell* CRouteFinder::Map() const
{
    if (!m_world)
        return nullptr;
    CMapCellHandle first;
    m_world->GetMapCellByIndex(0, first);
    return first.Get();
}

int CRouteFinder::GetCost(const CMapPoint& p) const
{
    return p.IsValid() ? static_cast<int>(m_table[static_cast<size_t>(p.GetIndex())].cost)
                       : static_cast<int>(CRoutePolicy::Unvisited);
}

int CRouteFinder::GetMarks(const CMapPoint& p) const
{
    return p.IsValid() ? m_table[static_cast<size_t>(p.GetIndex())].marks : 0;
}

void CRouteFinder::Reset()
{
    // A search over most of the map costs less to undo as one sweep.
    if (m_touched.size() > static_cast<size_t>(CMapPoint::CellCount / 4))
        std::fill(m_table.begin(), m_table.end(), SRouteCell{CRoutePolicy::Unvisited, 0});
    else
        for (int i : m_touched)
            m_table[static_cast<size_t>(i)] = SRouteCell{CRoutePolicy::Unvisited, 0};
    m_touched.clear();
}

void CRouteFinder::Mark(int cell, uint16_t marks)
{
    m_table[static_cast<size_t>(cell)].marks |= marks;
    m_touched.push_back(cell);
}

// The cells across the cell's crossable edges; never a cell off the map.
void CRouteFinder::MarkAround(const CMapCell* map, int cell, uint16_t marks)
{
    const int(*next)[4] = RouteNeighbours();
    const CMapCell& here = map[cell];
    for (int d = 0; d < 4; ++d)
        if (next[cell][d] >= 0 && here.CanCross(d))
            Mark(next[cell][d], marks);
}

void CRouteFinder::MarkObstacles(const CMapCell* map)
{
    CRoutePolicy& p = *m_policy;
    // The world's own list, walked in place: marking changes no unit, and a
    // copy for every search cost more than the search on a busy map.
    const CUnitList& units = m_world->GetUnitList();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (p.IgnoresUnit(u))
            continue;
        const CMapPoint at = u->GetPosition();
        if (!at.IsValid())
            continue;
        if (p.UnitBlocks(u)) {
            Mark(at.GetIndex(), CRoutePolicy::MarkBlocked);
            if (p.UnitStops(u))
                MarkAround(map, at.GetIndex(), CRoutePolicy::MarkStop);
        } else {
            Mark(at.GetIndex(), CRoutePolicy::MarkOccupied | CRoutePolicy::MarkNoStop);
        }
    }
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle s;
        m_world->GetShiro(id, s);
        if (s.IsPointer(nullptr) || !s->IsInPlay())
            continue;
        const CMapPoint at = s->GetPosition();
        if (!at.IsValid())
            continue;
        if (p.CastleBlocks(s)) {
            Mark(at.GetIndex(), CRoutePolicy::MarkBlocked);
            if (p.CastleStops(s))
                MarkAround(map, at.GetIndex(), CRoutePolicy::MarkStop);
        } else if (at == p.GetTarget()) {
            Mark(at.GetIndex(), CRoutePolicy::MarkOccupied | CRoutePolicy::MarkTarget | CRoutePolicy::MarkNoStop);
        }
    }
}

namespace {
const uint16_t kNoEntry = 0xFFFF;
// Terrain, construction and road: with the flags, all that a price reads.
uint32_t CellCodes(const CMapCell& cell)
{
    return 0x01000000u | static_cast<uint32_t>(cell.GetTerrainFeature()) | (static_cast<uint32_t>(cell.GetKensetsu()) << 8)
           | (static_cast<uint32_t>(cell.GetRoadPiece()) << 16);
}
} // namespace

int CRouteFinder::PriceAt(std::vector<SPrice>& prices, const CMapCell& cell, int index) const
{
    SPrice& p = prices[static_cast<size_t>(index)];
    const uint32_t codes = CellCodes(cell);
    const uint16_t flags = static_cast<uint16_t>(cell.GetFlags());
    if (p.codes != codes || p.flags != flags) {
        const int price = m_policy->PriceOf(cell);
        p.codes = codes;
        p.flags = flags;
        p.price = price == CRoutePolicy::Impossible ? kNoEntry
                                                    : static_cast<uint16_t>(price < kNoEntry ? price : kNoEntry - 1);
    }
    return p.price == kNoEntry ? CRoutePolicy::Impossible : p.price;
}

std::vector<CRouteFinder::SPrice>& CRouteFinder::SharedPrices(int pricing)
{
    static std::vector<SPrice> prices[CRoutePolicy::PricingCount];
    return prices[pricing];
}

int CRouteFinder::Search(CRoutePolicy* policy)
{
    m_policy.reset(policy);
    Reset();
    m_open.Clear();
    const CMapPoint start = policy->GetStart();
    const CMapCell* map = Map();
    if (!map || !start.IsValid())
        return 0;
    if (policy->UsesObstacles())
        MarkObstacles(map);
    std::vector<SPrice>& prices = SharedPrices(policy->GetPricing());
    if (prices.empty())
        prices.assign(CMapPoint::CellCount, SPrice{0, 0, 0});
    SRouteCell* table = m_table.data();
    const int first = start.GetIndex();
    table[first].cost = 0;
    m_touched.push_back(first);
    m_open.Insert(first, 0);
    const int(*next)[4] = RouteNeighbours();
    const int goal = policy->GetGoal();
    while (!m_open.IsEmpty()) {
        const int a = m_open.TakeHead();
        const unsigned edges = map[a].GetEdges();
        for (int d = 0; edges && d < 4; ++d) {
            const int b = next[a][d];
            if (b < 0 || !((edges >> d) & 1))
                continue;
            // The search visits a cell once (see CRoutePolicy::Step).
            if (table[b].cost != CRoutePolicy::Unvisited) {
                if (b == goal)
                    return 1;
                continue;
            }
            int flags = 0;
            policy->Step(a, b, policy->EnterCostAt(b, PriceAt(prices, map[b], b)), flags);
            m_touched.push_back(b);
            if (flags & CRoutePolicy::StepGoal)
                return 1;
            if (flags & CRoutePolicy::StepInsert)
                m_open.Insert(b, table[b].cost);
        }
    }
    return 1;
}

void CRouteFinder::GetReachSet(std::vector<int>& cells) const
{
    cells.clear();
    auto reached = [this](int i) {
        const SRouteCell& c = m_table[static_cast<size_t>(i)];
        return c.cost >= 1 && c.cost < CRoutePolicy::OutOfReach
               && (c.marks & (CRoutePolicy::MarkBlocked | CRoutePolicy::MarkOccupied)) == 0;
    };
    // A small search lists its few cells; a large one costs less as a scan.
    if (m_touched.size() < static_cast<size_t>(CMapPoint::CellCount / 16)) {
        // Only the reached ones are sorted: most touched cells are marks around them.
        for (int i : m_touched)
            if (reached(i))
                cells.push_back(i);
        std::sort(cells.begin(), cells.end());
        cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
        return;
    }
    for (int i = 0; i < CMapPoint::CellCount; ++i)
        if (reached(i))
            cells.push_back(i);
}

CRoutePolicy* CRouteFinder::MakeReach(Mover mover, CDaimyouHandle d, const CMapPoint& start,
                                      const CMapPoint& target, int allowance)
{
    SRouteCell* t = m_table.data();
    switch (mover) {
    case MoverCorps: return new CGundanReachPolicy(t, Map(), d, start, target, allowance);
    case MoverNaisei: return new CNaiseiReachPolicy(t, Map(), d, start, target, allowance);
    default: return new CDaimyouReachPolicy(t, Map(), d, start, target, allowance);
    }
}

CRoutePolicy* CRouteFinder::MakePath(Mover mover, CDaimyouHandle d, const CMapPoint& start,
                                     const CMapPoint& target)
{
    SRouteCell* t = m_table.data();
    switch (mover) {
    case MoverCorps: return new CGundanPathPolicy(t, Map(), d, start, target);
    case MoverNaisei: return new CNaiseiPathPolicy(t, Map(), d, start, target);
    default: return new CDaimyouPathPolicy(t, Map(), d, start, target);
    }
}

namespace {
void AppendCells(CMapPointList& list, const std::vector<int>& cells)
{
    // A whole map's reach would otherwise allocate a block every few cells.
    if (cells.size() > 64)
        list.Reserve(static_cast<int>(cells.size()));
    for (int i : cells) {
        CMapPoint p;
        p.FromIndex(i);
        list.AddTail(p);
    }
}

CDaimyouHandle HouseOf(const CUnit& unit) { return unit.GetDaimyou(); }
} // namespace

int CRouteFinder::AppendReach(CMapPointList& list, Mover mover, CDaimyouHandle d, const CMapPoint& start,
                              int allowance)
{
    if (!m_world || !start.IsValid())
        return static_cast<int>(list.GetCount());
    Search(MakeReach(mover, d, start, CMapPoint(-1, -1), allowance));
    std::vector<int> cells;
    GetReachSet(cells);
    AppendCells(list, cells);
    return static_cast<int>(list.GetCount());
}

int CRouteFinder::FindReachOfGundanUnit(CMapPointList& list, CGundanUnitHandle unit, int range)
{
    if (!IsValidGundanUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    const int allowance = range < 1 ? unit->GetMovement() : range;
    return AppendReach(list, MoverCorps, HouseOf(*unit.Get()), unit->GetPosition(), allowance);
}

int CRouteFinder::FindReachOfNaiseiUnit(CMapPointList& list, CNaiseiUnitHandle unit)
{
    if (!IsValidNaiseiUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    return AppendReach(list, MoverNaisei, HouseOf(*unit.Get()), unit->GetPosition(), unit->GetMovement());
}

int CRouteFinder::FindReachOfDaimyou(CMapPointList& list, CDaimyouHandle daimyou, const CMapPoint& start,
                                     int allowance)
{
    return AppendReach(list, MoverDaimyou, daimyou, start, allowance);
}

int CRouteFinder::RouteForMonth(CMapPointList& list, Mover mover, CDaimyouHandle d, const CMapPoint& start,
                                const CMapPoint& target, int allowance)
{
    list.RemoveAll();
    if (!m_world || !start.IsValid() || !target.IsValid() || start == target)
        return 0;
    Search(MakeReach(mover, d, start, target, allowance));
    std::vector<int> reach;
    GetReachSet(reach);
    if (reach.empty())
        return 0;
    const int marks = GetMarks(target);
    const int closed = (marks & CRoutePolicy::MarkBlocked)
                       || ((marks & CRoutePolicy::MarkOccupied) && !(marks & CRoutePolicy::MarkTarget));
    CMapPoint destination = target;
    if (closed) {
        // Stand as near the target as the month allows, then as near home.
        Search(MakeReach(mover, d, target, CMapPoint(-1, -1), allowance / 2));
        std::vector<int> around;
        GetReachSet(around);
        int bestTarget = 0;
        int bestStart = 0;
        bool found = false;
        for (int i : reach) {
            if (i == start.GetIndex() || !std::binary_search(around.begin(), around.end(), i))
                continue;
            CMapPoint p;
            p.FromIndex(i);
            const int dt = p.Distance(target);
            const int ds = p.Distance(start);
            if (!found || dt < bestTarget || (dt == bestTarget && ds < bestStart)) {
                destination = p;
                bestTarget = dt;
                bestStart = ds;
                found = true;
            }
        }
    }
    Search(MakePath(mover, d, start, destination));
    m_policy->Collect(list);
    while (!list.IsEmpty()) {
        const CMapPoint last = list.GetTail();
        if (std::binary_search(reach.begin(), reach.end(), last.GetIndex()))
            break;
        list.RemoveTail();
    }
    return static_cast<int>(list.GetCount());
}

int CRouteFinder::FindPathOfGundanUnit(CMapPointList& list, CGundanUnitHandle unit, const CMapPoint& target)
{
    if (!IsValidGundanUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    return RouteForMonth(list, MoverCorps, HouseOf(*unit.Get()), unit->GetPosition(), target,
                         unit->GetMovement());
}

int CRouteFinder::FindPathOfNaiseiUnit(CMapPointList& list, CNaiseiUnitHandle unit, const CMapPoint& target)
{
    if (!IsValidNaiseiUnit(unit)) {
        list.RemoveAll();
        return 0;
    }
    return RouteForMonth(list, MoverNaisei, HouseOf(*unit.Get()), unit->GetPosition(), target,
                         unit->GetMovement());
}

int CRouteFinder::FindPathOfDaimyou(CMapPointList& list, CDaimyouHandle daimyou, const CMapPoint& start,
                                    const CMapPoint& target, int allowance)
{
    return RouteForMonth(list, MoverDaimyou, daimyou, start, target, allowance);
}

int CRouteFinder::PlainRoute(CMapPointList& list, CRoutePolicy* policy)
{
    list.RemoveAll();
    Search(policy);
    return m_policy->Collect(list);
}

int CRouteFinder::FindReach(CMapPointList& list, const CMapPoint& start, const CMapPoint& target)
{
    if (!m_world) {
        list.RemoveAll();
        return 0;
    }
    return PlainRoute(list, new CRoadRoutePolicy(m_table.data(), Map(), start, target));
}

int CRouteFinder::FindRiverRoute(CMapPointList& list, const CMapPoint& start, const CMapPoint& target)
{
    list.RemoveAll();
    const CMapCell* map = Map();
    if (!map || !start.IsValid() || !target.IsValid() || !map[start.GetIndex()].IsRiver()
        || !map[target.GetIndex()].IsRiver())
        return 0;
    return PlainRoute(list, new CRiverRoutePolicy(m_table.data(), map, start, target));
}

int CRouteFinder::CanCrossWater(const CMapPoint& from, const CMapPoint& to) const
{
    const CMapCell* map = Map();
    if (!map || !to.IsValid() || !from.IsValid())
        return 0;
    const CMapCell& a = map[from.GetIndex()];
    const CMapCell& b = map[to.GetIndex()];
    if (a.IsWater() && !b.IsWater() && !b.IsPort())
        return 0;
    if (!a.IsWater() && !a.IsPort() && b.IsWater())
        return 0;
    return 1;
}
